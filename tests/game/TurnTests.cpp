// The turn loop with the computer player's worker thread: the computer's
// turns, hints, take-back during a search, time-outs during a search, and
// saving and resuming (also while a search runs).
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "panelcore/UiKit.h"

namespace {

class Turns : public GameFixture {};

TEST_F(Turns, ComputerOpensAsWhiteWhenThePlayerIsBlack) {
    board().StartNewGame(3, false, 1, 1, true);
    EXPECT_TRUE(board().BoardRotated());
    EXPECT_TRUE(board().IsColumnRotated());
    EXPECT_TRUE(board().ComputerTurnPending());
    Wait(0.2);
    EXPECT_TRUE(page().Entries().empty());  // the 0.3 s pause first
    Think();
    ASSERT_EQ(page().Entries().size(), 1u);
    EXPECT_TRUE(page().Entries()[0]->white);
    EXPECT_FALSE(chess().Turn);
    // Black's pieces take touches now, white's do not.
    EXPECT_TRUE(At("e7")->image->raycastTarget);
    EXPECT_FALSE(At("e1")->image->raycastTarget);
    // The next game as white turns the board back.
    board().StartNewGame(3, true, 1, 1, true);
    EXPECT_FALSE(board().BoardRotated());
    EXPECT_FALSE(board().IsColumnRotated());
}

TEST_F(Turns, LevelOneAnswersAfterThePauseWithoutThinking) {
    ai().SetRandomSeed(7);
    board().StartNewGame(1, true, 1, 1, true);
    Play("e2", "e4");
    Wait(0.25);
    EXPECT_EQ(page().Entries().size(), 1u);
    Wait(0.1);
    EXPECT_EQ(page().Entries().size(), 2u);
    EXPECT_FALSE(ai().thinking);
    // One take-back removes the answer and the move before it.
    board().ClickUndo();
    EXPECT_TRUE(page().Entries().empty());
    EXPECT_EQ(chess().GenerateFEN(), ChessMng::DefaultPos);
    int sounds = AudioMng::Instance().PlayedCount();
    board().ClickUndo();  // nothing left: nothing happens, no sound
    EXPECT_EQ(chess().GenerateFEN(), ChessMng::DefaultPos);
    EXPECT_EQ(AudioMng::Instance().PlayedCount(), sounds);
}

TEST_F(Turns, TakeBackDuringTheComputersFirstSearchOnlySounds) {
    HoldSearch();
    board().StartNewGame(4, false, 1, 1, true);
    ASSERT_TRUE(UntilThinking());
    board().ClickUndo();
    EXPECT_EQ(AudioMng::Instance().LastPlayed(), SoundType::Undo);
    engine().Step();
    EXPECT_TRUE(ai().thinking);  // nothing to take back: the search is left alone
    Release();
    Think();
    EXPECT_EQ(page().Entries().size(), 1u);  // the search went on and played
}

TEST_F(Turns, TakeBackDuringTheSearchRestoresThePositionAndTheIncrements) {
    board().StartNewGame(4, true, 2, 2, true);  // 5 minutes + 5 s
    Wait(1.0);
    HoldSearch();
    Play("e2", "e4");
    float white = data().Timer1;
    ASSERT_TRUE(UntilThinking());  // with a move of the search made on the position
    float black = data().Timer2;
    board().ClickUndo();
    EXPECT_FALSE(board().Busy());

    EXPECT_EQ(chess().GenerateFEN(), ChessMng::DefaultPos);
    EXPECT_TRUE(page().Entries().empty());
    EXPECT_TRUE(chess().Turn);
    EXPECT_NEAR(data().Timer1, white + 5.0f, 0.1f);   // the player gains one increment
    EXPECT_NEAR(data().Timer2, black - 5.0f, 0.1f);   // the computer gives its increment back
    EXPECT_TRUE(eng::Log::Has("think: True"));
    Release();
    Think();
    Wait(1.0);
    EXPECT_TRUE(page().Entries().empty());  // the stopped turn never plays
    EXPECT_TRUE(At("e2")->image->raycastTarget);
}

TEST_F(Turns, TakeBackDuringThePauseCancelsTheComputersTurnAndHintIsRefusedThen) {
    board().StartNewGame(3, true, 1, 1, true);
    Play("e2", "e4");
    Wait(0.1);
    board().GetHint();  // the computer's turn: no hint
    EXPECT_FALSE(board().HintThinking());
    board().ClickUndo();
    EXPECT_FALSE(board().ComputerTurnPending());
    Wait(1.0);
    EXPECT_TRUE(page().Entries().empty());
    EXPECT_TRUE(chess().Turn);
    EXPECT_FALSE(ai().thinking);
}

// A bar button that can do nothing now is disabled: a tap on it reaches no
// handler (so no pressed look either) and it is drawn in the disabled colour.
TEST_F(Turns, TakeBackAndHintAreDisabledWhileTheyCanDoNothing) {
    eng::Node* undo = engine().Root().FindDeep("GamePageMng/ClickUndo");
    eng::Node* hint = engine().Root().FindDeep("GamePageMng/ClickHint");
    ASSERT_TRUE(undo && hint);
    auto enabled = [&](eng::Node* b) {
        const bool tappable = engine().ButtonAt(b->Position()) == b->button();
        EXPECT_EQ(tappable, b->button()->interactable);
        EXPECT_EQ(b->Find("Caption")->text()->color == UiKit::Locked(), !tappable);
        return tappable;
    };
    board().StartNewGame(3, true, 1, 1, true);
    engine().Step();
    EXPECT_FALSE(enabled(undo));  // nothing to take back at the start
    EXPECT_TRUE(enabled(hint));
    const int sounds = AudioMng::Instance().PlayedCount();
    engine().Tap(undo->Position());
    engine().Step();
    EXPECT_EQ(AudioMng::Instance().PlayedCount(), sounds);
    HoldSearch();
    Play("e2", "e4");
    EXPECT_FALSE(enabled(hint));  // the computer's pause
    ASSERT_TRUE(UntilThinking());
    engine().Step();
    EXPECT_FALSE(enabled(hint));  // a hint is refused while the computer thinks
    EXPECT_TRUE(enabled(undo));   // the player's move can be taken back
    Release();
    Think();
    engine().Step();
    EXPECT_TRUE(enabled(hint));
    EXPECT_TRUE(enabled(undo));
    engine().Tap(undo->Position());
    engine().Step();
    EXPECT_EQ(chess().GenerateFEN(), ChessMng::DefaultPos);
    EXPECT_FALSE(enabled(undo));
    // A finished game: the hint has nothing to do, the take-back resumes play.
    board().StartCustomizedGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    Play("a1", "a8");
    engine().Step();
    EXPECT_FALSE(enabled(hint));
    EXPECT_TRUE(enabled(undo));
}

TEST_F(Turns, HintMarksTwoSquaresAndLeavesTheTargetsEmpty) {
    board().StartNewGame(3, true, 1, 1, false);
    Tap("g1");
    HoldSearch();
    board().GetHint();
    EXPECT_TRUE(board().HintThinking());
    ASSERT_TRUE(UntilThinking());
    EXPECT_FALSE(At("e2")->canvasG->blocksRaycasts);  // no touches while it searches
    board().GetHint();  // never two searches
    engine().Step();
    EXPECT_TRUE(board().HintThinking());
    Release();
    Think();
    ASSERT_TRUE(board().HintSquares());
    EXPECT_TRUE(board().MoveDic().empty());
    EXPECT_EQ(board().SelectPiece(), nullptr);
    EXPECT_TRUE(At("e2")->canvasG->blocksRaycasts);
    int from = Helper::Index128ToUIBoard(board().HintSquares()->first);
    EXPECT_FALSE(board().Cell(from)->image()->raycastTarget);
    EXPECT_GT(board().Cell(from)->image()->color.a, 0.5f);
}

TEST_F(Turns, ClockRunningOutDuringTheSearchEndsTheGameWithoutAComputerMove) {
    board().StartNewGame(5, true, 2, 1, true);
    HoldSearch();
    Play("e2", "e4");
    ASSERT_TRUE(UntilThinking());
    data().Timer2 = 0.001f;
    engine().Step();
    EXPECT_EQ(data().GameState, GameState::GameEnd);
    EXPECT_FALSE(ai().thinking);
    Wait(2.0);
    EXPECT_EQ(page().Entries().size(), 1u);
    EXPECT_EQ(chess().GenerateFEN(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(board().SceneNodes().TimerUI2->text()->text, "00 : 00");
    // The computer's clock ran out: the player's win is counted.
    EXPECT_EQ(PlayerData::Instance().P1LvGameWon[4], 1);
}

TEST_F(Turns, PauseAtTheStartIsNotResumableAndUncountsTheGame) {
    board().StartNewGame(2, true, 1, 1, true);
    EXPECT_EQ(PlayerData::Instance().P1LvTotalGame[1], 1);
    engine().SendPause(true);
    engine().Step();
    EXPECT_FALSE(data().CanRestore);
    EXPECT_EQ(PlayerData::Instance().P1LvTotalGame[1], 0);
    EXPECT_EQ(data().GameState, GameState::GameStart);
    engine().SendPause(false);
    EXPECT_EQ(data().GameState, GameState::Playing);
    // The game goes on, so it is counted again, and its result counts too.
    EXPECT_EQ(PlayerData::Instance().P1LvTotalGame[1], 1);
}

TEST_F(Turns, GameFromTheClipboardIsNeverTakenOffTheTwoPlayerCount) {
    board().StartNewGame(1, true, 1, 1, false);
    EXPECT_EQ(PlayerData::Instance().Player2TotalGame, 1);
    board().StartCustomizedGame(ChessMng::DefaultPos);  // counts nothing
    engine().SendPause(true);
    engine().Step();
    EXPECT_EQ(PlayerData::Instance().Player2TotalGame, 1);
    engine().SendPause(false);
    EXPECT_EQ(PlayerData::Instance().Player2TotalGame, 1);
}

TEST_F(Turns, SavedGameComesBackInANewProcess) {
    board().StartNewGame(3, true, 2, 1, true);
    Play("e2", "e4");
    Think();
    Play("d2", "d4");
    Think();
    ASSERT_EQ(page().Entries().size(), 4u);
    std::string fen = chess().GenerateFEN();
    std::vector<std::string> texts;
    for (auto* row : page().Entries()) texts.push_back(row->text);
    float t1 = data().Timer1, t2 = data().Timer2;
    engine().SendPause(true);
    engine().Step();
    ASSERT_TRUE(data().CanRestore);

    Restart();
    ASSERT_TRUE(data().CanRestore);
    ASSERT_TRUE(board().LoadGame());
    EXPECT_EQ(chess().GenerateFEN(), fen);
    ASSERT_EQ(page().Entries().size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(page().Entries()[i]->text, texts[i]);
    EXPECT_EQ(page().Entries()[2]->moveIndexText, "2");
    EXPECT_NEAR(data().Timer1, t1, 0.02f);
    EXPECT_NEAR(data().Timer2, t2, 0.02f);
    EXPECT_TRUE(chess().Turn);
    EXPECT_FALSE(data().CanRestore);
    EXPECT_EQ(data().GameState, GameState::Playing);
    EXPECT_TRUE(At("a2")->image->raycastTarget);
}

TEST_F(Turns, ResumedGameEndingInCheckKeepsEveryPieceOfItsLog) {
    // Writing the restored log looks for check on the engine, which makes and
    // takes back moves on the undo records the log is written from.
    board().StartNewGame(3, true, 1, 1, false);
    Play("e2", "e4");
    Play("f7", "f6");
    Play("d1", "h5");
    engine().SendPause(true);
    engine().Step();
    Restart();
    ASSERT_TRUE(board().LoadGame());
    ASSERT_EQ(page().Entries().size(), 3u);
    EXPECT_EQ(page().Entries()[0]->piece, 'p');
    EXPECT_EQ(page().Entries()[1]->piece, 'p');
    EXPECT_EQ(page().Entries()[2]->piece, 'q');
    EXPECT_EQ(LogText(2), "d1-h5+");
}

TEST_F(Turns, SavedGameThatDoesNotHoldTogetherIsRefusedNotPlayed) {
    board().StartNewGame(3, true, 1, 1, false);
    Play("e2", "e4");
    Play("e7", "e5");
    engine().SendPause(true);
    engine().Step();
    engine().SendPause(false);
    ASSERT_TRUE(data().CanRestore);
    data().HashRestore += 1;  // no longer the hash of the saved position

    EXPECT_FALSE(board().LoadGame());
    EXPECT_FALSE(data().CanRestore);
    EXPECT_EQ(data().GameState, GameState::GameStart);
    EXPECT_TRUE(page().Entries().empty());
}

TEST_F(Turns, PauseDuringTheSearchSavesTheBackupAndTheGameGoesOn) {
    board().StartNewGame(4, true, 2, 1, true);
    HoldSearch();
    Play("e2", "e4");
    ASSERT_TRUE(UntilThinking());
    engine().SendPause(true);
    EXPECT_FALSE(ai().thinking);  // stopped, and the position put back
    EXPECT_EQ(chess().GenerateFEN(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(*data().FenforRestore, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_TRUE(data().CanRestore);  // the player's move was saved before the search
    engine().SendPause(false);
    EXPECT_TRUE(board().ComputerTurnPending());  // the stopped turn starts again
    Release();
    Think();
    EXPECT_EQ(page().Entries().size(), 2u);
    EXPECT_TRUE(chess().Turn);
}

TEST_F(Turns, SaveFromTheGameMenuDuringTheSearchLetsTheComputerAnswer) {
    board().StartNewGame(4, true, 1, 1, true);
    HoldSearch();
    Play("e2", "e4");
    ASSERT_TRUE(UntilThinking());
    board().StartDataSave();
    EXPECT_EQ(*data().FenforRestore, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(chess().GenerateFEN(), *data().FenforRestore);
    EXPECT_TRUE(board().ComputerTurnPending());  // the stopped search starts again
    Release();
    Think();
    EXPECT_EQ(page().Entries().size(), 2u);
    EXPECT_TRUE(chess().Turn);
}

TEST_F(Turns, ThemeChangeDuringTheSearchReskinsTheLogFromTheSearchsCopy) {
    board().StartNewGame(4, true, 1, 1, true);
    HoldSearch();
    Play("g1", "f3");
    // The search has a black move made on the engine: the live history's
    // newest move is not the log's.
    ASSERT_TRUE(UntilThinking());
    page().ClickTheme();  // theme 2
    const auto& sprite = page().Entries()[0]->Piece1->sprite;
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name(), "2_wN@2x");
    EXPECT_EQ(At("f3")->SpriteName(), "2_wN@2x");
    Release();
    Think();
    EXPECT_EQ(page().Entries().size(), 2u);
}

TEST_F(Turns, ResumedGameInCheckShakesTheKing) {
    ASSERT_TRUE(board().StartCustomizedGame("4k3/8/8/8/8/8/4q3/4K3 w - - 0 1"));
    engine().SendPause(true);
    engine().Step();
    ASSERT_TRUE(data().CanRestore);  // a custom position is saved before its first move
    Restart();
    ASSERT_TRUE(board().LoadGame());
    eng::Node* king = board().Kings()[0]->mTransform;
    Wait(0.3);
    EXPECT_FLOAT_EQ(king->rotation, 0.0f);
    Wait(0.1);
    EXPECT_NE(king->rotation, 0.0f);
    EXPECT_LE(std::fabs(king->rotation), 3.01f);
}

TEST_F(Turns, ResumedTwoPlayerGameFacesTheSideToMove) {
    data().IsFlip = true;
    board().StartNewGame(3, true, 1, 1, false);
    Play("e2", "e4");
    engine().SendPause(true);
    engine().Step();
    Restart();
    ASSERT_TRUE(board().LoadGame());
    EXPECT_TRUE(board().IsColumnRotated());
    EXPECT_FLOAT_EQ(std::fmod(At("e8")->mTransform->WorldRotation() + 360.0f, 360.0f), 180.0f);
    EXPECT_TRUE(At("e7")->image->raycastTarget);
}

TEST_F(Turns, PuzzleSolvedByMateAndFailedAfterTheComputersAnswer) {
    // Mate in one: Re8 mates.
    const std::string fen = Helper::GetChallengeFEN(100);
    data().ChallengeID = 100;
    data().ChallengeMovecount = 1;
    board().StartChallengeGame(fen);
    ASSERT_TRUE(At("e1"));
    Play("e1", "e8");
    EXPECT_EQ(data().GameState, GameState::GameEnd);
    EXPECT_TRUE(PlayerData::Instance().ChallengeData.Get(100));
    // The result is stored at once, not only at the next pause or quit.
    EXPECT_NE(store_->GetString("PlayerData").find("100-1"), std::string::npos);
    // A first move that does not mate: the computer answers, then it fails.
    data().ChallengeID = 101;
    board().StartChallengeGame(fen);
    Play("e1", "e2");
    EXPECT_EQ(data().GameState, GameState::Playing);
    Think();
    EXPECT_EQ(data().GameState, GameState::GameEnd);
    EXPECT_TRUE(eng::Log::Has("game end: 2"));
    EXPECT_FALSE(PlayerData::Instance().ChallengeData.Get(101));
    EXPECT_GE(PlayerData::Instance().ChallengeTotalGame, 1);
}

TEST_F(Turns, PlayersClockRunningOutCountsALossOnly) {
    board().StartNewGame(3, true, 2, 1, true);
    data().Timer1 = 0.001f;
    engine().Step();
    EXPECT_EQ(data().GameState, GameState::GameEnd);
    EXPECT_EQ(PlayerData::Instance().P1LvGameWon[2], 0);
    EXPECT_EQ(PlayerData::Instance().P1LvTotalGame[2], 1);
    EXPECT_EQ(PlayerData::Instance().P1LvGameDrawn[2], 0);
}

TEST_F(Turns, SearchThatFailsStillLetsTheComputerPlay) {
    // An error inside the search leaves no move: the position it started
    // from comes back and the computer plays the first legal move in search
    // order, so the game goes on instead of waiting at the computer's turn.
    ai().OnIteration = [](int, int, std::uint64_t, const Move*, int) { throw std::runtime_error("broken table"); };
    board().StartNewGame(4, true, 1, 1, true);
    Play("e2", "e4");
    Think();
    ai().OnIteration = nullptr;
    ASSERT_EQ(page().Entries().size(), 2u);
    EXPECT_TRUE(chess().Turn);
    EXPECT_EQ(chess().History.size(), 2u);
    EXPECT_EQ(chess().CurrentHash, chess().GetHashBoard());
    EXPECT_TRUE(eng::Log::Has("ChessAIMng search failed: broken table", true));
    EXPECT_TRUE(eng::Log::Has("the computer plays the first legal move", true));
    Play("d2", "d4");  // and the game goes on
    Think();
    EXPECT_EQ(page().Entries().size(), 4u);
}

}  // namespace
