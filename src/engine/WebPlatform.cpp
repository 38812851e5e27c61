#include "engine/WebPlatform.h"

#include <emscripten.h>

#include <SDL.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Tween.h"

// The page's side (src/engine/web/platform.js). Texts handed back are the
// caller's to free.
extern "C" {
void chess_web_first_frame();
int chess_web_prepare_canvas();
void chess_web_install_page_hooks();
void chess_web_store_open(const char* folder, const char* file);
char* chess_web_store_write();
char* chess_web_store_aside();
}

namespace eng {
namespace {

// The store's file in the data folder (SqliteKeyValueStore names it so).
constexpr const char* kStoreFile = "store.sqlite";

Engine* g_engine = nullptr;
bool g_drewFirstFrame = false;
bool g_left = false;
std::function<void()> g_afterMount;

void BrowserFrame() {
    if (!g_engine || g_left) return;
    g_engine->LoopStep();
    if (!g_drewFirstFrame && g_engine->HasRenderer()) {
        g_drewFirstFrame = true;
        chess_web_first_frame();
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
    // The store's file goes to the page's two copies after every save. The
    // lasting copy (IndexedDB) is written after this returns: while its
    // writes fail, every save says why, and the outcome of a later write
    // reaches the listener (empty once one is written again).
    bool Save() override {
        if (!inner_->Save()) {
            lastError_ = inner_->LastError();
            return false;
        }
        lastError_.clear();
        if (char* why = chess_web_store_write()) {
            lastError_ = why;
            std::free(why);
        }
        return lastError_.empty();
    }
    std::string LastError() const override { return lastError_; }
    std::string SetAside() const override {
        std::string aside = inner_->SetAside();
        if (char* copies = chess_web_store_aside()) {
            aside = copies;
            std::free(copies);
        }
        return aside;
    }
    void OnLateResult(LateResult listener) override { LateListener() = std::move(listener); }

    static LateResult& LateListener() {
        static LateResult listener;
        return listener;
    }

private:
    std::shared_ptr<KeyValueStore> inner_;
    std::string lastError_;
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
    // This tab takes the saved data (waiting while another tab has it),
    // then the better of its two copies is put in the folder.
    chess_web_store_open(folder.c_str(), kStoreFile);
}

bool PrepareKeptCanvas() {
    const bool kept = chess_web_prepare_canvas() != 0;
    Log::Info(kept ? "the canvas keeps its pixels between frames: only what changes is drawn again"
                   : "the canvas does not keep its pixels: every changed frame is drawn whole");
    return kept;
}

int RunInBrowser(Engine& engine) {
    g_engine = &engine;
    chess_web_install_page_hooks();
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

// 1 when the file opens as a database and passes its quick check: a copy of
// the saved data that does not may never replace one that does.
EMSCRIPTEN_KEEPALIVE int chess_web_copy_opens(const char* path) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* check = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
         sqlite3_step(check) == SQLITE_ROW;
    if (ok) {
        const unsigned char* answer = sqlite3_column_text(check, 0);
        ok = answer && std::string(reinterpret_cast<const char*>(answer)) == "ok";
    }
    sqlite3_finalize(check);
    sqlite3_close(db);
    return ok ? 1 : 0;
}

// A write of the lasting copy ended: the reason it failed, or "" when one
// was written after failures. The listener hears it at the start of a frame.
EMSCRIPTEN_KEEPALIVE void chess_web_store_notice(const char* error) {
    std::string why = error ? error : "";
    eng::Device::QueueAnswer([why] {
        if (auto& listener = eng::SyncedStore::LateListener()) listener(why);
    });
}

// Another tab took the saved data over: this tab stops (the page says so).
EMSCRIPTEN_KEEPALIVE void chess_web_store_lost() {
    if (eng::g_left) return;
    eng::g_left = true;
    emscripten_cancel_main_loop();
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
