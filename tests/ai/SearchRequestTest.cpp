// The browser's search worker gets the position as a request and searches a
// copy of it: the answer must be the one the desktop's thread gives on the
// position itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GamePositions.h"
#include "ai/ChessAIMng.h"
#include "ai/SearchRequest.h"
#include "rules/ChessMng.h"

namespace {

struct Player {
    std::unique_ptr<ChessMng> engine = std::make_unique<ChessMng>();
    std::unique_ptr<ChessAIMng> ai = std::make_unique<ChessAIMng>(*engine);
};

SearchInputs Level(int level, bool white) {
    SearchInputs in = ChessAIMng::LevelInputs(level, true);
    in.white = white;
    in.noClock = true;
    return in;
}

void Play(ChessMng& e, const std::vector<std::string>& moves) {
    for (const std::string& m : moves) {
        auto move = e.MoveFromCoordinate(m);
        ASSERT_TRUE(move && e.ExecuteMove(*move, true)) << m;
    }
}

// The desktop's search on game, then the worker's on a fresh engine from the request.
void ExpectSameAnswer(Player& game, int level, const std::string& what) {
    const SearchInputs in = Level(level, game.engine->Turn);
    const std::string request = EncodeSearchRequest(*game.engine, in, game.ai->RootMoves);
    game.ai->GetMove(in);
    while (game.ai->thinking.load(std::memory_order_acquire)) std::this_thread::yield();
    game.ai->Join();

    Player worker;
    const std::optional<SearchAnswer> a = DecodeSearchAnswer(RunSearchRequest(*worker.ai, request));
    ASSERT_TRUE(a) << what;
    EXPECT_FALSE(a->failed) << what;
    EXPECT_TRUE(a->move.SameFields(game.ai->resultMove))
        << what << ": " << a->move.ToCoordinate() << " against " << game.ai->resultMove.ToCoordinate();
    EXPECT_EQ(a->nodes, game.ai->nodes) << what;
    EXPECT_EQ(a->score, game.ai->lastScore) << what;
    EXPECT_EQ(a->completedDepth, game.ai->completedDepth) << what;
}

TEST(SearchRequest, TheWorkerAnswersAsTheDesktopOnTheGamePositions) {
    Player game;
    for (int level : {4, 5})
        for (const char* fen : kGamePositions) {
            ASSERT_TRUE(game.engine->GameStart(fen));
            ExpectSameAnswer(game, level, std::string(fen) + " level " + std::to_string(level));
        }
}

// The move stack and the repetition table travel with the position: the
// knights' dance has made the start position twice, so a third time is a draw
// that both searches must see alike; root moves limit both alike.
TEST(SearchRequest, HistoryRepetitionsAndRootMovesTravelWithTheRequest) {
    Player game;
    game.engine->GameStart(ChessMng::DefaultPos);
    Play(*game.engine, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"});
    ExpectSameAnswer(game, 5, "a twice-repeated position");
    ASSERT_EQ(game.engine->History.size(), 7u);

    game.ai->RootMoves = {*game.engine->MoveFromCoordinate("b8c6"), *game.engine->MoveFromCoordinate("e7e5")};
    ExpectSameAnswer(game, 4, "two root moves");
    const std::string played = game.ai->resultMove.ToCoordinate();
    EXPECT_TRUE(played == "b8c6" || played == "e7e5") << played;
}

TEST(SearchRequest, ABrokenRequestAnswersFailedWithoutAMove) {
    Player game;
    game.engine->GameStart(ChessMng::DefaultPos);
    const std::string request = EncodeSearchRequest(*game.engine, Level(3, true), {});
    std::string otherBuild = request;
    otherBuild[4] = static_cast<char>(otherBuild[4] + 1);  // another size of a move record
    std::string badFen = request;
    badFen.replace(badFen.find("rnbqkbnr"), 8, "xxxxxxxx");
    for (const std::string& bad : {request.substr(0, request.size() - 3), request + "x", otherBuild, badFen,
                                   std::string()}) {
        Player worker;
        const std::optional<SearchAnswer> a = DecodeSearchAnswer(RunSearchRequest(*worker.ai, bad));
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->failed);
        EXPECT_TRUE(a->move.IsEmpty());
    }
    EXPECT_FALSE(DecodeSearchAnswer("not an answer"));
}

}  // namespace
