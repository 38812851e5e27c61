/*
 * Picks the next puzzle near the player's rating and turns the result of an attempt into new
 * ratings, counters and streaks. The puzzle set stays as it was given; what changes is the
 * TrainerProgress held beside it. ChooseNext() gives an index, Begin() notes that puzzle as
 * current, and Record() clears it so that the next choice can move on. Indexes are not range
 * checked, so a caller must handle -1 before passing one on.
 */
#include "trainer/TrainerModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace {

// Unlike std::hash, this gives a text the same value on every platform, which the puzzle of the
// day needs. The multiplication wraps modulo 2^64, as unsigned arithmetic does.
std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string& TodaySet() {
    static std::string date;
    return date;
}

}  // namespace

std::string TrainerToday() {
    if (!TodaySet().empty()) return TodaySet();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

void SetTrainerToday(const std::string& date) { TodaySet() = date; }

TrainerModel::TrainerModel(std::vector<TrainerPuzzle> puzzles, TrainerProgress progress)
    : puzzles_(std::move(puzzles)), progress_(std::move(progress)) {
    // The stored theme goes through the same check as a chosen one, so one that is not in the list
    // becomes no filter.
    SetTheme(progress_.theme);
}

int TrainerModel::IndexOf(const std::string& id) const {
    for (std::size_t i = 0; i < puzzles_.size(); ++i)
        if (puzzles_[i].id == id) return static_cast<int>(i);
    return -1;
}

void TrainerModel::SetTheme(const std::string& theme) {
    const auto& themes = TrainerThemes();
    progress_.theme = std::find(themes.begin(), themes.end(), theme) != themes.end() ? theme : "";
}

int TrainerModel::CountWithTheme(const std::string& theme) const {
    return static_cast<int>(std::count_if(puzzles_.begin(), puzzles_.end(), [&](const TrainerPuzzle& p) {
        return theme.empty() || p.HasTheme(theme);
    }));
}

GlickoRating TrainerModel::PuzzleRating(int index) const {
    const TrainerPuzzle& p = puzzles_[static_cast<std::size_t>(index)];
    return progress_.PuzzleRating(p.id, {static_cast<double>(p.rating), PuzzleDeviation, 0.06});
}

int TrainerModel::ChooseNext() const {
    const std::string& theme = progress_.theme;
    auto fits = [&](const TrainerPuzzle& p) { return theme.empty() || p.HasTheme(theme); };
    const int current = IndexOf(progress_.current);
    // Begin() has already marked this puzzle as seen, so it must be returned before the seen list
    // is consulted.
    if (current >= 0 && fits(puzzles_[static_cast<std::size_t>(current)])) return current;

    std::vector<int> fresh, all;
    for (std::size_t i = 0; i < puzzles_.size(); ++i) {
        if (!fits(puzzles_[i])) continue;
        all.push_back(static_cast<int>(i));
        if (!progress_.SeenLately(puzzles_[i].id)) fresh.push_back(static_cast<int>(i));
    }
    if (all.empty()) return -1;
    // When every fitting puzzle was seen lately, all of them are offered again.
    std::vector<int>& pool = fresh.empty() ? all : fresh;
    const double target = progress_.player.rating;
    auto distance = [&](int i) { return std::fabs(PuzzleRating(i).rating - target); };
    // The pool is not empty here, so nearest is 1 to 12 and the modulo below cannot divide by
    // zero.
    const std::size_t nearest = std::min<std::size_t>(pool.size(), 12);
    // Equal distances are ordered by index, so the same record gives the same order.
    std::partial_sort(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(nearest), pool.end(),
                      [&](int a, int b) { return distance(a) < distance(b) || (distance(a) == distance(b) && a < b); });
    // Repeated calls agree until Record() raises the attempt count, which changes the hashed text,
    // say from "7/endgame" to "8/endgame".
    const std::uint64_t turn = Fnv1a(std::to_string(progress_.attempts) + "/" + theme);
    return pool[turn % nearest];
}

int TrainerModel::DailyIndex(const std::string& date) const {
    if (puzzles_.empty()) return -1;
    return static_cast<int>(Fnv1a("daily " + date) % puzzles_.size());
}

void TrainerModel::Begin(int index) {
    const std::string& id = puzzles_[static_cast<std::size_t>(index)].id;
    progress_.current = id;
    progress_.MarkSeen(id);
}

TrainerModel::Outcome TrainerModel::Record(int index, bool solved, const std::string& date, bool daily) {
    const TrainerPuzzle& p = puzzles_[static_cast<std::size_t>(index)];
    TrainerProgress& r = progress_;
    // Both ratings are copied before anything is written: the puzzle's update needs the player's
    // rating from before the attempt, and r.player is overwritten first.
    const GlickoRating player = r.player;
    const GlickoRating puzzle = PuzzleRating(index);
    Outcome out;
    out.ratingBefore = static_cast<int>(std::lround(player.rating));
    out.puzzleBefore = static_cast<int>(std::lround(puzzle.rating));

    r.player = Glicko2Update(player, {{puzzle.rating, puzzle.deviation, solved ? 1.0 : 0.0}});
    r.player.deviation = std::max(r.player.deviation, MinDeviation);
    GlickoRating moved = Glicko2Update(puzzle, {{player.rating, player.deviation, solved ? 0.0 : 1.0}});
    moved.deviation = std::max(moved.deviation, MinDeviation);
    r.SetPuzzleRating(p.id, moved);

    out.ratingAfter = static_cast<int>(std::lround(r.player.rating));
    out.puzzleAfter = static_cast<int>(std::lround(moved.rating));
    ++r.attempts;
    if (solved) {
        ++r.solved;
        ++r.streak;
        r.bestStreak = std::max(r.bestStreak, r.streak);
    } else {
        r.streak = 0;
    }
    r.history.push_back({p.id, solved, out.ratingAfter, out.puzzleBefore});
    if (r.history.size() > TrainerProgress::HistorySize) r.history.erase(r.history.begin());
    // The first attempt adds two points, the rating before it and the one after.
    if (r.graph.empty()) r.graph.push_back(out.ratingBefore);
    r.graph.push_back(out.ratingAfter);
    if (r.graph.size() > TrainerProgress::GraphSize) r.graph.erase(r.graph.begin());
    r.MarkSeen(p.id);
    if (r.current == p.id) r.current.clear();
    if (daily) {
        r.dailyDate = date;
        r.dailySolved = solved;
    }
    return out;
}
