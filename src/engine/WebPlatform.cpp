#include "engine/WebPlatform.h"

#include <emscripten.h>

#include <SDL.h>

#include <cstdio>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace eng {
namespace {

Engine* g_engine = nullptr;
bool g_drewFirstFrame = false;
bool g_left = false;
std::function<void()> g_afterMount;

void BrowserFrame() {
    if (!g_engine || g_left) return;
    g_engine->LoopStep();
    if (!g_drewFirstFrame && g_engine->HasRenderer()) {
        g_drewFirstFrame = true;
        // clang-format off
        EM_ASM({
            Module.chessReady = true;
            console.log("chess: first frame drawn");
            if (typeof Module.onChessReady === "function") Module.onChessReady();
        });
        // clang-format on
    }
}

void StartFramesOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    // 0 frames a second: the page's animation frames. The call returns, so
    // nothing above keeps a blocked stack.
    emscripten_set_main_loop(BrowserFrame, 0, 0);
}

void SyncToIndexedDb() {
    // One write at a time; a Save during a write asks for one more after it.
    // clang-format off
    EM_ASM({
        const sync = () => {
            Module.chessSyncing = true;
            Module.chessSyncAgain = false;
            FS.syncfs(false, (err) => {
                if (err) console.error("chess: cannot write the saved data to IndexedDB: " + err);
                Module.chessSyncing = false;
                Module.chessSyncCount = (Module.chessSyncCount || 0) + 1;
                if (Module.chessSyncAgain) sync();
            });
        };
        if (Module.chessSyncing) Module.chessSyncAgain = true;
        else sync();
    });
    // clang-format on
}

class SyncedStore : public KeyValueStore {
public:
    explicit SyncedStore(std::shared_ptr<KeyValueStore> inner) : inner_(std::move(inner)) {}
    std::string GetString(const std::string& key, const std::string& defaultValue) const override {
        return inner_->GetString(key, defaultValue);
    }
    void SetString(const std::string& key, const std::string& value) override { inner_->SetString(key, value); }
    int GetInt(const std::string& key, int defaultValue) const override { return inner_->GetInt(key, defaultValue); }
    void SetInt(const std::string& key, int value) override { inner_->SetInt(key, value); }
    bool HasKey(const std::string& key) const override { return inner_->HasKey(key); }
    void DeleteKey(const std::string& key) override { inner_->DeleteKey(key); }
    void DeleteAll() override { inner_->DeleteAll(); }
    bool Save() override {
        bool ok = inner_->Save();
        SyncToIndexedDb();
        return ok;
    }

private:
    std::shared_ptr<KeyValueStore> inner_;
};

std::string& Answer() {
    static std::string answer;
    return answer;
}

}  // namespace

std::shared_ptr<KeyValueStore> SyncedToIndexedDb(std::shared_ptr<KeyValueStore> store) {
    return std::make_shared<SyncedStore>(std::move(store));
}

void MountSavedData(const std::string& folder, std::function<void()> then) {
    g_afterMount = std::move(then);
    // The frames start now (drawing nothing yet): they keep the program
    // running while IndexedDB answers.
    StartFramesOnce();
    // clang-format off
    EM_ASM({
        const folder = UTF8ToString($0);
        try {
            FS.mkdirTree(folder);
            FS.mount(IDBFS, {}, folder);
        } catch (e) {
            console.error("chess: cannot mount the saved data folder: " + e);
        }
        FS.syncfs(true, (err) => {
            if (err) console.error("chess: cannot read the saved data from IndexedDB: " + err);
            Module.ccall("chess_web_mounted", null, [], []);
        });
    }, folder.c_str());
    // clang-format on
}

int RunInBrowser(Engine& engine) {
    g_engine = &engine;
    // clang-format off
    EM_ASM({
        document.addEventListener("visibilitychange", () => {
            Module.ccall("chess_web_visibility", null, ["number"], [document.hidden ? 1 : 0]);
        });
        window.addEventListener("pagehide", () => Module.ccall("chess_web_pagehide", null, [], []));
        // A page brought back from the back-forward cache has had its quit
        // notice: start it afresh (the saved game is offered).
        window.addEventListener("pageshow", (e) => { if (e.persisted) location.reload(); });
        // No long-press menu on the canvas.
        if (Module.canvas) Module.canvas.addEventListener("contextmenu", (e) => e.preventDefault());
        Module.chessRun = (line) => Module.ccall("chess_web_run_line", "string", ["string"], [String(line)]);
        Module.chessDump = () => Module.ccall("chess_web_dump", "string", [], []);
        Module.chessLocate = (what) => JSON.parse(Module.ccall("chess_web_locate", "string", ["string"], [String(what)]));
    });
    // clang-format on
    Log::Info("the page runs the frames");
    StartFramesOnce();
    return 0;
}

}  // namespace eng

using eng::g_engine;

extern "C" {

EMSCRIPTEN_KEEPALIVE void chess_web_mounted() {
    auto then = std::move(eng::g_afterMount);
    eng::g_afterMount = nullptr;
    if (then) then();
}

EMSCRIPTEN_KEEPALIVE void chess_web_visibility(int hidden) {
    if (g_engine && !eng::g_left) g_engine->SendPause(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void chess_web_pagehide() {
    if (!g_engine || eng::g_left) return;
    // The quit notices save the game; the store's Save writes it to
    // IndexedDB while the page is still there.
    g_engine->RequestQuit();
    eng::KeyValueStore::Instance().Save();
    eng::g_left = true;
    emscripten_cancel_main_loop();
}

// Runs one script line now; "" when done, else the reason.
EMSCRIPTEN_KEEPALIVE const char* chess_web_run_line(const char* line) {
    std::string& answer = eng::Answer();
    answer.clear();
    if (!g_engine) {
        answer = "the game has not started yet";
        return answer.c_str();
    }
    std::string error;
    bool quit = false;
    if (!eng::ScriptRunner::RunLine(*g_engine, line ? line : "", error, &quit)) answer = error.empty() ? "failed" : error;
    return answer.c_str();
}

// The dump object as JSON text.
EMSCRIPTEN_KEEPALIVE const char* chess_web_dump() {
    std::string& answer = eng::Answer();
    answer = g_engine ? eng::ScriptRunner::Dump(*g_engine).dump() : "null";
    return answer.c_str();
}

// "[x, y]" in CSS pixels from the canvas's top-left corner, or "null".
EMSCRIPTEN_KEEPALIVE const char* chess_web_locate(const char* what) {
    std::string& answer = eng::Answer();
    answer = "null";
    eng::Vec2 canvas;
    if (!g_engine || !g_engine->renderer() || !g_engine->window() ||
        !eng::ScriptRunner::Locate(*g_engine, what ? what : "", &canvas))
        return answer.c_str();
    eng::Vec2 px = g_engine->renderer()->CanvasToPixel(canvas);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(g_engine->window(), &ww, &wh);
    float sx = static_cast<float>(ww) / static_cast<float>(std::max(1, g_engine->renderer()->OutputWidth()));
    float sy = static_cast<float>(wh) / static_cast<float>(std::max(1, g_engine->renderer()->OutputHeight()));
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.1f, %.1f]", static_cast<double>(px.x * sx), static_cast<double>(px.y * sy));
    answer = buf;
    return answer.c_str();
}

}  // extern "C"
