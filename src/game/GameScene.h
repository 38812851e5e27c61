#pragma once
// The game page: its node tree (player strips, board, move log, the bottom bar
// of buttons) and the scene objects that run it (BoardUIMng, GamePageMng,
// AudioMng), plus the promotion chooser and the move history screens.
#include <functional>
#include <string>

#include "game/BoardUIMng.h"
#include "game/GameActions.h"

namespace eng {
class Engine;
class Node;
}  // namespace eng
class AnalysisView;
class AudioMng;
class ChessAIMng;
class LanguageService;
class PanelUIMng;

// What the game page hands the screens laid over it: its game actions, the
// analysis of its review and its sound player (either may be missing: the
// screens' tests build them over a stand-in of the page).
struct GamePageServices {
    GameActions& game;
    AnalysisView* analysis = nullptr;
    AudioMng* audio = nullptr;
};

// Lays the screens over the game page: builds them under root (the screens'
// layer) and registers them with panels, handing them what the page offers.
using ScreenSetBuilder = std::function<void(PanelUIMng& panels, eng::Node& root, const GamePageServices& page)>;

// Builds the game page under `parent` (normally the scene's canvas root) on
// the running application context; then, under `panelParent` (the layer of
// the screens), the screens of `screens` if given and the PromotionPanel and
// HistoryPanel above them, all registered with the PanelUIMng of that layer
// (made there when it has none), which the board and the page controllers
// are handed too. With no `panelParent` (the page alone) a "PanelCanvas"
// above the page is made for them. Answers the page's root node. Call once
// per scene.
eng::Node* AddGameScene(eng::Node* parent, eng::Node* panelParent, const ScreenSetBuilder& screens = {});

// Runs frames until the board has nothing in progress (the computer's turn,
// a hint, a take-back); ai is the computer player of the scene's context.
// The search runs on its own thread in real time while the frames run on the
// virtual clock: waiting for a running search before each frame keeps
// virtual time from racing past it, so the same moves and clocks come out
// however loaded the machine is. False, with the reason in error, while
// searches are held (ChessAIMng::HoldSearch) or when the board is still busy
// after 600 s of game time or 5 minutes of real time.
bool ThinkUntilIdle(eng::Engine& engine, ChessAIMng& ai, std::string& error);

// Name of the board picture of a theme (1..4) in the "ChessBoard" directory,
// "" when the assets have none.
std::string GameSceneBoardSpriteName(int theme);

// Re-colours what the page draws itself for a theme: the stand-in squares
// shown when a board picture is missing, and the coordinates (the board
// pictures have none), in the contrast colour of the square under each.
void GameSceneApplyTheme(const BoardUIMng::Nodes& nodes, int theme);
// Sets the page's own words (the bar's captions, the log's title, the side
// lines of a two-player game) in the language of now.
void GameSceneRefreshTexts(eng::Node* page, const LanguageService& lang);
