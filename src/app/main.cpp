// The chess game: the splash scene, then the game scene with its screens.
#include "app/GameSceneSetup.h"
#include "engine/Application.h"

int main(int argc, char** argv) { return eng::RunApplication(argc, argv, SetupApplication); }
