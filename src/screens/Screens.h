#pragma once
// The set of screens of the game, as the screen manager builds it.
namespace eng {
class Node;
}
class PanelUIMng;

// Builds every screen under root and registers each with mng by its kind
// (the sliding MorePanel is built but not registered).
void BuildScreens(PanelUIMng& mng, eng::Node& root);
// Makes BuildScreens the screen set of every PanelUIMng that wakes from now on.
void InstallScreens();
