// The marks layer (last move, check glow) and the history screen's texts
// (PGN result, copies made while the computer searches).
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "engine/Device.h"
#include "game/HistoryPanel.h"
#include "panelcore/UiKit.h"

namespace {
// The game's move history screen, as the page registered it.
const HistoryPanel& History() { return *PanelUIMng::Instance().GetPanelAs<HistoryPanel>(PanelType::HistoryPanel); }

class MarksAndCopy : public GameFixture {
protected:
    // The square whose cell a mark covers (by position), or "" when it is off.
    std::string MarkedSquare(const eng::Node* mark) {
        if (!mark || !mark->activeInHierarchy()) return "";
        for (int v = 0; v < 64; ++v) {
            if (board().Cell(v)->ContainsWorldPoint(mark->Position())) return Helper::GetAlge(board().CellSquare(v));
        }
        return "?";
    }
    std::pair<std::string, std::string> Marks() {
        const auto& n = board().SceneNodes();
        return {MarkedSquare(n.LastMoveMarks[0]), MarkedSquare(n.LastMoveMarks[1])};
    }
    HistoryPanel& history() { return *PanelUIMng::Instance().GetPanelAs<HistoryPanel>(PanelType::HistoryPanel); }
};

TEST_F(MarksAndCopy, ComputersReplyIsMarkedAndTheMarksTurnWithTheBoard) {
    // The player as black: the board is turned, the computer opens.
    board().StartNewGame(2, false, 1, 1, true);
    EXPECT_EQ(Marks(), std::make_pair(std::string(), std::string()));
    Think();
    ASSERT_EQ(chess().History.size(), 1u);
    Move reply = chess().History.back().move;
    EXPECT_EQ(Marks(), std::make_pair(Helper::GetAlge(reply.from), Helper::GetAlge(reply.to)));
    ASSERT_TRUE(board().LastMoveSquares());
    EXPECT_EQ(board().LastMoveSquares()->second, reply.to);
    // The marks lie under the cells and so under the pieces and their tints.
    const eng::Node* layer = board().SceneNodes().LastMoveMarks[0]->parent();
    const eng::Node* cells = board().Cell(0)->parent();
    EXPECT_EQ(layer->parent(), cells->parent());
    EXPECT_LT(layer->SiblingIndex(), cells->SiblingIndex());
}

TEST_F(MarksAndCopy, MarksStayOnThePlayersMoveDuringTheSearchAndGoBackOnTakeBack) {
    board().StartNewGame(4, true, 1, 1, true);
    HoldSearch();
    Play("e2", "e4");
    ASSERT_TRUE(UntilThinking());
    engine().Step();
    EXPECT_EQ(Marks(), std::make_pair(std::string("e2"), std::string("e4")));
    // Copies made meanwhile come from the position before the search.
    history().ClickCopyFen();
    EXPECT_EQ(eng::Device::GetClipboard(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    history().ClickCopyPgn();
    EXPECT_NE(eng::Device::GetClipboard().find("\n1. e4 *\n"), std::string::npos) << eng::Device::GetClipboard();
    board().ClickUndo();
    EXPECT_FALSE(board().Busy());
    EXPECT_EQ(Marks(), std::make_pair(std::string(), std::string()));
    EXPECT_FALSE(board().LastMoveSquares());
}

TEST_F(MarksAndCopy, CheckGlowSitsOnTheKingUntilTheNextMove) {
    ASSERT_TRUE(board().StartCustomizedGame("4k3/8/8/8/8/8/3PP3/R3K3 w - - 0 1"));
    Play("a1", "a8");
    ASSERT_TRUE(board().CheckSquare());
    EXPECT_EQ(MarkedSquare(board().SceneNodes().CheckGlow), "e8");
    Play("e8", "e7");
    EXPECT_FALSE(board().CheckSquare());
    EXPECT_EQ(MarkedSquare(board().SceneNodes().CheckGlow), "");
}

// The PGN result follows how the game ended.
TEST_F(MarksAndCopy, PgnResultFollowsTheEnd) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        const char* result;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1", "a8", "1-0"},   // mate
        {"7k/8/6Q1/8/8/8/8/K7 w - - 0 1", "g6", "f7", "1/2-1/2"},   // stalemate
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1", "a2", "*"},        // still played
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(board().StartCustomizedGame(c.fen)) << c.fen;
        Play(c.from, c.to);
        std::string pgn = History().GamePgn();
        EXPECT_NE(pgn.find(std::string("[Result \"") + c.result + "\"]"), std::string::npos) << pgn;
        EXPECT_NE(pgn.find("[SetUp \"1\"]"), std::string::npos) << pgn;
        EXPECT_NE(pgn.find("[White \"Player 1\"]"), std::string::npos) << pgn;
    }
    // Black's clock runs out: white wins on time.
    board().StartNewGame(3, true, 2, 1, false);
    Play("e2", "e4");
    data().Timer2 = 0.001f;
    engine().Step();
    ASSERT_EQ(data().GameState, GameState::GameEnd);
    EXPECT_NE(History().GamePgn().find("\n1. e4 1-0\n"), std::string::npos) << History().GamePgn();
    // Taken back after the end: the game is on again.
    board().ClickUndo();
    EXPECT_NE(History().GamePgn().find("[Result \"*\"]"), std::string::npos);
}

TEST_F(MarksAndCopy, HistoryListsTwoMovesALineScrolledToTheEnd) {
    board().StartNewGame(3, true, 1, 1, false);
    // Every pawn one and then two squares on: 16 full moves, more lines
    // than the list shows at once.
    auto sq = [](char file, int rank) { return std::string{file, static_cast<char>('0' + rank)}; };
    for (char file = 'a'; file <= 'h'; ++file) {
        for (int step = 0; step < 2; ++step) {
            Play(sq(file, 2 + step), sq(file, 3 + step));
            Play(sq(file, 7 - step), sq(file, 6 - step));
        }
    }
    Play("g1", "f3");
    PanelUIMng::Instance().Show(PanelType::HistoryPanel);
    ASSERT_EQ(history().Lines().size(), 17u);
    EXPECT_EQ(history().Lines()[0], "1. a3 a6");
    EXPECT_EQ(history().Lines()[16], "17. Nf3");
    const eng::Node* list = history().ListContent();
    EXPECT_GT(list->sizeDelta.y, HistoryPanel::ListHeight);
    EXPECT_FLOAT_EQ(list->anchoredPosition.y, list->sizeDelta.y - HistoryPanel::ListHeight);
    // The list's top stands on a line's top: the first line shown is whole,
    // and the last one is shown.
    const float line = UiKit::BodySize * 1.25f * 1.25f;
    const float lines = list->anchoredPosition.y / line;
    EXPECT_NEAR(lines, std::round(lines), 1e-3f);
    EXPECT_GE(list->anchoredPosition.y + HistoryPanel::ListHeight, 17 * line);
}

}  // namespace
