// A finished game goes into My games with its end, once even when it is
// taken back and ended again, and a kept game comes out as PGN with its tags.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/TestContext.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "game/GameSession.h"
#include "game/MyGameRecord.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"
#include "storage/GameState.h"
#include "storage/MyGames.h"
#include "storage/PlayerData.h"

namespace {

// Each test gets a new in-memory store with a context and a GameSession on it. A game is begun on
// the session, moved along through Play, closed through End and read back through Kept, so the
// checks see what reached the store. session_ is declared after context_ and so is destroyed
// before it.
class Record : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        store_ = std::make_shared<eng::MemoryKeyValueStore>();
        // Set before the context starts, so the context already finds the key in the store.
        store_->SetInt("First", 1);
        context_.Start(store_);
        session_ = std::make_unique<GameSession>(ChessMng::Instance(), GameData::Instance(), PlayerData::Instance(),
                                                 eng::KeyValueStore::Instance());
    }
    ChessMng& chess() { return ChessMng::Instance(); }
    GameData& data() { return GameData::Instance(); }
    // Plays space-separated coordinate moves; each must be legal in the position the earlier ones
    // left. With "e2e4 e7e5" the first pass takes four characters and moves on to 5; the second
    // finds no space, so substr runs to the end and the loop stops at 9.
    void Play(const std::string& moves) {
        std::size_t at = 0;
        while (at < moves.size()) {
            const std::size_t space = moves.find(' ', at);
            const std::string m = moves.substr(at, space - at);
            ASSERT_TRUE(chess().ExecuteMove(*chess().MoveFromCoordinate(m), true)) << m;
            at = space == std::string::npos ? moves.size() : space + 1;
        }
    }
    // Ends the game as the board does: judged (or given), then recorded.
    void End(GameEndInfo info) {
        // ReopenAfterEnd takes back only a game in this state, so a test that reopens depends on
        // it being set here.
        data().GameState = GameState::GameEnd;
        ASSERT_EQ(session_->RecordEnd(info), "");
    }
    // A new MyGames is made on the store at each call, so no list from an earlier call is reused.
    std::vector<MyGame> Kept() { return MyGames(*store_).List(); }

    std::shared_ptr<eng::MemoryKeyValueStore> store_;
    TestContext context_;
    std::unique_ptr<GameSession> session_;
};

TEST_F(Record, EachKindOfGameIsKeptWithItsSidesResultAndClock) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing and get
        // the session as an argument.
        void (*begin)(GameSession&);
        const char* moves;
        GameEndInfo end;
        MyGame::Opponent opponent;
        int level;
        bool white;
        const char* result;
        int clock, increment;
        const char* whiteName;
        const char* blackName;
    };
    const Case cases[] = {
        {"black mated by the computer at level 4", [](GameSession& s) { s.BeginNewGame(4, false, 2, 2, true); },
         "f2f3 e7e5 g2g4 d8h4", GameEndInfo::Win, MyGame::Opponent::Computer, 4, false, "0-1", 300, 5, "Computer (level 4)",
         "Player"},
        {"two players, black resigns", [](GameSession& s) { s.BeginNewGame(1, true, 1, 3, false); }, "e2e4",
         GameEndInfo::Resign, MyGame::Opponent::TwoPlayers, 0, true, "1-0", 0, 0, "Player 1", "Player 2"},
        {"black's clock runs out", [](GameSession& s) { s.BeginNewGame(2, true, 3, 1, true); }, "e2e4 e7e5 g1f3",
         GameEndInfo::TimeOut, MyGame::Opponent::Computer, 2, true, "1-0", 900, 0, "Player", "Computer (level 2)"},
        {"a puzzle not solved", [](GameSession& s) { ASSERT_TRUE(s.BeginChallengeGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1")); },
         "a1a2 g8f8", GameEndInfo::Fail, MyGame::Opponent::Puzzle, 0, true, "*", 0, 0, "Player", "Computer"},
    };
    // The rows share one session and one store, so the kept list grows by one game a row and the
    // newest is expected at the front.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.begin(*session_);
        Play(c.moves);
        // The resignation comes before End, while the game is still being played. After e2e4 black
        // is to move, hence 1-0.
        if (c.end == GameEndInfo::Resign) session_->Resign();
        End(c.end);
        const MyGame g = Kept().front();
        EXPECT_EQ(g.opponent, c.opponent);
        // The puzzle row's level of 0 is only a filler and is not compared.
        if (c.opponent != MyGame::Opponent::Puzzle) {
            EXPECT_EQ(g.level, c.level);
        }
        EXPECT_EQ(g.playerWhite, c.white);
        EXPECT_EQ(g.result, c.result);
        EXPECT_EQ(g.clockSeconds, c.clock);
        // The two-player row picks increment choice 3 but expects 0, because clock choice 1 gives
        // the game no clock.
        EXPECT_EQ(g.increment, c.increment);
        EXPECT_EQ(MyGameWhite(g), c.whiteName);
        EXPECT_EQ(MyGameBlack(g), c.blackName);
        // Kept moves that do not replay come back as none, so equal sizes show that the whole game
        // replays from its start position.
        EXPECT_EQ(MyGameMoves(g).size(), g.moves.size());
        EXPECT_GT(g.when, 1'700'000'000);
    }
    EXPECT_EQ(Kept().size(), 4u);
    // rfind with position 0 matches only at the start of the line, so "error: " further in does
    // not count.
    for (const std::string& line : eng::Log::Lines()) EXPECT_NE(line.rfind("error: ", 0), 0u) << line;
}

// Taken back after its end and ended again, a game is kept once, as it ended
// last; the list reaches the store in the write of the result.
TEST_F(Record, AGameTakenBackAndEndedAgainIsKeptOnce) {
    session_->BeginNewGame(3, true, 1, 1, true);
    Play("e2e4 e7e5");
    End(GameEndInfo::ThreefoldRepeat);
    // Taken after the first end, so the final check covers both the reopening and the second end:
    // together they may add one save.
    const int saves = store_->SaveCount();
    ASSERT_EQ(Kept().size(), 1u);
    ASSERT_TRUE(session_->ReopenAfterEnd());
    EXPECT_TRUE(Kept().empty());
    Play("d1h5 b8c6 f1c4 g8f6 h5f7");
    End(GameEndInfo::Win);
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(Kept().front().result, "1-0");
    // Two plies before the take-back and five after make seven, which count as four full moves.
    EXPECT_EQ(Kept().front().MoveCount(), 4);
    EXPECT_EQ(store_->SaveCount(), saves + 1);  // one write for the result and the list
}

TEST_F(Record, AKeptGameIsSharedAsPgnWithItsTags) {
    MyGame g;
    g.when = 1'798'000'000;  // 2026-12-23 in every time zone but the far west's
    g.opponent = MyGame::Opponent::Computer;
    g.level = 4;
    g.playerWhite = true;
    g.result = "0-1";
    g.end = "TimeOut";
    g.clockSeconds = 300;
    g.increment = 2;
    // Black is to move at move 31 with e3 open to en passant, so d4e3 is a capture that also
    // checks the king on f2. That is why the text starts with "31..." and white's reply is
    // numbered 32.
    g.startFen = "4k3/8/8/8/3pP3/8/5K2/8 b - e3 0 31";
    g.moves = {"d4e3", "f2e3"};
    const std::string pgn = MyGamePgn(g);
    for (const char* tag : {"[Event \"Casual game\"]", "[Site \"Chess\"]", "[Round \"-\"]", "[White \"Player\"]",
                            "[Black \"Computer (level 4)\"]", "[Result \"0-1\"]", "[SetUp \"1\"]",
                            "[FEN \"4k3/8/8/8/3pP3/8/5K2/8 b - e3 0 31\"]", "[TimeControl \"300+2\"]",
                            "[Termination \"time forfeit\"]", "[Date \"2026.12."})
        EXPECT_NE(pgn.find(tag), std::string::npos) << tag << "\n" << pgn;
    EXPECT_NE(pgn.find("31... dxe3+ 32. Kxe3 0-1\n"), std::string::npos) << pgn;

    // From the standard start position the SetUp tag is left out, and a clock of 0 is written as
    // "-".
    g.startFen = ChessMng::DefaultPos;
    g.moves = {"e2e4", "e7e5"};
    g.clockSeconds = 0;
    g.result = "1/2-1/2";
    g.end = "ThreefoldRepeat";
    const std::string standard = MyGamePgn(g);
    EXPECT_EQ(standard.find("SetUp"), std::string::npos);
    EXPECT_NE(standard.find("[TimeControl \"-\"]"), std::string::npos);
    EXPECT_NE(standard.find("[Termination \"normal\"]"), std::string::npos);
    // A kept move that does not replay gives no moves, never a crash.
    g.moves = {"e2e5"};
    // The blank line closes the tags, so a result right after it shows that no move text was
    // written.
    EXPECT_NE(MyGamePgn(g).find("\n\n1/2-1/2\n"), std::string::npos);
    EXPECT_NE(MyGameFileName(g).find(".pgn"), std::string::npos);
}

}  // namespace
