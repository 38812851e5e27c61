#pragma once
// The set of screens of the game, as the game scene lays them over its page.
namespace eng {
class Node;
}
class PanelUIMng;
struct GamePageServices;

// Builds every screen under root and registers each with mng by its kind
// (the sliding MorePanel is built, handed mng, but not registered). The
// screens that start, save or review games ask page.game; the game menu and
// the game end screen start page.analysis; the game end screen and the
// puzzle trainer play their sounds on page.audio.
void BuildScreens(PanelUIMng& mng, eng::Node& root, const GamePageServices& page);
