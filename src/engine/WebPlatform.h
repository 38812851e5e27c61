#pragma once
// The browser as a platform (WebAssembly builds only). The page drives the
// frames (one Engine::LoopStep per animation frame; nothing blocks), the
// page going hidden is the pause notice and showing again the resume
// notice, leaving it (pagehide) the quit notice; the saved data is a folder
// kept in IndexedDB and written back after every Save. For tests the page's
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

// Mounts the folder on IndexedDB, reads what is kept there into it, then
// calls then (from a later turn of the page's event loop).
void MountSavedData(const std::string& folder, std::function<void()> then);

// A store whose Save() also writes the mounted folders back to IndexedDB.
std::shared_ptr<KeyValueStore> SyncedToIndexedDb(std::shared_ptr<KeyValueStore> store);

}  // namespace eng
#endif
