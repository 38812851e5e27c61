#pragma once
// The browser as a platform (WebAssembly builds only): the page drives the
// frames, its visibility is the pause notice, leaving it the quit notice;
// the saved data lives on IndexedDB; the clipboard, the language and links
// go through the browser's APIs.
#ifdef __EMSCRIPTEN__
namespace eng {

class Engine;

// Hands the frames to the browser (one LoopStep per animation frame) and
// does not return.
int RunInBrowser(Engine& engine);

}  // namespace eng
#endif
