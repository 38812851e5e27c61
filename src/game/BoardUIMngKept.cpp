// BoardUIMng: a game kept in My games opened in the review, and sharing the
// game under review.
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Node.h"
#include "game/BoardUIMng.h"
#include "game/GamePageMng.h"
#include "game/MyGameRecord.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelType.h"
#include "panelcore/PanelUIMng.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"

bool BoardUIMng::ReviewKeptGame(const MyGame& game) {
    const std::vector<Move> moves = MyGameMoves(game);
    if (moves.size() != game.moves.size()) return false;
    Init();
    // A game in play was saved by the menu that led here; its pending move
    // save goes first, and no search may go on over the review.
    saves_.FlushMoveSave();
    turns_.StopSearchNow();
    turns_.CancelTurnTasks();
    StopReview();
    // Over for the review's time, so nothing is played, counted or saved as a
    // snapshot; CanRestore and the settings stay as they were, so the saved
    // game is still offered on the home screen.
    Data().GameState = GameState::GameEnd;
    Page().DeleteAllLog();
    if (!chessMng->GameStart(game.startFen)) return false;
    for (const Move& m : moves) {
        chessMng->ExecuteMove(m, false);
        ShowGameLog(m);
    }
    // The strips name the kept game's sides, not the settings'.
    const std::string player = UiText("Play.Player", "Player");
    const std::string com = UiText("Play.COM", "Computer");
    std::string white = player, black = com;
    if (game.opponent == MyGame::Opponent::TwoPlayers) {
        white = player + " 1";
        black = player + " 2";
    } else if (!game.playerWhite) {
        std::swap(white, black);
    }
    keptGame_ = game;  // before the strips are laid out: a kept game's strips are not turned
    InitGameInfo();
    SetText(nodes_.Player1, white);
    SetText(nodes_.Player2, black);
    if (nodes_.PvETransform) nodes_.PvETransform->SetActive(false);
    if (nodes_.PvPTransform) nodes_.PvPTransform->SetActive(true);
    std::string clock = MyGameClockText(game);
    if (clock.empty()) clock = "——";
    SetText(nodes_.TimerUI1, clock);
    SetText(nodes_.TimerUI2, clock);
    BoardRotate(game.opponent != MyGame::Opponent::TwoPlayers && !game.playerWhite);
    if (!review_.Begin(game.startFen, moves)) {
        keptGame_.reset();
        return false;
    }
    EnterReview();
    eng::Log::Info("my games: a kept game opened in the review");
    return true;
}

void BoardUIMng::ClickReviewShare() {
    std::optional<MyGame> game = keptGame_ ? keptGame_ : session_.RecordedGame();
    if (!game) {
        if (!review_.Active()) return;
        // A review whose game was not kept (a puzzle's solution): as it stands.
        game = MyGameOf(*chessMng, Data(), GameEndInfo::Win, 0);
    }
    Panels().Show(PanelType::SharePanel, *game);
}

void BoardUIMng::ClickReviewMyGames() {
    StopReview();
    Panels().Show(PanelType::HomePanel, {});
    Panels().Show(PanelType::MyGamesPanel, {});
}
