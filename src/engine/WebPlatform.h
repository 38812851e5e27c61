#pragma once
// The browser as a platform (WebAssembly builds only). The page drives the
// frames (one Engine::LoopStep per animation frame; nothing blocks), the
// page going hidden is the pause notice and showing again the resume
// notice, leaving it (pagehide) the quit notice; the saved data is a folder
// whose store file is kept in IndexedDB and local storage and written back
// after every Save, by one tab at a time. The page's side of all this is
// src/engine/web/platform.js. For tests the page's
// Module gets chessRun(line), chessDump(), chessLocate(name) and
// chessAnimating(), and chessReady turns true once the first frame is drawn.
#ifdef __EMSCRIPTEN__
#include <functional>
#include <memory>
#include <string>

namespace eng {

class Engine;
class KeyValueStore;

// Hands the engine's frames to the browser and returns at once.
int RunInBrowser(Engine& engine);

// Takes the saved data for this tab (while another tab has it the page says
// so and waits, or takes it over at the player's word), puts the better of
// its two copies into the folder, then calls then (from a later turn of the
// page's event loop).
void MountSavedData(const std::string& folder, std::function<void()> then);

// Makes the page canvas's WebGL context before SDL asks for one, with a
// drawing buffer that keeps its pixels between frames (a frame then draws
// again only what changed in it), opaque and without depth or stencil
// buffers. False when the browser made no such context (SDL then makes its
// own, and every changed frame is drawn whole).
bool PrepareKeptCanvas();

// A store whose Save() also writes its file to the page's two copies.
std::shared_ptr<KeyValueStore> SyncedToIndexedDb(std::shared_ptr<KeyValueStore> store);

}  // namespace eng
#endif
