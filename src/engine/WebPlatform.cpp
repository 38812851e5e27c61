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
#include "engine/Tween.h"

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
    // The files of the saved-data folder go to IndexedDB in one transaction
    // whose requests are all made here, before this returns: a save in the
    // page's last moments (pagehide) is not lost to a later turn of its event
    // loop that never comes. The entries are those the file system's own
    // IndexedDB mirror reads back when the page opens again.
    // clang-format off
    EM_ASM({
        const folder = Module.chessDataFolder;
        const db = folder && IDBFS.dbs[folder];
        const done = (err) => {
            if (err) console.error("chess: cannot write the saved data to IndexedDB: " + err);
            Module.chessSyncCount = (Module.chessSyncCount || 0) + 1;
        };
        if (!db) {
            FS.syncfs(false, done);
            return;
        }
        try {
            const tx = db.transaction(["FILE_DATA"], "readwrite");
            const store = tx.objectStore("FILE_DATA");
            const names = FS.readdir(folder).filter(n => n !== "." && n !== "..");
            for (const name of names) {
                const path = folder + "/" + name;
                const stat = FS.stat(path);
                if (!FS.isFile(stat.mode)) continue;
                store.put({"timestamp": stat.mtime, "mode": stat.mode, "contents": FS.readFile(path)}, path);
            }
            // A journal kept from an interrupted write would be rolled back
            // into the store on the next start.
            for (const suffix of ["-journal", "-wal", "-shm"])
                for (const name of names.filter(n => !n.endsWith(suffix)))
                    if (!names.includes(name + suffix)) store.delete(folder + "/" + name + suffix);
            tx.oncomplete = () => done(null);
            tx.onerror = () => done(tx.error);
            tx.onabort = () => done(tx.error || "aborted");
        } catch (e) {
            done(e);
        }
        // The browser drops IndexedDB writes begun while the page is being
        // left (pagehide on a reload or on closing the tab), so every file
        // is also copied, synchronously, to the page's local storage with the
        // moment of the save; the newer copy wins when the page opens again.
        try {
            for (const name of FS.readdir(folder)) {
                const path = folder + "/" + name;
                if (name === "." || name === ".." || !FS.isFile(FS.stat(path).mode)) continue;
                const key = "chess:" + path;
                const bytes = FS.readFile(path);
                let text = "";
                for (let i = 0; i < bytes.length; i += 8192)
                    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
                try {
                    localStorage.setItem(key, JSON.stringify({"stamp": Date.now(), "data": btoa(text)}));
                } catch (e) {
                    localStorage.removeItem(key);  // never leave an older copy that could win
                    console.warn("chess: no copy of the saved data in local storage: " + e);
                }
            }
        } catch (e) {
            console.warn("chess: no copy of the saved data in local storage: " + e);
        }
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
            // As the mirror names it: no trailing slash.
            Module.chessDataFolder = FS.lookupPath(folder, {follow_mount: false}).path;
        } catch (e) {
            console.error("chess: cannot mount the saved data folder: " + e);
        }
        FS.syncfs(true, (err) => {
            if (err) console.error("chess: cannot read the saved data from IndexedDB: " + err);
            // A copy in local storage at least as new as the file wins (the
            // last save before the page was left may not have reached
            // IndexedDB).
            try {
                const base = Module.chessDataFolder || folder;
                const prefix = "chess:" + base + "/";
                for (let i = 0; i < localStorage.length; ++i) {
                    const key = localStorage.key(i);
                    if (!key || !key.startsWith(prefix)) continue;
                    const path = key.slice(6);
                    const copy = JSON.parse(localStorage.getItem(key));
                    const file = FS.analyzePath(path);
                    const mtime = file.exists ? FS.stat(path).mtime.getTime() : -1;
                    if (!copy || typeof copy.stamp !== "number" || copy.stamp < mtime) continue;
                    const text = atob(copy.data);
                    const bytes = new Uint8Array(text.length);
                    for (let j = 0; j < text.length; ++j) bytes[j] = text.charCodeAt(j);
                    FS.writeFile(path, bytes);
                }
            } catch (e) {
                console.warn("chess: cannot read the copy of the saved data in local storage: " + e);
            }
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
        Module.chessAnimating = () => Module.ccall("chess_web_animating", "number", [], []) !== 0;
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
    // A failed write is logged by the store, which keeps the values and writes them at its next Save.
    (void)eng::KeyValueStore::Instance().Save();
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

// 1 while a tween that ends is still playing (a slide, a fade, a panel
// coming in): tests wait for 0 before a screenshot.
EMSCRIPTEN_KEEPALIVE int chess_web_animating() { return eng::TweenManager::Instance().AnyEndingPlaying() ? 1 : 0; }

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
