// The analysis with real programs on the other end of the pipes: Debian's
// stockfish on the test games, and small shell scripts that behave badly.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "analysis/GameAnalyser.h"
#include "analysis/ProcessTransport.h"
#include "notation/PgnReader.h"
#include "../common/MissingTool.h"

using namespace analysis;
namespace fs = std::filesystem;

namespace {

constexpr const char* kStockfish = "/usr/games/stockfish";

double Now() {
    using namespace std::chrono;
    // The steady clock never jumps when the system time is set, so the time limits and the
    // measured spans hold.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Game {
    std::string fen;
    std::vector<std::string> moves;
};

// The engine speaks in coordinate moves, so the SAN of the PGN is converted. A game that does not
// read is reported as a failure but does not stop the test, because a fatal check cannot be used
// in a function that returns a value.
Game FromPgn(const std::string& pgn) {
    const PgnReader::Game g = PgnReader::Read(pgn);
    EXPECT_TRUE(g.Ok()) << g.ErrorText();
    Game out{g.startFen, {}};
    for (const Move& m : g.moves) out.moves.push_back(m.ToCoordinate());
    return out;
}

// Runs the analysis to its end as the frame loop would, polling every
// millisecond; answers the analyser for its results.
std::unique_ptr<GameAnalyser> Analyse(const std::string& program, const Game& game,
                                      GameAnalyser::Options options = {}) {
    auto a = std::make_unique<GameAnalyser>(std::make_unique<ProcessTransport>(program), options);
    // A failed start still hands back the analyser, so the caller can ask for its state and
    // reason.
    if (!a->Begin(game.fen, game.moves, Now())) return a;
    // This loop has no limit of its own and relies on the analyser's time limits to end a stuck
    // engine.
    while (a->Running()) {
        a->Poll(Now());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return a;
}

std::vector<std::string> Marks(const GameAnalysis& a) {
    std::vector<std::string> out;
    for (const MoveReport& r : a.reports) out.push_back(r.san + MarkText(r.judgement.mark));
    return out;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string s;
    for (const auto& w : words) s += w + " ";
    return s;
}

// A shell script in a folder of its own, made executable.
class Script {
public:
    explicit Script(const std::string& body) {
        // The process id keeps test programs that run side by side apart, and the counter does so
        // for several scripts within one program.
        dir_ = fs::temp_directory_path() / ("analysis-engine-" + std::to_string(getpid()) + "-" +
                                           std::to_string(counter_++));
        fs::create_directories(dir_);
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before anything tries to run it.
        std::ofstream(dir_ / "engine") << "#!/bin/sh\n" << body;
        fs::permissions(dir_ / "engine", fs::perms::owner_all);
    }
    // The script file goes with the object, so a Script must outlive the analysis that uses its
    // path.
    ~Script() { fs::remove_all(dir_); }
    std::string Path() const { return (dir_ / "engine").string(); }

private:
    static inline int counter_ = 0;
    fs::path dir_;
};

}  // namespace

class StockfishAnalysis : public ::testing::Test {
protected:
    // Runs before each test of this fixture. The tests with shell scripts stand outside it, as
    // they do not need stockfish.
    void SetUp() override {
        if (access(kStockfish, X_OK) != 0) CHESS_MISSING_TOOL("no " << kStockfish << " (Debian package stockfish)");
    }
};

TEST_F(StockfishAnalysis, ThePlainBlunderIsMarkedWithTheBetterMove) {
    const Game game = FromPgn("1. e4 e5 2. Nf3 d6 3. Bc4 Bg4 4. Nc3 g6 5. Nxe5 Bxd1 6. Bxf7+ Ke7 7. Nd5#");
    const auto a = Analyse(kStockfish, game);
    ASSERT_EQ(a->State(), GameAnalyser::Phase::Done);
    const GameAnalysis& r = a->Result();
    ASSERT_EQ(r.reports.size(), 13u);
    // Reports are counted by ply from 0, so Black's fifth move is 2 * 4 + 1 = 9.
    const MoveReport& bxd1 = r.reports[9];
    EXPECT_EQ(bxd1.san, "Bxd1");
    EXPECT_EQ(bxd1.judgement.mark, MoveMark::Blunder) << Joined(Marks(r));
    EXPECT_FALSE(bxd1.betterSan.empty());
    EXPECT_NE(bxd1.betterSan, "Bxd1");
    // The line shown starts with the better move itself, not with the reply to it.
    EXPECT_EQ(bxd1.lineSan.rfind(bxd1.betterSan, 0), 0u) << bxd1.lineSan;
    const std::string text = r.BetterText(9, "Better was {0}: {1} \xE2\x80\x94 {2}");
    EXPECT_EQ(text.rfind("Better was " + bxd1.betterSan + ": ", 0), 0u) << text;
    // The mate at the end is the rules' word; White's moves that lead to it
    // are not marked.
    EXPECT_EQ(r.positions.back().score, Score::Mate(0));
    // White's fifth, sixth and seventh moves: Nxe5, Bxf7+ and Nd5#.
    for (int ply : {8, 10, 12}) EXPECT_EQ(r.reports[static_cast<std::size_t>(ply)].judgement.mark, MoveMark::None) << ply;
    EXPECT_GT(r.white.accuracy, r.black.accuracy);
    // A lower limit, since the engine may find fault with other moves of Black too.
    EXPECT_GE(r.black.blunders, 1);
}

TEST_F(StockfishAnalysis, AQuietGameHasNoBlunder) {
    const Game game = FromPgn("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O "
                              "9. h3 Nb8 10. d4 Nbd7");
    const auto a = Analyse(kStockfish, game);
    ASSERT_EQ(a->State(), GameAnalyser::Phase::Done);
    const GameAnalysis& r = a->Result();
    EXPECT_EQ(r.white.blunders + r.black.blunders, 0) << Joined(Marks(r));
    EXPECT_EQ(r.white.mistakes + r.black.mistakes, 0) << Joined(Marks(r));
    // The limits are loose because a real engine's scores shift between versions; what counts is
    // that sound moves by both sides stay well up.
    EXPECT_GT(r.white.accuracy, 80);
    EXPECT_GT(r.black.accuracy, 80);
}

TEST_F(StockfishAnalysis, AMissedMateInOneIsMarkedWithTheMate) {
    // 4. Qxf7 would mate; 4. d3 lets the queen be taken.
    const Game game = FromPgn("1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. d3 Nxh5");
    const auto a = Analyse(kStockfish, game);
    ASSERT_EQ(a->State(), GameAnalyser::Phase::Done);
    const GameAnalysis& r = a->Result();
    // White's fourth move is ply 2 * 3 = 6.
    const MoveReport& d3 = r.reports[6];
    EXPECT_EQ(d3.san, "d3");
    EXPECT_EQ(d3.judgement.mark, MoveMark::Blunder) << Joined(Marks(r));
    EXPECT_EQ(d3.betterSan, "Qxf7#");
    // The better score is seen from the player who missed the move, so White's mate is positive
    // and reads M1 in the text.
    EXPECT_EQ(d3.betterScore, Score::Mate(1));
    EXPECT_EQ(r.BetterText(6, "{0}: {1}"), "Qxf7#: M1");
}

TEST_F(StockfishAnalysis, AGameThatEndsOnTheClockIsAnalysedToItsLastMove) {
    // No mate or draw at the end: the flag fell.
    const Game game = FromPgn("1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 O-O 6. Nf3 h6 7. Bh4 b6");
    const auto a = Analyse(kStockfish, game);
    ASSERT_EQ(a->State(), GameAnalyser::Phase::Done);
    const GameAnalysis& r = a->Result();
    // Fourteen moves give fifteen positions. The game is not over on the board after the last one,
    // so it is searched too and has a best move, unlike a mated position.
    EXPECT_EQ(r.positions.size(), game.moves.size() + 1);
    EXPECT_EQ(r.reports.size(), game.moves.size());
    EXPECT_FALSE(r.positions.back().bestMove.empty());
    EXPECT_EQ(r.white.moves + r.black.moves, static_cast<int>(game.moves.size()));
}

TEST_F(StockfishAnalysis, CancelEndsTheEngineAtOnce) {
    const Game game = FromPgn("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7");
    GameAnalyser::Options slow;
    slow.nodes = 50000000;  // far more than the test waits for
    // Set up by hand, because Analyse would poll until the work is done and leave no moment to
    // cancel.
    GameAnalyser a(std::make_unique<ProcessTransport>(kStockfish), slow);
    ASSERT_TRUE(a.Begin(game.fen, game.moves, Now()));
    const double until = Now() + 1;
    while (Now() < until) {
        a.Poll(Now());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Makes sure the cancel below interrupts work still going on; on an analysis already finished
    // it would prove nothing.
    ASSERT_TRUE(a.Running());
    const double before = Now();
    a.Cancel();
    // Cancel must not wait for the search to finish, which at this node count would take far
    // longer than half a second.
    EXPECT_LT(Now() - before, 0.5);
    EXPECT_EQ(a.State(), GameAnalyser::Phase::Cancelled);
}

TEST(BadEngines, TheAnalysisEndsWithOneReason) {
    const Game game = FromPgn("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6");
    // Answers the handshake and two searches, then exits on the third without a word. Its move
    // a2a3 is illegal for Black, which must not end the work before the program does.
    Script dies(
        "n=0\n"
        "while read line; do\n"
        "  case \"$line\" in\n"
        "    uci) echo uciok ;;\n"
        "    isready) echo readyok ;;\n"
        "    go*) n=$((n+1)); [ $n -ge 3 ] && exit 3; echo 'info depth 1 score cp 10 pv a2a3'; echo 'bestmove a2a3' ;;\n"
        "  esac\n"
        "done\n");
    // Sends every line back wrapped in noise, so there is always output but never a uciok.
    Script garbage("while read line; do echo \"%%$line%% ~~ 0xDEADBEEF\"; done\n");
    // Prints one good line and then kills itself with a segmentation fault, before it has read
    // anything.
    Script crashes("echo 'id name Crash'; kill -SEGV $$\n");
    GameAnalyser::Options quick;
    // Short limits keep the test quick: one second for the start and two for a position make
    // three, under the four allowed below.
    quick.startSeconds = 1;
    quick.positionSeconds = 2;
    using F = GameAnalyser::Failure;
    const std::pair<std::string, F> cases[] = {
        {"/nonexistent/engine", F::NoEngine},
        {dies.Path(), F::EngineEnded},
        {garbage.Path(), F::Unreadable},
        {crashes.Path(), F::EngineEnded},
    };
    for (const auto& [path, why] : cases) {
        const double start = Now();
        const auto a = Analyse(path, game, quick);
        EXPECT_EQ(a->State(), GameAnalyser::Phase::Failed) << path;
        EXPECT_EQ(a->Why(), why) << path;
        EXPECT_LT(Now() - start, 4) << path;
    }
}
