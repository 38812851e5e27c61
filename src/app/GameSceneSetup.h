#pragma once
// The scenes of the game and what the headless runner learns of the screens.
class AppContext;
namespace eng {
class Engine;
class Node;
}

// The splash scene "Splash": logo, fade and SplashManager, which loads "Game".
void BuildSplashScene(eng::Engine& engine, eng::Node& root);
// The game scene "Game" on context: the game page (board, strips, log,
// buttons), the screens over it, the sound player and the advertising pacer.
void BuildGameScene(AppContext& context, eng::Engine& engine, eng::Node& root);
// Makes the application context on the store in use (kept by engine until it
// ends), registers both scenes, the language provider and the dump keys
// `scene`, `panels` and `result`; then starts with the splash. A caller of
// BuildGameScene alone hands it a context of its own.
void SetupApplication(eng::Engine& engine);
