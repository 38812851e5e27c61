// Looking back over a finished game on the board: the position and marks of
// each step, nothing counted or made resumable again, the review ended by the
// next start; a failed puzzle's solution played to its mate.
#include <random>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/PointerInput.h"
#include "game/HistoryPanel.h"
#include "storage/MyGames.h"
#include "storage/SerializerManager.h"

namespace {
// The game's move history screen, as the page registered it.
const HistoryPanel& History() { return *PanelUIMng::Instance().GetPanelAs<HistoryPanel>(PanelType::HistoryPanel); }

class Review : public GameFixture {
protected:
    // A two-player game from the opening to the scholar's mate.
    void PlayToMate() {
        board().StartNewGame(1, true, 1, 1, false);
        Wait(0.5);
        const char* moves[7][2] = {{"e2", "e4"}, {"e7", "e5"}, {"f1", "c4"}, {"b8", "c6"},
                                   {"d1", "h5"}, {"g8", "f6"}, {"h5", "f7"}};
        for (const auto& m : moves) {
            Play(m[0], m[1]);
            Wait(0.4);
        }
        Wait(1);
        ASSERT_EQ(data().GameState, GameState::GameEnd);
    }
    eng::Node* Find(const std::string& name) { return engine().Root().FindDeep(name); }
};

// A long game's first moves lie far above the log's view, where the entries
// have given up their parts: stepping to one scrolls the log to it, and the
// entry has its parts again and is marked.
TEST_F(Review, AStepFarUpALongLogScrollsToItsEntryAndMarksIt) {
    // 160 plies of seeded random moves that never end the game.
    std::vector<Move> moves;
    {
        ChessMng e;
        ASSERT_TRUE(e.GameStart(ChessMng::DefaultPos));
        std::mt19937 random(5);
        MoveList legal;
        while (moves.size() < 160) {
            e.GetMove(true, -1, legal);
            std::vector<Move> going;
            for (const Move& m : legal) {
                e.ExecuteMove(m, false);
                if (!e.GameOver()) going.push_back(m);
                e.UndoMove();
            }
            ASSERT_FALSE(going.empty());
            const Move m = going[random() % going.size()];
            e.ExecuteMove(m, false);
            moves.push_back(m);
        }
    }
    ASSERT_TRUE(board().StartCustomizedGame(ChessMng::DefaultPos, moves));
    Wait(0.5);
    board().Resign();
    Wait(1);
    ASSERT_EQ(data().GameState, GameState::GameEnd);
    board().StartReview();
    ASSERT_TRUE(board().Review().Active());
    const auto& entries = page().Entries();
    ASSERT_EQ(entries.size(), moves.size());
    EXPECT_FALSE(entries.front()->Drawn());

    board().ReviewShow(2);
    EXPECT_EQ(board().ReviewRow(), 2);
    ASSERT_TRUE(entries[1]->Drawn());
    ASSERT_NE(entries[1]->Log, nullptr);
    EXPECT_TRUE(entries[1]->Log->bold);
    EXPECT_EQ(entries[1]->Log->text, entries[1]->text);
    engine().Step();
    EXPECT_FALSE(entries.back()->Drawn());

    // Back at the end: the mark moves there, and the set the first entry
    // gives up shows no mark on the entry that takes it next.
    board().ReviewShow(static_cast<int>(moves.size()));
    engine().Step();
    EXPECT_EQ(board().ReviewRow(), static_cast<int>(moves.size()));
    EXPECT_TRUE(entries.back()->Log->bold);
    int marked = 0;
    for (const MoveLogCtrl* e : entries) marked += e->Log && e->Log->bold;
    EXPECT_EQ(marked, 1);
}

// In the review the log is a list to tap: entries at least 82 units tall
// (44 css px on a phone 390 css px wide) with text of at least 28 units (15
// px), across the card and inside it, each taking the taps on it; the
// review's end gives the log of play back as it was.
TEST_F(Review, TheLogBecomesAListOfTallRowsAcrossTheCard) {
    PlayToMate();
    const auto& entries = page().Entries();
    ASSERT_EQ(entries.size(), 7u);
    auto at = [](const MoveLogCtrl* e) { return e->mTransform->WorldPoint({0, 0.5f}); };
    std::vector<eng::Vec2> inPlay;
    for (const MoveLogCtrl* e : entries) inPlay.push_back(at(e));
    const eng::Node* card = Find("MoveLogCard");
    const eng::Node* view = Find("MoveLogView");
    ASSERT_TRUE(card && view);
    const eng::Vec2 cardMin = card->WorldPoint({0, 0}), cardMax = card->WorldPoint({1, 1});

    board().StartReview();
    ASSERT_TRUE(board().Review().Active());
    engine().Step();
    const eng::Vec2 viewMin = view->WorldPoint({0, 0}), viewMax = view->WorldPoint({1, 1});
    EXPECT_GE(viewMax.x - viewMin.x, 0.9f * (cardMax.x - cardMin.x));
    EXPECT_GE(viewMin.x, cardMin.x);
    EXPECT_LE(viewMax.x, cardMax.x);
    EXPECT_GE(viewMin.y, cardMin.y);
    EXPECT_GE(viewMax.y - viewMin.y, 2 * 82.0f);  // at least two rows of moves in view
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i + 1);
        eng::Node* hit = Find("GameReview/ClickRow(" + std::to_string(i + 1) + ")");
        ASSERT_NE(hit, nullptr);
        EXPECT_GE(hit->WorldPoint({0, 1}).y - hit->WorldPoint({0, 0}).y, 82.0f);
        // Two moves a row: black's entry beside white's, the next row a row lower.
        if (i % 2 == 1) {
            EXPECT_NEAR(at(entries[i]).y, at(entries[i - 1]).y, 0.01f);
        }
        if (i >= 2) {
            EXPECT_GE(at(entries[i - 2]).y - at(entries[i]).y, 82.0f);
        }
        entries[i]->KeepNearView();
        const eng::Node* log = entries[i]->mTransform->Find("Log");
        ASSERT_TRUE(log && log->text());
        const float scale = (log->WorldPoint({0, 1}).y - log->WorldPoint({0, 0}).y) / log->RectSize().y;
        EXPECT_GE(log->text()->fontSize * scale, 28.0f);
    }
    // The entry in view at the end takes a tap on its middle.
    eng::Node* last = Find("GameReview/ClickRow(7)");
    EXPECT_EQ(eng::PointerInput::ButtonOf(engine().HitTest(last->WorldPoint({0.5f, 0.5f}))), last);

    board().StopReview();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_NEAR(at(entries[i]).x, inPlay[i].x, 0.01f) << i + 1;
        EXPECT_NEAR(at(entries[i]).y, inPlay[i].y, 0.01f) << i + 1;
    }
}

TEST_F(Review, StepsShowEachPositionAndCountNothing) {
    PlayToMate();
    const std::string stats = SerializerManager::Serialize(PlayerData::Instance());
    // A save made while the game was played had made it resumable.
    data().CanRestore = true;
    board().StartReview();
    ASSERT_TRUE(board().Review().Active());
    EXPECT_FALSE(data().CanRestore);
    EXPECT_EQ(board().Review().Ply(), 7);
    EXPECT_EQ(board().CheckSquare(), Sq("e8"));

    board().ReviewShow(3);  // after 2. Bc4
    EXPECT_EQ(chess().GenerateFEN(), "rnbqkbnr/pppp1ppp/8/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 2");
    EXPECT_EQ(board().LastMoveSquares(), std::make_pair(Sq("f1"), Sq("c4")));
    EXPECT_EQ(board().ReviewRow(), 3);
    EXPECT_EQ(At("c4")->pieceType, 'b');
    EXPECT_EQ(At("f1"), nullptr);
    // The move log keeps the whole game.
    EXPECT_EQ(page().Entries().size(), 7u);
    // The history screen and its PGN keep the whole game and its result.
    EXPECT_EQ(History().CurrentGame().Moves().size(), 7u);
    EXPECT_NE(History().GamePgn().find("4. Qxf7# 1-0"), std::string::npos) << History().GamePgn();
    // A new theme redraws the log's pictures for the whole game and the board
    // at the move shown.
    data().Theme = 2;
    board().ChangeTheme();
    EXPECT_EQ(page().Entries()[6]->Piece1->sprite->name(), "2_wQ@2x");
    EXPECT_EQ(page().Entries()[1]->Piece1->sprite->name(), "2_bP@2x");
    EXPECT_EQ(board().Review().Ply(), 3);
    EXPECT_EQ(At("c4")->SpriteName(), "2_wB@2x");
        // Out of range steps stop at the ends.
    board().ReviewShow(-4);
    EXPECT_EQ(board().Review().Ply(), 0);
    EXPECT_FALSE(board().LastMoveSquares());
    EXPECT_FALSE(board().ReviewRow());
    board().ReviewShow(99);
    EXPECT_EQ(board().Review().Ply(), 7);

    // A pause while reviewing writes no game to resume.
    board().ReviewShow(2);
    board().OnApplicationPause(true);
    Wait(0.1);
    board().OnApplicationPause(false);
    EXPECT_FALSE(data().CanRestore);
    EXPECT_EQ(data().GameState, GameState::GameEnd);
    EXPECT_EQ(SerializerManager::Serialize(PlayerData::Instance()), stats);

    // The next start ends the review: bar and row buttons go.
    ASSERT_NE(Find("GameReview/ClickRow(1)"), nullptr);
    board().StartNewGame(1, true, 1, 1, false);
    engine().Step();  // destroyed nodes go at the end of the frame
    EXPECT_FALSE(board().Reviewing());
    EXPECT_EQ(Find("GameReview/ClickRow(1)"), nullptr);
    EXPECT_FALSE(board().SceneNodes().ReviewBar->activeSelf());
    EXPECT_EQ(chess().GenerateFEN(), ChessMng::DefaultPos);
}

TEST_F(Review, OnlyAFinishedGameIsReviewed) {
    board().StartNewGame(1, true, 1, 1, false);
    Play("e2", "e4");
    board().StartReview();
    EXPECT_FALSE(board().Reviewing());
    EXPECT_EQ(data().GameState, GameState::Playing);
}

TEST_F(Review, StoppingPutsTheFinalPositionBack) {
    PlayToMate();
    const std::string finalFen = chess().GenerateFEN();
    board().StartReview();
    board().ReviewShow(1);
    board().StopReview();
    EXPECT_EQ(chess().GenerateFEN(), finalFen);
    EXPECT_FALSE(board().ReviewRow());
}

TEST_F(Review, SolutionOfAFailedPuzzleEndsOnTheMate) {
    data().ChallengeID = 200;
    data().ChallengeMovecount = 2;
    board().StartChallengeGame(Helper::GetChallengeFEN(200));
    const std::string stats = SerializerManager::Serialize(PlayerData::Instance());
    // Not a puzzle that is over yet: nothing happens.
    board().ShowSolution();
    EXPECT_FALSE(board().Reviewing());
    data().GameState = GameState::GameEnd;
    board().ShowSolution();
    EXPECT_TRUE(board().SolutionPlaying());
    EXPECT_TRUE(page().Entries().empty());
    Wait(1.3);
    EXPECT_EQ(page().Entries().size(), 1u);
    Wait(5);
    EXPECT_FALSE(board().SolutionPlaying());
    EXPECT_TRUE(chess().CheckMate());
    EXPECT_EQ(page().Entries().size(), 3u);
    EXPECT_EQ(board().Review().Plies(), 3);
    EXPECT_EQ(SerializerManager::Serialize(PlayerData::Instance()), stats);
    EXPECT_FALSE(PlayerData::Instance().ChallengeData.Get(200));
}

}  // namespace

namespace {

// A game kept in My games opened in the review over a saved unfinished game
// against the computer: the saved game, the settings and the statistics stay
// as they were, in memory and in the store, also across a pause during the
// review; the saved game resumes afterwards.
TEST_F(Review, AKeptGameInTheReviewLeavesTheSavedGameAndTheStatisticsAlone) {
    PlayToMate();
    const MyGame kept = MyGames(*store_).List().front();
    board().StartNewGame(3, false, 2, 2, true);
    Wait(0.5);
    Think();
    Wait(0.5);
    Play("e7", "e5");
    Wait(0.5);
    Think();
    Wait(0.5);
    // The game menu saves before it opens the list (the clocks stop there).
    board().StartDataSave();
    ASSERT_TRUE(data().CanRestore);
    const std::string savedGame = store_->GetString("GameData");
    const std::string savedPlayers = store_->GetString("PlayerData");
    const std::optional<std::string> snapshot = data().FenforRestore;

    ASSERT_TRUE(board().ReviewKeptGame(kept));
    Wait(0.5);
    EXPECT_EQ(board().Review().Plies(), 7);
    EXPECT_EQ(board().SceneNodes().Player1->text()->text, "Player 1");
    board().OnApplicationPause(true);
    Wait(0.5);
    board().OnApplicationPause(false);
    board().ReviewShow(2);
    Wait(0.5);
    EXPECT_EQ(store_->GetString("GameData"), savedGame);
    EXPECT_EQ(store_->GetString("PlayerData"), savedPlayers);
    EXPECT_TRUE(data().CanRestore);
    EXPECT_EQ(data().FenforRestore, snapshot);
    EXPECT_TRUE(data().IsOnePlayer);
    EXPECT_EQ(data().Difficulty(), 3);

    board().StopReview();
    ASSERT_TRUE(board().LoadGame());
    Wait(0.5);
    EXPECT_EQ(data().GameState, GameState::Playing);
    EXPECT_EQ(chess().History.size(), 3u);
    EXPECT_FALSE(data().PlayerColor());
}

}  // namespace
