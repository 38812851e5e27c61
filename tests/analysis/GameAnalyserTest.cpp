/*
 * Drives the analyser against an engine held in memory, with a clock the test moves by hand. Begin
 * replays the game and starts the engine, each Poll takes in what the engine has answered, and the
 * work ends in the phase Done, Failed or Cancelled. The tests script the engine's replies, then
 * look at the results and at the lines it was sent. No real time passes, so time limits of many
 * seconds are tested at once.
 */
#include <gtest/gtest.h>

#include "FakeEngine.h"
#include "analysis/GameAnalyser.h"
#include "engine/Log.h"
#include "rules/ChessMng.h"

using namespace analysis;

namespace {

const std::string kStart = ChessMng::DefaultPos;

// The analyser owns the FakeEngine, but the Shared part is held here as well, so a test can set
// the replies beforehand and read the sent lines and the quit flag after the engine has been
// stopped.
struct Session {
    std::shared_ptr<FakeEngine::Shared> engine = std::make_shared<FakeEngine::Shared>();
    std::unique_ptr<GameAnalyser> analyser;
    double now = 0;

    explicit Session(GameAnalyser::Options options = {}) {
        analyser = std::make_unique<GameAnalyser>(std::make_unique<FakeEngine>(engine), options);
    }
    bool Begin(const std::vector<std::string>& moves, const std::string& fen = kStart) {
        return analyser->Begin(fen, moves, now);
    }
    // Polls as frames do, a tenth of a second apart, until the work ends.
    void Finish(int frames = 2000) {
        for (int i = 0; i < frames && analyser->Running(); ++i) {
            now += 0.1;
            analyser->Poll(now);
        }
    }
};

}  // namespace

TEST(GameAnalyser, DrivesTheEngineThroughEveryPosition) {
    Session run;
    const std::vector<std::string> moves = {"e2e4", "e7e5", "g1f3"};
    run.engine->reply = [&](FakeEngine::Shared& s, const std::string& l) {
        // One best move for each of the four positions. The second differs from the e7e5 that was
        // played, so only the first and third moves count as the engine's own.
        return PoliteReply(s, l, {"e2e4", "c7c5", "g1f3", "b8c6"});
    };
    ASSERT_TRUE(run.Begin(moves));
    run.Finish();
    ASSERT_EQ(run.analyser->State(), GameAnalyser::Phase::Done);
    const GameAnalysis& a = run.analyser->Result();
    ASSERT_EQ(a.positions.size(), 4u);
    EXPECT_EQ(a.positions[1].bestMove, "c7c5");
    ASSERT_EQ(a.reports.size(), 3u);
    EXPECT_TRUE(a.reports[0].playedBest);
    EXPECT_FALSE(a.reports[1].playedBest);
    EXPECT_EQ(a.reports[2].san, "Nf3");
    // The conversation, in order: the handshake once, then a position and a
    // search by nodes for each position.
    const std::vector<std::string>& sent = run.engine->sent;
    ASSERT_GE(sent.size(), 12u);
    EXPECT_EQ(sent[0], "uci");
    EXPECT_EQ(sent[2], "ucinewgame");
    EXPECT_EQ(sent[3], "isready");
    EXPECT_EQ(sent[4], "position fen " + kStart);
    EXPECT_EQ(sent[5], "go nodes " + std::to_string(GameAnalyser::kDefaultNodes));
    EXPECT_EQ(sent[10], "position fen " + kStart + " moves e2e4 e7e5 g1f3");
    EXPECT_TRUE(run.engine->quit);
}

TEST(GameAnalyser, TheEnginesWordIsCheckedBeforeItIsBelieved) {
    GameAnalyser::Options o;
    o.nodes = 1000;
    Session run(o);
    eng::Log::Clear();
    // After 1. e4 the engine names an illegal move, with a line whose
    // second move is illegal; the score before it is a bound, then exact.
    run.engine->reply = [](FakeEngine::Shared& s, const std::string& l) -> std::vector<std::string> {
        // FakeEngine records a line before it asks for the reply, so the last entry is the go
        // command and the one before it the position. The text also matches the position after 1.
        // e4 e5, which gets the same answer; only the position after 1. e4 is checked below.
        if (l == "go nodes 1000" && s.sent[s.sent.size() - 2].find("moves e2e4") != std::string::npos)
            return {"garbage line", "info depth 2 score cp 900 lowerbound pv e7e5", "info depth 3 score cp 40 pv e7e5 e7e6",
                    "info depth 1 multipv 2 score cp -500 pv a7a6", "bestmove e2e4"};
        return PoliteReply(s, l, {"d2d4", "e7e5"});
    };
    ASSERT_TRUE(run.Begin({"e2e4", "e7e5"}));
    run.Finish();
    ASSERT_EQ(run.analyser->State(), GameAnalyser::Phase::Done);
    const PositionEval& p = run.analyser->Result().positions[1];
    // An illegal best move is dropped, and the line goes with it, but the score is kept. It is 40:
    // the 900 was only a bound, and the -500 belongs to the second line of a multipv search.
    EXPECT_EQ(p.bestMove, "");
    EXPECT_TRUE(p.pv.empty());
    EXPECT_EQ(p.score, Score::Cp(40));
    EXPECT_TRUE(eng::Log::Has("best move e2e4 is not legal", true));
    // Without a best move nothing can match the move played, even though the engine's line began
    // with it.
    EXPECT_FALSE(run.analyser->Result().reports[1].playedBest);
}

TEST(GameAnalyser, AMateAtTheEndIsNotAskedFor) {
    Session run;
    run.engine->reply = [](FakeEngine::Shared& s, const std::string& l) { return PoliteReply(s, l, {}); };
    // Fool's mate: four moves, five positions, the last mated.
    ASSERT_TRUE(run.Begin({"f2f3", "e7e5", "g2g4", "d8h4"}));
    run.Finish();
    ASSERT_EQ(run.analyser->State(), GameAnalyser::Phase::Done);
    const GameAnalysis& a = run.analyser->Result();
    ASSERT_EQ(a.positions.size(), 5u);
    EXPECT_EQ(a.positions[4].score, Score::Mate(0));
    // Counts the go commands, since a mated position must get its score from the rules without a
    // search. Five positions less the mated one leave four.
    int searches = 0;
    for (const std::string& s : run.engine->sent) searches += s.rfind("go ", 0) == 0;
    EXPECT_EQ(searches, 4);
}

TEST(GameAnalyser, EnginesThatFailEndTheWorkWithAReason) {
    using F = GameAnalyser::Failure;
    struct Case {
        const char* name;
        std::function<std::vector<std::string>(FakeEngine::Shared&, const std::string&)> reply;
        bool startFails;
        F why;
    };
    // The silent and garbage engines differ only in whether lines arrive: none at all gives
    // NotAnswering, while lines without a proper uciok give Unreadable. The word uciokay checks
    // that a mere prefix is not taken for the answer.
    const Case cases[] = {
        {"missing", nullptr, true, F::NoEngine},
        {"silent", [](FakeEngine::Shared&, const std::string&) { return std::vector<std::string>{}; }, false,
         F::NotAnswering},
        {"garbage",
         [](FakeEngine::Shared&, const std::string&) { return std::vector<std::string>{"?", "hello", "uciokay"}; },
         false, F::Unreadable},
        {"dies after two positions",
         [](FakeEngine::Shared& s, const std::string& l) {
             int searches = 0;
             for (const std::string& x : s.sent) searches += x.rfind("go ", 0) == 0;
             // The third search is still answered, because its lines are queued and the engine
             // counts as running until they are read. The fourth position then gets no reply, and
             // the end shows.
             if (searches == 3) s.ended = true;
             return PoliteReply(s, l, {});
         },
         false, F::EngineEnded},
        {"best move without a score",
         [](FakeEngine::Shared& s, const std::string& l) {
             if (l.rfind("go ", 0) == 0) return std::vector<std::string>{"bestmove e2e4"};
             return PoliteReply(s, l, {});
         },
         false, F::Unreadable},
    };
    for (const Case& c : cases) {
        Session run;
        run.engine->reply = c.reply;
        run.engine->startFails = c.startFails;
        const bool began = run.Begin({"e2e4", "e7e5", "g1f3"});
        // A program that cannot start fails in Begin itself; the other engines fail later, while
        // being polled.
        EXPECT_EQ(began, !c.startFails) << c.name;
        run.Finish();
        EXPECT_EQ(run.analyser->State(), GameAnalyser::Phase::Failed) << c.name;
        EXPECT_EQ(run.analyser->Why(), c.why) << c.name;
        // Under the time limits: a start's 10 s plus a position's 30 s.
        EXPECT_LT(run.now, 41) << c.name;
    }
}

TEST(GameAnalyser, CancelStopsAtOnceAndAGameThatDoesNotReplayIsRefused) {
    Session run;
    // The start position is answered; the next search takes for ever.
    run.engine->reply = [](FakeEngine::Shared& s, const std::string& l) {
        // Only the start position is sent without a moves part, so every later search gets no
        // answer.
        if (l.rfind("go ", 0) == 0 && s.sent[s.sent.size() - 2].find(" moves ") != std::string::npos)
            return std::vector<std::string>{};
        return PoliteReply(s, l, {});
    };
    ASSERT_TRUE(run.Begin({"e2e4", "e7e5", "g1f3", "b8c6"}));
    run.now += 0.1;
    // Replies are queued as soon as a line is sent, so a single Poll is enough to get past the
    // handshake and the first position.
    run.analyser->Poll(run.now);
    EXPECT_TRUE(run.analyser->Running());
    EXPECT_EQ(run.analyser->Finished(), 1);
    run.analyser->Cancel();
    EXPECT_EQ(run.analyser->State(), GameAnalyser::Phase::Cancelled);
    EXPECT_TRUE(run.engine->quit);
    // Counted after Cancel, so the check is that later polling sends nothing more.
    const std::size_t sent = run.engine->sent.size();
    run.Finish();
    EXPECT_EQ(run.engine->sent.size(), sent);

    Session bad;
    // The second e2e4 is illegal, as the pawn has left e2 and Black is to move. The whole game is
    // replayed before the engine is spoken to, hence no sent lines.
    EXPECT_FALSE(bad.Begin({"e2e4", "e2e4"}));
    EXPECT_EQ(bad.analyser->Why(), GameAnalyser::Failure::BadGame);
    EXPECT_TRUE(bad.engine->sent.empty());
}
