// chess-soak: plays many headless games against the computer through the
// real game loop and prints the figures (see tools/soak/README.md).
//   chess-soak [--games N] [--levels A-B] [--seed S] [--data-dir DIR] [--max-moves N] [--quiet] [--clear-log]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "SoakDriver.h"

// Turns the command line into a SoakOptions, hands it to RunSoak and prints the returned
// SoakReport. Options are read left to right, so a repeated one takes its last value. The exit
// status is 0 when the report holds no disagreements, 1 when it holds some, and 2 when the command
// line is rejected, which happens before a game starts or a folder is touched.
int main(int argc, char** argv) {
    SoakOptions o;
    o.games = 200;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own i, so the value it returns is not read again as an option.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--games") o.games = std::atoi(next().c_str());
        else if (a == "--seed") o.seed = static_cast<std::uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
        else if (a == "--data-dir") o.dataDir = next();
        else if (a == "--max-moves") o.maxPlayerMoves = std::atoi(next().c_str());
        else if (a == "--quiet") quiet = true;
        else if (a == "--clear-log") o.clearLog = true;
        else if (a == "--levels") {
            std::string v = next();
            // Both numbers must be read: "2-4" gives 2 and passes, while "3" gives 1 and is
            // rejected.
            if (std::sscanf(v.c_str(), "%d-%d", &o.minLevel, &o.maxLevel) != 2 || o.minLevel < 1 || o.maxLevel > 5 ||
                o.minLevel > o.maxLevel) {
                std::fprintf(stderr, "--levels A-B with 1 <= A <= B <= 5\n");
                return 2;
            }
        } else {
            std::fprintf(stderr,
                         "usage: chess-soak [--games N] [--levels A-B] [--seed S] [--data-dir DIR] [--max-moves N] "
                         "[--quiet] [--clear-log]\n");
            return 2;
        }
    }
    std::filesystem::path tmp;
    if (o.dataDir.empty()) {
        // The process id keeps runs going on at the same time apart; clearing the folder first
        // drops leftovers of an earlier process with the same id, so records start empty.
        tmp = std::filesystem::temp_directory_path() / ("chess-soak-" + std::to_string(getpid()));
        std::filesystem::remove_all(tmp);
        o.dataDir = tmp.string();
    }
    // Flushed per line so that progress shows at once even when the output is piped.
    if (!quiet) o.progress = [](const std::string& line) { std::printf("%s\n", line.c_str()), std::fflush(stdout); };
    const long startKb = ResidentKb();
    SoakReport r = RunSoak(o);
    // tmp is set only when no --data-dir was given, so a folder named by the user is kept.
    if (!tmp.empty()) std::filesystem::remove_all(tmp);

    std::printf("\ngames played to the end: %d (won %d, drawn %d, lost %d); abandoned at %d moves: %d\n", r.games,
                r.wins, r.draws, r.losses, o.maxPlayerMoves, r.abandoned);
    std::printf("moves: %ld by the player (%ld tapped, %ld dragged, %ld promotions), %ld by the computer\n",
                r.playerMoves, r.tapMoves, r.dragMoves, r.promotions, r.computerMoves);
    std::printf("take-backs %ld, saves %ld, resumes %ld, pauses %ld, theme changes %ld, game menus %ld, "
                "history views %ld\n",
                r.takeBacks, r.saves, r.resumes, r.pauses, r.themeChanges, r.menus, r.historyViews);
    std::printf("agreement checks: %ld, disagreements: %zu\n", r.checks, r.disagreements.size());
    if (!r.rssKb.empty()) {
        // Memory: the first tenth of the games warms the caches up; compare
        // the mean of the second tenth with the mean of the last tenth.
        std::size_t n = r.rssKb.size(), tenth = std::max<std::size_t>(1, n / 10);
        // Both calls below pass a start of at most n - tenth, so a full tenth of samples is summed
        // and the divisor fits.
        auto mean = [&](std::size_t from) {
            long s = 0;
            for (std::size_t i = from; i < from + tenth && i < n; ++i) s += r.rssKb[i];
            return s / static_cast<long>(tenth);
        };
        // With 200 games, tenth is 20, and games 21-40 are compared with 181-200. With one game
        // the min gives 0, so both means are that game and the difference is 0.
        long early = mean(std::min(tenth, n - tenth)), late = mean(n - tenth);
        std::printf("resident memory: %ld KiB at start, %ld KiB after game 1, mean %ld KiB over games %zu-%zu, "
                    "%ld KiB over the last %zu games (%+ld KiB); log lines kept in memory: %zu\n",
                    startKb, r.rssKb.front(), early, std::min(tenth, n - tenth) + 1, std::min(2 * tenth, n), late,
                    tenth, late - early, r.logLines.back());
    }
    for (const auto& d : r.disagreements) std::printf("DISAGREEMENT %s\n", d.c_str());
    return r.disagreements.empty() ? 0 : 1;
}
