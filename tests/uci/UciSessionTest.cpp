/*
 * Drives a UciSession inside the test process: command lines go in through Handle() and the
 * answers are read from a string stream. A search goes on after Handle() has returned, so a test
 * either waits for it with the fixture's Send(), which calls FinishSearch(), or keeps the session
 * going with Tick(), as Settle() does. Tests that need a search still running call Handle()
 * directly and collect the output afterwards with an empty Send(). The answers are checked as
 * exact text where they are fixed, and otherwise by asking the session's own ChessMng whether the
 * move is legal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/ChessAIMng.h"
#include "context/GameSearchInputs.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"
#include "uci/UciSession.h"

namespace {

struct Uci : ::testing::Test {
    // Declared before the session, which writes to it: members are destroyed in reverse order, so
    // the stream outlives the session.
    std::ostringstream out;
    std::unique_ptr<UciSession> session = std::make_unique<UciSession>(out);

    // Sends the lines, lets a search started by them end, and answers what
    // was written since the last call, line by line.
    std::vector<std::string> Send(const std::vector<std::string>& lines) {
        for (const auto& line : lines) session->Handle(line);
        // Without this wait the stream could be read before the bestmove is in it. A search
        // without a limit has to be told to stop before Send() is called, or the wait has no end.
        session->FinishSearch();
        std::vector<std::string> result;
        std::istringstream in(out.str());
        // An empty line in the middle is kept as an empty string, which the perft tests count; the
        // newline at the very end adds no extra entry.
        for (std::string l; std::getline(in, l);) result.push_back(l);
        out.str("");
        return result;
    }
    static bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
    // Answers the word after the first word equal to key, or "" when the key is missing or comes
    // last. In "info depth 1 score cp 30" the key "depth" gives "1"; for "pv" only the first move
    // of the line is returned.
    static std::string Field(const std::string& line, const std::string& key) {
        std::istringstream in(line);
        for (std::string w; in >> w;)
            if (w == key && in >> w) return w;
        return "";
    }
};

TEST_F(Uci, Handshake) {
    auto lines = Send({"uci", "isready"});
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "id name chess-uci");
    EXPECT_TRUE(StartsWith(lines[1], "id author "));
    EXPECT_EQ(lines[2], "option name Difficulty type spin default 5 min 1 max 5");
    EXPECT_EQ(lines[3], "uciok");
    EXPECT_EQ(lines[4], "readyok");
}

TEST_F(Uci, PerftDividesByRootMove) {
    auto lines = Send({"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                       "go perft 2"});
    ASSERT_EQ(lines.size(), 48u + 2);  // 48 root moves, a blank line, the total
    long long sum = 0;
    for (std::size_t i = 0; i < 48; ++i) {
        const auto colon = lines[i].find(": ");
        ASSERT_NE(colon, std::string::npos) << lines[i];
        // A move in coordinates has at least four characters, such as e2a6, before the colon.
        EXPECT_GE(colon, 4u);
        sum += std::stoll(lines[i].substr(colon + 2));
    }
    // The counts of the root moves must add up to the total printed below them.
    EXPECT_EQ(sum, 2039);
    EXPECT_EQ(lines[48], "");
    EXPECT_EQ(lines[49], "Nodes searched: 2039");
    EXPECT_EQ(Send({"position startpos moves e2e4", "go perft 3"}).back(), "Nodes searched: 13160");
    // Promotions are written with their letter.
    auto promo = Send({"position fen 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "go perft 1"});
    // Five king moves and four promotions, then the blank line and the total: 9 + 2 = 11. The
    // promotions take the places 5 to 8, with the queen first and the bishop last.
    ASSERT_EQ(promo.size(), 11u);
    EXPECT_EQ(promo[5], "b7b8q: 1");  // after the five king moves from e1
    EXPECT_EQ(promo[8], "b7b8b: 1");
    EXPECT_EQ(promo.back(), "Nodes searched: 9");
}

TEST_F(Uci, BadInputSaysWhyAndChangesNothing) {
    // Two moves and a level other than the default 5 are set first, so that a command which resets
    // the game or the difficulty shows up below.
    Send({"position startpos moves e2e4 c7c5", "setoption name Difficulty value 2"});
    const std::string before = session->Engine().GenerateFEN();
    const std::size_t history = session->Engine().History.size();
    const char* bad[] = {
        "frobnicate",
        "setoption name Difficulty value 0",
        "setoption name Difficulty value 6",
        "setoption name Difficulty value three",
        "setoption name Difficulty",
        "setoption name Hash value 16",
        "setoption Difficulty 3",
    };
    for (const char* line : bad) {
        auto lines = Send({line});
        ASSERT_EQ(lines.size(), 1u) << line;
        EXPECT_TRUE(StartsWith(lines[0], "info string ")) << line << " -> " << lines[0];
        // "info string " is 12 characters long, so more than 14 means at least three characters of
        // reason.
        EXPECT_GT(lines[0].size(), 14u) << "a reason for " << line;
        EXPECT_EQ(session->Engine().GenerateFEN(), before) << line;
        EXPECT_EQ(session->Engine().History.size(), history) << line;
    }
    // The difficulty is still the one set before: level 2 searches depth 1.
    auto lines = Send({"go"});
    ASSERT_EQ(lines.size(), 2u);
    // One iteration line and the bestmove. Any of the refused setoption lines that had taken
    // effect would have changed the depth.
    EXPECT_EQ(Field(lines[0], "depth"), "1");
}

TEST_F(Uci, APositionIsPlayedUpToItsFirstBadMoveAndAnUnreadableOneIsTheStart) {
    struct Case {
        const char* line;
        const char* fen;  // the position afterwards
    };
    const std::string start = ChessMng::DefaultPos;
    // In the second case e7e5 would be legal after e2e4, but nothing after the unreadable "zz" is
    // played. In the fourth e1g1 is refused because the bishop still stands on f1. A FEN without
    // its two counters, with a letter for a counter or without a king is refused as a whole, and
    // so are the moves behind it: the last case ends at the start position, not after e2e4.
    const Case cases[] = {
        {"position startpos moves e2e4 e7e5 e1e3", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"},
        {"position startpos moves e2e4 zz e7e5", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
        {"position startpos moves e7e5", ChessMng::DefaultPos},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 e1g1",
         "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"},
        {"position", ChessMng::DefaultPos},
        {"position somewhere", ChessMng::DefaultPos},
        {"position startpos e2e4", ChessMng::DefaultPos},
        {"position fen", ChessMng::DefaultPos},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", ChessMng::DefaultPos},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1", ChessMng::DefaultPos},
        {"position fen rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ChessMng::DefaultPos},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", ChessMng::DefaultPos},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNZ w KQkq - 0 1 moves e2e4", ChessMng::DefaultPos},
    };
    for (const Case& c : cases) {
        // An earlier position that must not stay behind.
        Send({"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30"});
        auto lines = Send({c.line});
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_TRUE(StartsWith(lines[0], "info string ")) << c.line << " -> " << lines[0];
        EXPECT_EQ(session->Engine().GenerateFEN(), c.fen) << c.line;
    }
}

TEST_F(Uci, EveryGoIsAnsweredWithABestmove) {
    struct Case {
        const char* position;
        const char* go;
        bool info;                        // an info string says what was changed
        std::vector<std::string> moves;   // the bestmove is one of these (empty: any legal move)
    };
    const char* mate = "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30";
    // The flag is true where a value is replaced or a word is left out, and false where the
    // command is taken as it stands. Where one entry of searchmoves is bad the others still bind:
    // "e2e5 b1c3" must give b1c3. With only "zz" in the list no restriction is left and any legal
    // move will do. The huge depths carry a movetime of 20 so that the search ends soon.
    const Case cases[] = {
        {"position startpos", "go depth 0", true, {}},
        {"position startpos", "go depth -1", true, {}},
        {"position startpos", "go depth 1000 movetime 20", true, {}},
        {"position startpos", "go depth 99999999999999999999999 movetime 20", true, {}},
        {"position startpos", "go nodes 2000", false, {}},
        {"position startpos", "go nodes -5", true, {}},
        {mate, "go mate 1", true, {"a1a8"}},
        {mate, "go mate 0", true, {"a1a8"}},
        {"position startpos", "go depth 3 searchmoves a2a3 h2h3", false, {"a2a3", "h2h3"}},
        {"position startpos", "go searchmoves g1f3", false, {"g1f3"}},
        {"position startpos", "go depth 2 searchmoves e2e5 b1c3", true, {"b1c3"}},
        {"position startpos", "go depth 2 searchmoves zz", true, {}},
        {"position startpos", "go movetime -1", true, {}},
        {"position startpos moves e2e4 e7e5", "go wtime 1000 btime 1000 winc -1 binc -1", true, {}},
        {"position startpos", "go wtime 40000000000 btime 40000000000 movetime 20", true, {}},
        {"position startpos", "go depth x", true, {}},
        {"position startpos", "go perft", true, {}},
        {"position startpos", "go perft zero", true, {}},
        {"position startpos", "go frobnicate depth 2", true, {}},
        {"position startpos", "go ponder depth 2", false, {}},
        {"position startpos", "go movestogo 0 wtime 100 btime 100", false, {}},
    };
    for (const Case& c : cases) {
        // Sent on its own and its output dropped, so that an info string counted below can only
        // come from the go.
        Send({c.position});
        auto lines = Send({c.go});
        ASSERT_FALSE(lines.empty()) << c.go;
        ASSERT_TRUE(StartsWith(lines.back(), "bestmove ")) << c.go << " -> " << lines.back();
        const std::string best = lines.back().substr(9);
        // The move is looked up in the session's position, which also requires that the search has
        // left that position as it was.
        EXPECT_TRUE(session->Engine().MoveFromCoordinate(best).has_value()) << c.go << " -> " << best;
        if (!c.moves.empty()) {
            EXPECT_NE(std::find(c.moves.begin(), c.moves.end(), best), c.moves.end()) << c.go << " -> " << best;
        }
        const bool said = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return StartsWith(l, "info string ");
        });
        // Compared both ways: a changed value must be reported, and an accepted command must not
        // produce a needless message.
        EXPECT_EQ(said, c.info) << c.go;
    }
}

TEST_F(Uci, NodesBoundTheSearch) {
    // A limit of one node cannot cover even the first iteration, which is finished all the same;
    // the limit then prevents a second one.
    auto lines = Send({"position startpos", "go nodes 1"});
    ASSERT_EQ(lines.size(), 2u);  // one iteration, then the bestmove
    EXPECT_EQ(Field(lines[0], "depth"), "1");
}

TEST_F(Uci, StopQuitAndIsreadyAreAnsweredDuringADeepSearchAndAPerft) {
    for (const char* go : {"go depth 30", "go perft 7"}) {
        session->Handle("position startpos");
        session->Handle(go);
        // Both commands are far too long to have ended by now, so the isready and the stop that
        // follow really meet a running search.
        EXPECT_TRUE(session->Searching()) << go;
        session->Handle("isready");
        EXPECT_NE(out.str().find("readyok"), std::string::npos) << go;
        session->Handle("stop");
        // Sends nothing: it only waits for the stopped search and collects its output. The stop
        // must come first, or this would wait for all 30 plies.
        auto lines = Send({});
        ASSERT_FALSE(lines.empty()) << go;
        EXPECT_TRUE(StartsWith(lines.back(), "bestmove ") || StartsWith(lines.back(), "Nodes searched: "))
            << go << " -> " << lines.back();
    }
    session->Handle("go perft 7");
    // Handle() answers false when the session is over, and by then the search has ended too.
    EXPECT_FALSE(session->Handle("quit"));
    EXPECT_FALSE(session->Searching());
}

TEST_F(Uci, PlainGoPlaysTheGamesMoveAtEveryLevel) {
    const std::string fen = "r3k2r/1ppn1ppp/p1np1q2/4p3/B2PP3/2P1Q3/PP1N1PPP/R3R1K1 b kq - 2 13";
    // Starts at 2 because level 1 plays at random, so its move could not be compared with the
    // game's.
    for (int level = 2; level <= 5; ++level) {
        auto lines = Send({"setoption name Difficulty value " + std::to_string(level), "position fen " + fen, "go"});
        ASSERT_FALSE(lines.empty());
        const std::string best = lines.back();
        ASSERT_TRUE(StartsWith(best, "bestmove ")) << best;
        // One info line for each iteration and the bestmove. At level 2, which searches depth 1,
        // that makes two lines.
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(ChessAIMng::DepthSet[level - 1]) + 1);

        // The game's call: no clock, the computer to move, this level.
        auto engine = std::make_unique<ChessMng>();
        auto data = std::make_unique<GameData>();
        // The AI works on this engine, which is declared first and so is destroyed after it.
        auto ai = std::make_unique<ChessAIMng>(*engine);
        engine->GameStart(fen);
        data->SetTimerSetting(1);
        data->SetDifficulty(level);
        data->SetPlayerColor(true);
        ai->GetMove(GameSearchInputs(*data, true, 0));
        while (ai->thinking.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Joined before resultMove is read, so that the thread has finished all its writes.
        ai->Join();
        EXPECT_EQ(best, "bestmove " + ai->resultMove.ToCoordinate()) << "level " << level;
    }
}

TEST_F(Uci, LevelOnePlaysARandomLegalMoveAtOnce) {
    auto lines = Send({"setoption name Difficulty value 1", "position startpos moves d2d4", "go"});
    // No info line comes before the move, since nothing is searched. The move is random, so only
    // its legality can be checked.
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(StartsWith(lines[0], "bestmove "));
    const std::string move = lines[0].substr(9);
    EXPECT_TRUE(session->Engine().MoveFromCoordinate(move).has_value()) << move;
}

TEST_F(Uci, DepthSearchReportsEveryIteration) {
    auto lines = Send({"position startpos moves e2e4 e7e5", "go depth 4"});
    // Four iterations and the bestmove; the line for depth d is at index d - 1.
    ASSERT_EQ(lines.size(), 5u);
    for (int d = 1; d <= 4; ++d) {
        const std::string& info = lines[static_cast<std::size_t>(d - 1)];
        EXPECT_TRUE(StartsWith(info, "info depth " + std::to_string(d) + " score cp ")) << info;
        EXPECT_FALSE(Field(info, "nodes").empty());
        EXPECT_FALSE(Field(info, "nps").empty());
        EXPECT_NE(info.find(" pv "), std::string::npos);
    }
    // Centipawns: ten times the evaluation.
    EXPECT_EQ(std::stoi(Field(lines[0], "cp")) % 10, 0);
    // The move played is the first of the deepest iteration's line. substr(9) cuts off "bestmove
    // ".
    EXPECT_EQ(Field(lines[3], "pv"), lines[4].substr(9));
    // The search tries its moves without leaving a trace in the session's position.
    EXPECT_EQ(session->Engine().GenerateFEN(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2");
}

TEST_F(Uci, MatesAreScoredInMoves) {
    auto lines = Send({"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30", "go depth 4"});
    // Depth 4 was asked for, but the second iteration finds a1a8 and no third follows: two info
    // lines and the bestmove. The score counts moves, not plies, hence "mate 1".
    ASSERT_EQ(lines.size(), 3u);  // deepening stops at the mate
    EXPECT_EQ(Field(lines[1], "mate"), "1");
    EXPECT_EQ(lines[2], "bestmove a1a8");
    // After a1a8 Black is mated and has no move, so there is no search: the reason is given, then
    // "(none)" so that the go still gets its bestmove.
    lines = Send({"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30 moves a1a8", "go depth 2"});
    EXPECT_EQ(lines[0], "info string no legal move: checkmate");
    EXPECT_EQ(lines[1], "bestmove (none)");
}

TEST_F(Uci, StopEndsAnEndlessSearchWithALegalMove) {
    Send({"position fen r3k2r/1ppn1ppp/p1np1q2/4p3/B2PP3/2P1Q3/PP1N1PPP/R3R1K1 b kq - 2 13"});
    const std::string before = session->Engine().GenerateFEN();
    session->Handle("go infinite");
    EXPECT_TRUE(session->Searching());
    session->Handle("isready");  // answered while the search runs
    for (int i = 0; i < 20; ++i) {
        // Ticks must not disturb or end a search that has no limit of its own.
        session->Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    session->Handle("stop");
    auto lines = Send({});
    ASSERT_FALSE(lines.empty());
    // Searched for anywhere in the output, because the search writes its info lines at its own
    // pace around it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "readyok"), lines.end());
    ASSERT_TRUE(StartsWith(lines.back(), "bestmove "));
    EXPECT_EQ(session->Engine().GenerateFEN(), before);
    EXPECT_TRUE(session->Engine().MoveFromCoordinate(lines.back().substr(9)).has_value());
}

TEST_F(Uci, ClockAndMoveTimeBoundTheSearch) {
    // A tenth of a second on the clock: a budget of a few milliseconds.
    for (const char* go : {"go wtime 100 btime 100 winc 0 binc 0", "go movetime 5", "go depth 30 movetime 5"}) {
        auto lines = Send({"position startpos moves e2e4 c7c5 g1f3", go});
        ASSERT_FALSE(lines.empty()) << go;
        ASSERT_TRUE(StartsWith(lines.back(), "bestmove ")) << go;
        EXPECT_TRUE(session->Engine().MoveFromCoordinate(lines.back().substr(9)).has_value()) << go;
    }
}

TEST_F(Uci, CommandsDuringASearchWaitForIt) {
    // A search that cannot end by itself, so that the position surely comes
    // while it runs (a short one could be over first on a fast machine).
    session->Handle("position startpos");
    session->Handle("go infinite");
    session->Handle("position startpos moves e2e4");  // waits: the search goes on
    EXPECT_TRUE(session->Searching());
    // The stop ends the search, the waiting position is then set up, and the perft runs last, so
    // the bestmove must come before the count.
    auto lines = Send({"stop", "go perft 1"});
    std::size_t best = 0;
    while (best < lines.size() && !StartsWith(lines[best], "bestmove ")) ++best;
    ASSERT_LT(best, lines.size());
    EXPECT_EQ(lines.back(), "Nodes searched: 20");
}

// Ticks until the session has nothing left to do, for at most a minute.
bool Settle(UciSession& session) {
    // With this limit a session that never comes to rest fails the test instead of hanging it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Ticks once before the first look at Searching(). Unlike Send(), it does not call
    // FinishSearch(), so the waiting commands must be worked off by the ticks alone. It relies on
    // Searching() staying true while a go is still waiting.
    for (session.Tick(); session.Searching(); session.Tick()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

TEST_F(Uci, AStopEndsTheSearchAndEveryGoWaitingBeforeItButNotALaterOne) {
    // The first go runs, and the second position and the next two go commands wait behind it. The
    // stop covers those three searches. The position and the go after it are new work and must run
    // in full.
    session->Handle("go depth 30");
    session->Handle("position startpos moves e2e4");
    session->Handle("go depth 30");
    session->Handle("go perft 9");
    session->Handle("stop");
    session->Handle("position startpos moves e2e4 e7e5");
    session->Handle("go depth 3");
    ASSERT_TRUE(Settle(*session)) << out.str();
    auto lines = Send({});
    std::vector<std::string> answers;
    for (const auto& l : lines)
        if (StartsWith(l, "bestmove ") || StartsWith(l, "Nodes searched: ") || StartsWith(l, "info string "))
            answers.push_back(l);
    // One bestmove for each of the three searches, and two lines for the stopped perft.
    ASSERT_EQ(answers.size(), 5u) << out.str();
    EXPECT_TRUE(StartsWith(answers[0], "bestmove "));
    // The second search ran on the position that waited for the first: a black move.
    EXPECT_TRUE(StartsWith(answers[1], "bestmove "));
    // A move that is legal here is a black one and could not be legal in the start position, so it
    // shows which position the second search used.
    ChessMng afterE4;
    ASSERT_TRUE(afterE4.GameStart("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    EXPECT_TRUE(afterE4.MoveFromCoordinate(answers[1].substr(9)).has_value()) << answers[1];
    EXPECT_EQ(answers[2], "info string perft stopped; the moves above are complete");
    // The perft was stopped before it had completed any root move, yet it still writes its total,
    // so that whoever waits for that line gets it.
    EXPECT_EQ(answers[3], "Nodes searched: 0");
    // The go after the stop ran to its depth.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return StartsWith(l, "info depth 3 "); }));
    EXPECT_TRUE(StartsWith(answers[4], "bestmove "));
}

TEST_F(Uci, TheFirstIterationIsAlwaysSearchedBeforeABestmove) {
    // The queen is attacked and her one capture loses her: it comes first
    // in the search's order, and the first iteration already refutes it.
    const char* position = "position fen 6k1/8/5p2/4p3/3Q4/8/8/6K1 w - - 0 1";
    struct Case {
        const char* go;
        const char* then;  // sent right after the go ("" none)
    };
    const Case cases[] = {
        {"go movetime 0", ""},          {"go wtime 0 btime 0", ""},    {"go wtime 0 btime 0 winc 0 binc 0", ""},
        {"go depth 30", "stop"},        {"go infinite", "stop"},       {"go movetime 600000", "stop"},
        {"go depth 30", "quit"},        {"go", "stop"},
    };
    for (const Case& c : cases) {
        // A new session for each case, since one of them ends with quit. The stream is shared and
        // is emptied only after the old session has been destroyed.
        session = std::make_unique<UciSession>(out);
        out.str("");
        session->Handle(position);
        session->Handle(c.go);
        if (*c.then) session->Handle(c.then);
        ASSERT_TRUE(Settle(*session)) << c.go;
        auto lines = Send({});
        ASSERT_GE(lines.size(), 2u) << c.go << " " << c.then;
        // This has to be the very first line, so a time of 0 is also accepted without an info
        // string, unlike the negative one tested above.
        EXPECT_TRUE(StartsWith(lines[0], "info depth 1 ")) << c.go << " " << c.then << ": " << lines[0];
        ASSERT_TRUE(StartsWith(lines.back(), "bestmove ")) << c.go << " " << c.then;
        // The pawn on e5 is guarded by f6, so d4e5 wins a pawn and loses the queen to f6e5. That
        // move would be the answer if the first in order were played unsearched.
        EXPECT_NE(lines.back(), "bestmove d4e5") << c.go << " " << c.then;
    }
}

TEST_F(Uci, TextFromTheInputIsWrittenBackShortAndAsValidUtf8) {
    // What is left of a text that is too long: 99 characters and an ellipsis, 100 in all. A text
    // of exactly 100 characters is written back whole, as the second case shows.
    const std::string cut = std::string(99, 'x') + "\u2026";
    struct Case {
        std::string line;
        std::string answer;
    };
    // Each byte that is not part of a valid sequence becomes one U+FFFD, so the four bytes beyond
    // U+10FFFF give four of them. The escape character is valid UTF-8 but is replaced as well,
    // while the letters of two, three and four bytes pass unchanged. The literals are split after
    // the hex escapes because a following "abc" would be read as more hex digits. An unknown
    // command is quoted by its first word only, so " y" does not appear.
    const Case cases[] = {
        {std::string(1000, 'x'), "info string unknown command: " + cut},
        {std::string(100, 'x') + " y", "info string unknown command: " + std::string(100, 'x')},
        {"\xff\xfe" "abc", "info string unknown command: \uFFFD\uFFFD" "abc"},
        {"\xe2\x82" "x", "info string unknown command: \uFFFD\uFFFD" "x"},        // cut short
        {"\xc0\xaf" "x", "info string unknown command: \uFFFD\uFFFD" "x"},        // overlong
        {"\xed\xa0\x80", "info string unknown command: \uFFFD\uFFFD\uFFFD"},    // a surrogate
        {"\xf4\x90\x80\x80", "info string unknown command: \uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\x1b[2J", "info string unknown command: \uFFFD[2J"},                     // a terminal's escape
        {"\u00e9\u20ac\U0001F600", "info string unknown command: \u00e9\u20ac\U0001F600"},
        {"setoption name " + std::string(500, 'x') + " value 1", "info string unknown option: " + cut},
        {"position startpos moves \xff\xff", "info string illegal move \uFFFD\uFFFD in " +
                                                  std::string(ChessMng::DefaultPos) +
                                                  "; the moves from it on are left out"},
        {std::string(UciSession::MaxLine + 1, 'x'), "info string a line of more than 1048576 bytes is not read"},
    };
    for (const Case& c : cases) {
        auto lines = Send({c.line});
        ASSERT_EQ(lines.size(), 1u) << c.answer;
        EXPECT_EQ(lines[0], c.answer);
    }
}

TEST_F(Uci, APerftOfNoDepthSaysSoAndCountsOnePly) {
    for (const char* go : {"go perft 0", "go perft -1"}) {
        auto lines = Send({"position startpos", go});
        // The info line, the 20 root moves, then the blank line and the total.
        ASSERT_EQ(lines.size(), 1u + 20 + 2) << go;
        // go + 9 skips "go perft " and leaves the number as it was sent, "0" or "-1".
        EXPECT_EQ(lines[0], "info string go: perft " + std::string(go + 9) + " is out of range; 1 is used");
        EXPECT_EQ(lines.back(), "Nodes searched: 20");
    }
}

TEST_F(Uci, QuitStopsARunningSearch) {
    session->Handle("go infinite");
    EXPECT_FALSE(session->Handle("quit"));
    EXPECT_FALSE(session->Searching());
    // Read straight from the stream without waiting: the bestmove must already be written when
    // Handle() returns from quit, as nobody may tick the session after that.
    EXPECT_NE(out.str().find("bestmove "), std::string::npos);
}

}  // namespace
