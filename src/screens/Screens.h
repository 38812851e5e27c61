#pragma once
// The set of screens of the game, as the game scene lays them over its page.
namespace eng {
class Node;
}
class GameActions;
class PanelUIMng;

// Builds every screen under root and registers each with mng by its kind
// (the sliding MorePanel is built, handed mng, but not registered). The
// screens that start, save or review games ask game.
void BuildScreens(PanelUIMng& mng, eng::Node& root, GameActions& game);
