#pragma once
// A demonstration scene of the platform layer: texts in Latin and Chinese,
// an image with an endless back-and-forth rotation, a button that counts
// its taps, a piece to drag onto a target, and a scrolled list.
#include "engine/Engine.h"

namespace demo {

// Builds the scene under root. extraRows adds rows to the scrolled list
// (the benchmark uses it for a scene of a few hundred nodes).
void BuildDemoScene(eng::Engine& engine, eng::Node& root, int extraRows = 0);

}  // namespace demo
