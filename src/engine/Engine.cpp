/*
 * Owns the node trees, window, renderer and tweens, and advances them one frame at a time in Step:
 * input, scene objects, tasks, tweens, deferred deletion, then a scene change and drawing. Work
 * that would pull objects from under a running loop is postponed: scenes wait in pendingScene_,
 * nodes in destroyQueue_, and removed scene objects leave null entries. RunFor repeats Step and
 * sleeps for as long as SecondsToNextFrame allows. For drawing, Layout places the nodes, Describe
 * turns them into a list of items, and that list is compared with the one drawn last.
 */
#include "engine/Engine.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/Device.h"
#include "engine/FontSet.h"
#include "engine/Invariant.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/WebPlatform.h"

namespace eng {
namespace {
// Not owned. The newest engine sets it, and an engine clears it on its way out only if it still
// points to that engine.
Engine* g_current = nullptr;
enum PointerKind { kDown, kMove, kUp };
// The longest the window's loop sleeps with nothing due; a frame then runs
// anyway (it costs next to nothing when nothing changed).
constexpr double kMaxIdleWait = 1.0;
// Means "no time set". Being finite, it goes through the subtractions and minimums below like an
// ordinary time.
constexpr double kNever = 1e18;
// Seconds a picture stays in memory after it was last shown.
constexpr double kKeepUnshownPictures = 2.0;
#ifdef __EMSCRIPTEN__
// In the browser the page's animation frames pace the loop. Without vsync,
// SDL would switch the page's main loop to back-to-back timeouts: frames as
// fast as the page can run them (a phone's battery), out of step with the
// display.
constexpr bool kDisplayPacesFrames = true;
#else
constexpr bool kDisplayPacesFrames = false;
#endif

// Linux without a graphics card driver: OpenGL would be Mesa's software
// rasteriser, which costs far more CPU and memory (tens of MB and a thread
// per core) than SDL's own software renderer for a 2D screen like this.
bool NoGraphicsCard() {
#if defined(__linux__) && !defined(__ANDROID__)
    // The overloads with an error code report failure instead of throwing. A /dev/dri that exists
    // but is empty counts as no card.
    std::error_code ec;
    bool dri = std::filesystem::exists("/dev/dri", ec) && !std::filesystem::is_empty("/dev/dri", ec);
    bool nvidia = std::filesystem::exists("/dev/nvidia0", ec);
    return !dri && !nvidia;
#else
    return false;
#endif
}

// The part of each display a window may take (without task bars and docks).
std::vector<WindowPlace> UsableDisplays() {
    // A display whose usable part is unknown counts with its full bounds, and one that reports
    // neither is left out. SDL's negative count on failure gives an empty list.
    std::vector<WindowPlace> displays;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            displays.push_back({r.x, r.y, r.w, r.h});
    }
    return displays;
}

std::unique_ptr<Node> MakeRoot(const char* name) {
    // The size set here is a starting value; Layout replaces it with the renderer's canvas height
    // before nodes are drawn.
    auto root = std::make_unique<Node>(name);
    root->anchorMin = root->anchorMax = {0, 0};
    root->pivot = {0, 0};
    root->anchoredPosition = {0, 0};
    root->sizeDelta = {Engine::kCanvasWidth, Engine::kCanvasHeight};
    return root;
}
}  // namespace

// The two item lists trade places after a drawn frame, so both keep their memory and Describe
// clears the older one.
struct Engine::FrameRecord {
    std::vector<Renderer::Item> items;   // this frame's
    std::vector<Renderer::Item> drawn;   // the frame drawn last
    std::vector<SDL_Rect> dirty;
};

// Failures are logged but do not stop construction: without a window or renderer the engine still
// runs frames, and drawing is skipped where renderer_ is null. Tweens and fonts are installed
// before the roots are made.
Engine::Engine(EngineOptions options) : options_(std::move(options)), frames_(std::make_unique<FrameRecord>()) {
    if (g_current) Log::Warning("a second engine replaces the running one");
    g_current = this;
    TweenManager::Install(&tweens_);
    fonts_ = std::make_unique<FontSet>();
    FontSet::Install(fonts_.get());
    Time::Reset();
    sceneRoot_ = MakeRoot("Scene");
    persistentRoot_ = MakeRoot("DontDestroyOnLoad");
    vsync_ = options_.vsync || kDisplayPacesFrames;
    if (options_.window) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("cannot start video: ") + SDL_GetError());
        } else {
            // Remembered apart from window_, because the subsystems must be shut down even when
            // the window could not be opened.
            sdlVideo_ = true;
            Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
            if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
            int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
            if (options_.place) {
                // The fitted size replaces the options' size too, so the window and the size given
                // to Device below agree.
                if (auto fitted = FitWindowPlace(*options_.place, UsableDisplays())) {
                    x = fitted->x;
                    y = fitted->y;
                    options_.width = fitted->w;
                    options_.height = fitted->h;
                } else {
                    Log::Info("the window's kept place " + FormatWindowPlace(*options_.place) +
                              " lies off every display: it opens centred");
                }
            }
            window_ = SDL_CreateWindow(options_.title.c_str(), x, y, options_.width, options_.height, flags);
            if (!window_) Log::Error(std::string("cannot open the window: ") + SDL_GetError());
        }
        if (window_) {
            Uint32 rflags = SDL_RENDERER_ACCELERATED | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
            SDL_Renderer* r = nullptr;
            // A render driver named through SDL's hint is respected, and the check for a graphics
            // card is then skipped.
            bool software = !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && NoGraphicsCard();
            bool keptCanvas = false;
            if (software) {
                // The window's pixels go straight to the screen, not through OpenGL.
                SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
                Log::Info("no graphics card: the window is drawn by the software renderer");
            } else {
#ifdef __EMSCRIPTEN__
                keptCanvas = PrepareKeptCanvas();
#endif
                r = SDL_CreateRenderer(window_, -1, rflags);
            }
            // Reached in two ways with r still null: software was chosen above, or the accelerated
            // renderer could not be made.
            if (!r) r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            if (r) {
                renderer_ = std::make_unique<Renderer>(r);
                renderer_->SetKeepsPixels(keptCanvas);
                int w = 0, h = 0;
                // On a high-density display the output has more pixels than the window has units.
                // The renderer needs the pixels, while Device is given the window's size.
                SDL_GetRendererOutputSize(r, &w, &h);
                renderer_->SetOutputSize(w, h);
            } else {
                Log::Error(std::string("cannot make a renderer: ") + SDL_GetError());
            }
            Device::SetScreenSize(options_.width, options_.height);
            Device::UseSystemClipboard(true);
        }
    } else if (options_.render) {
        // The software renderer draws straight into this surface, so the surface has to outlive
        // renderer_; the destructor frees them in that order.
        offscreen_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = offscreen_ ? SDL_CreateSoftwareRenderer(offscreen_) : nullptr;
        if (r) {
            renderer_ = std::make_unique<Renderer>(r);
            renderer_->SetOutputSize(options_.width, options_.height);
        } else {
            Log::Error(std::string("cannot make the offscreen renderer: ") + SDL_GetError());
        }
        Device::SetScreenSize(options_.width, options_.height);
    }
    // Taken last, so the time spent opening the window is not counted in the first frame.
    lastCounter_ = SDL_GetPerformanceCounter();
}

// Tears down users before what they use. Kept objects go from the newest to the oldest, so a later
// one may still rely on an earlier one. The comparisons with g_current and TweenManager::Current
// keep a replaced engine from uninstalling its successor's services.
Engine::~Engine() {
    // Scene objects first (their OnDestroy may still use the engine).
    sceneRoot_.reset();
    persistentRoot_.reset();
    tweens_.KillAll(false);
    if (TweenManager::Current() == &tweens_) TweenManager::Install(nullptr);
    while (!kept_.empty()) kept_.pop_back();
    // Must go while the window or surface it draws to still exists.
    renderer_.reset();
    if (g_current == this) FontSet::Install(nullptr);
    fonts_.reset();
    if (offscreen_) SDL_FreeSurface(offscreen_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlVideo_) {
        Device::UseSystemClipboard(false);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

// Gives nothing for a minimized, maximized or fullscreen window, whose bounds are not the ones to
// reopen a normal window with.
std::optional<WindowPlace> Engine::CurrentWindowPlace() const {
    if (!window_) return std::nullopt;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
        return std::nullopt;
    WindowPlace place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.w, &place.h);
    return place;
}

Engine& Engine::Instance() {
    if (!g_current) NoneInstalled("Engine");
    return *g_current;
}

// ---- scenes

void Engine::DontDestroyOnLoad(Node* node) {
    // A node without a parent is left alone, which covers the roots themselves. One already under
    // the persistent root keeps its place there.
    if (!node || !node->parent() || persistentRoot_->IsAncestorOf(node)) return;
    node->SetParent(persistentRoot_.get(), true);
}

// A shared_ptr<void> remembers how to delete the original type, so objects of unrelated types can
// share this list.
void Engine::KeepUntilEnd(std::shared_ptr<void> object) {
    if (object) kept_.push_back(std::move(object));
}

// Registering a name again replaces its builder.
void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

bool Engine::HasScene(const std::string& name) const { return scenes_.count(name) != 0; }

// True means accepted, not necessarily built. Outside a frame the scene is built before this
// returns; inside one the name waits for the end of Step, and of several calls in one frame the
// last wins.
bool Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("no scene named " + name);
        return false;
    }
    if (inFrame_)
        pendingScene_ = name;  // the scene objects running now finish their frame first
    else
        ReplaceScene(name);
    return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("no scene named " + name);
        return nullptr;
    }
    // There is room for one pending load, so a later call takes the place of an earlier one.
    pendingLoad_ = std::make_shared<AsyncOperation>();
    pendingLoad_->name_ = name;
    return pendingLoad_;
}

void Engine::ReplaceScene(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    // The old scene is destroyed before the new one is built, so the two do not exist side by
    // side. Nodes under the persistent root are untouched.
    sceneRoot_.reset();
    sceneRoot_ = MakeRoot("Scene");
    sceneName_ = name;
    // Runs a copy, because a builder receives the engine and could register this same name again,
    // replacing the stored function while it runs.
    auto builder = it->second;
    builder(*this, *sceneRoot_);
}

void Engine::ActivatePendingScene() {
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        // A moved-from string may still hold text, and leftover text would load the scene again
        // after the next frame.
        pendingScene_.clear();
        ReplaceScene(name);
    }
    if (pendingLoad_) {
        auto op = pendingLoad_;
        ++op->framesLoading_;
        // Progress is counted in frames: 0.3, 0.6, then 0.9 on the third, where it stays until
        // allowSceneActivation is set. It becomes 1 once the scene has been built.
        op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading_));
        if (op->progress_ >= 0.9f && op->allowSceneActivation) {
            // Cleared before the builder runs, so a load the builder itself requests is not wiped
            // out. The local op keeps the operation alive meanwhile.
            pendingLoad_.reset();
            ReplaceScene(op->name_);
            op->progress_ = 1;
            op->done_ = true;
        }
    }
}

// ---- scene objects

void Engine::OnSceneObjectAdded(SceneObject* obj) { objects_.push_back(obj); }

// Leaves a null instead of erasing, since a loop over objects_ may be running and erasing would
// shift its indexes. Step removes the nulls later in the frame, when removedObjects_ says there
// are some.
void Engine::OnSceneObjectRemoved(SceneObject* obj) {
    for (auto& o : objects_)
        if (o == obj) {
            o = nullptr;
            ++removedObjects_;
        }
}

bool Engine::Runs(const Node* node) const {
    // Active up to one of the engine's roots; templates kept outside the
    // scene do not run.
    const Node* top = node;
    for (const Node* n = node; n; n = n->parent_) {
        if (!n->active_ || n->destroyPending_) return false;
        top = n;
    }
    return top == sceneRoot_.get() || top == persistentRoot_.get();
}

void Engine::RunSceneObjects() {
    // The count is fixed beforehand, so objects added during the loop get their first Start in a
    // later frame. Indexes are used because an addition may move the vector's storage.
    std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        SceneObject* obj = objects_[i];
        if (!obj || !obj->node_ || !Runs(obj->node_)) continue;
        if (!obj->started_) {
            obj->started_ = true;
            obj->Start();
            // Start may have removed this very object. Its slot is then null, and the slot is
            // tested before obj is touched again.
            if (!objects_[i] || !Runs(obj->node_)) continue;
        }
        obj->Update();
    }
}

// Unlike RunSceneObjects this does not ask Runs, so ResumeTasks is also called on objects whose
// node is inactive.
void Engine::RunTasks() {
    std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (SceneObject* obj = objects_[i]) obj->ResumeTasks();
}

void Engine::OnNodeDestroyed(Node* node) {
    // Deleted with a scene or a parent before its own removal came.
    if (node->destroyPending_) std::erase(destroyQueue_, node);
    pointer_.Forget(node);
}

void Engine::QueueDestroy(Node* node) { destroyQueue_.push_back(node); }

void Engine::FlushDestroyed() {
    // Destructors may queue more nodes. These land in the emptied queue and are taken by another
    // round, so the queue is empty on return.
    while (!destroyQueue_.empty()) {
        std::vector<Node*> batch;
        batch.swap(destroyQueue_);
        // Only the topmost pending nodes: their subtrees go with them.
        std::vector<Node*> roots;
        for (Node* n : batch) {
            bool ancestorPending = false;
            for (Node* p = n->parent(); p; p = p->parent())
                if (p->destroyPending_) ancestorPending = true;
            // Deleting a node deletes its subtree, so each must be deleted once. If A, its child B
            // and A again are queued, roots holds a single A and B goes with it.
            if (!ancestorPending && std::find(roots.begin(), roots.end(), n) == roots.end()) roots.push_back(n);
        }
        // Detaching first takes the node out of its parent's children and hands over ownership,
        // which release passes on to delete.
        for (Node* n : roots) delete n->DetachFromParent().release();
    }
}

// ---- frames

void Engine::AdvanceClock(double realDelta) {
    Time::frameCount += 1;
    Time::unscaledDeltaTime = static_cast<float>(realDelta);
    // A negative time scale counts as 0, so game time can stop but not run backwards. At scale 0.5
    // a frame of 0.02 s adds 0.01 s of game time.
    double scaled = realDelta * std::max(0.0f, Time::timeScale);
    Time::deltaTime = static_cast<float>(scaled);
    // The sums are kept in double and the floats are copies of them. Near 100000 s a float moves
    // in steps of about 0.008 s, so adding small deltas to it would drift.
    Time::unscaledTimeExact += realDelta;
    Time::timeExact += scaled;
    Time::unscaledTime = static_cast<float>(Time::unscaledTimeExact);
    Time::time = static_cast<float>(Time::timeExact);
}

// One frame. The input comes first so that objects see it in the same frame, deletion follows
// everything that walks the nodes, and the scene changes once inFrame_ is off again.
void Engine::Step() {
    if (window_) PumpSdlEvents();
    CHESS_INVARIANT(!inFrame_, "a frame never starts inside another");
    inFrame_ = true;
    backThisFrame_ = false;
    keysThisFrame_ = 0;
    ++framesRun_;
    requestedFrameAt_ = kNever;  // whoever still needs a frame asks again during this one
    if (!paused_) {
        // The fixed step holds for runs without a window and for the virtual clock, which makes
        // their time independent of the machine's speed.
        double dt = fixedFrameTime_;
        if (window_ && !options_.virtualClock) {
            uint64_t now = SDL_GetPerformanceCounter();
            // With no sleep beforehand a stall of 2 s counts as 0.33 s. After a planned sleep of 1
            // s the limit is 1.33 s.
            dt = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
            lastCounter_ = now;
            // A long frame counts for at most a third of a second, but the
            // time the loop slept on purpose counts in full (a clock waits a
            // second between two changes of its text).
            dt = std::clamp(dt, 0.0, idleAllowance_ + 1.0 / 3.0);
        }
        // Holds for one frame only; otherwise a later stall would profit from a sleep long past.
        idleAllowance_ = 0;
        AdvanceClock(dt);
        // Worked out before any handler runs, so a change of the time scale during this frame
        // reaches the tweens in the next one, in step with Time::deltaTime.
        double scaledDt = dt * std::max(0.0f, Time::timeScale);
        // What arrived between frames is moved into this frame's values and the queue is emptied,
        // so a key press is seen during exactly one frame.
        backThisFrame_ = backQueued_;
        backQueued_ = false;
        keysThisFrame_ = std::exchange(keysQueued_, 0u);
        ProcessInput();
        Device::RunArrivedAnswers();  // e.g. the clipboard a tap asked the browser for
        RunSceneObjects();
        RunTasks();
        tweens_.Update(scaledDt, dt);
        pointer_.Glide(dt);
        FlushDestroyed();
        if (removedObjects_) {
            // Compacted here because the loops that index objects_ have finished for this frame.
            std::erase(objects_, nullptr);
            removedObjects_ = 0;
        }
    } else {
        // No frames reach the game while it is paused; the input is dropped.
        pointerQueue_.clear();
        backQueued_ = false;
        keysQueued_ = 0;
        // Keeps the clock's mark current, so the time spent paused is not counted in the first
        // frame after resuming.
        if (window_) lastCounter_ = SDL_GetPerformanceCounter();
    }
    inFrame_ = false;
    // Also runs while paused, so a scene requested before the pause is still put in place.
    ActivatePendingScene();
    // Offscreen frames are only drawn when a screenshot asks for one.
    if (renderer_ && window_) DrawChanged(true);
}

void Engine::StepFrames(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Step();
}

void Engine::AdvanceSeconds(double seconds) {
    // The small subtraction absorbs rounding: a quotient of 5.0000000001 gives 5 frames, while 5.2
    // still gives 6.
    int frames = static_cast<int>(std::ceil(seconds / fixedFrameTime_ - 1e-6));
    StepFrames(std::max(0, frames));
}

void Engine::SetTargetFrameRate(int fps) { targetFps_ = fps; }

void Engine::SetVSync(bool on) {
    vsync_ = on || kDisplayPacesFrames;
    if (renderer_ && window_) SDL_RenderSetVSync(renderer_->sdl(), vsync_ ? 1 : 0);
}

// Returns the seconds the caller should still wait to keep the target rate: at 60 frames a second,
// a step that took 5 ms leaves about 11.7 ms. Zero means no wait is asked for, because of a pause,
// no target rate, or vsync, where the display sets the pace.
double Engine::LoopStep() {
    uint64_t start = SDL_GetPerformanceCounter();
    Step();
    if (paused_ || targetFps_ <= 0 || vsync_) return 0;
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                   static_cast<double>(SDL_GetPerformanceFrequency());
    return std::max(0.0, 1.0 / targetFps_ - spent);
}

int Engine::Run() {
#ifdef __EMSCRIPTEN__
    // The page calls the frames; nothing may block it.
    return RunInBrowser(*this);
#else
    return RunFor(-1);
#endif
}

// Runs for the given time or until quitting; a negative time means no limit.
int Engine::RunFor(double seconds) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto since = [&](uint64_t t) { return static_cast<double>(SDL_GetPerformanceCounter() - t) / frequency; };
    // This loop keeps real time, also after frames on the virtual clock.
    bool virtualClock = std::exchange(options_.virtualClock, false);
    const uint64_t begin = SDL_GetPerformanceCounter();
    lastCounter_ = begin;
    auto left = [&] { return seconds < 0 ? kNever : seconds - since(begin); };
    while (!quitRequested_ && left() > 0) {
        uint64_t start = SDL_GetPerformanceCounter();
        unsigned long long drawn = framesDrawn_;
        double rest = LoopStep();
        if (paused_) {
            // A null event pointer makes SDL leave the event in its queue, where the next Step
            // finds it. Slices of at most 0.1 s keep the time limit checked.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp(left(), 0.0, 0.1) * 1000));
            continue;
        }
        // At most the target frame rate: with vsync a frame shown waited for
        // the display already, one not drawn did not ...
        if (vsync_ && framesDrawn_ == drawn) rest = std::max(0.0, 1.0 / 60 - since(start));
        // No wait may run past the end of the requested time.
        rest = std::min(rest, left());
        if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000));
        // ... and no frame at all until something is due or an event comes.
        double idle = std::min({SecondsToNextFrame(), kMaxIdleWait, left()}) - since(start);
        if (idle > 0.001) {
            // Tells the next Step how much of its long delta was intended, so its clamp lets the
            // sleep through.
            idleAllowance_ = idle;
            // Rounded up, because a wait cut to whole milliseconds would end just before the due
            // time and cause an extra frame with nothing to do.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(idle * 1000)));
        }
    }
    options_.virtualClock = virtualClock;
    return 0;
}

void Engine::RequestFrameIn(double seconds) {
    // The earliest request wins and a negative delay means at once. Step resets the request when a
    // frame begins, so a continuing need has to be asked for again in each frame.
    requestedFrameAt_ = std::min(requestedFrameAt_, Time::unscaledTimeExact + std::max(0.0, seconds));
}

// Zero means run a frame now. Any new kind of queued work must be added to this test, or it may
// wait up to kMaxIdleWait while the loop sleeps.
double Engine::SecondsToNextFrame() const {
    if (quitRequested_ || !pointerQueue_.empty() || backQueued_ || keysQueued_ || !pendingScene_.empty() || pendingLoad_ ||
        pointer_.Gliding() || !destroyQueue_.empty() || fullRedraw_)
        return 0;
    double due = std::max(0.0, requestedFrameAt_ - Time::unscaledTimeExact);
    due = std::min(due, tweens_.SecondsToNextChange());  // a sequence's pause waits
    if (due <= 0) return 0;
    for (SceneObject* obj : objects_) {
        if (!obj || !obj->node_) continue;
        // Having an Update does not by itself keep frames coming: an object that has started
        // counts only through its tasks, and otherwise has to call RequestFrameIn.
        if (!obj->started_ && Runs(obj->node_)) return 0;
        due = std::min(due, obj->SecondsToNextTask());
        if (due <= 0) return 0;
    }
    return due;
}

// ---- notices

void Engine::SendPause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Log::Info(paused ? "application paused" : "application resumed");
    // Handlers may add or remove objects, so the loop walks a copy. A removed object is still in
    // the copy, hence the search in objects_ before each call; objects added meanwhile get no
    // notice.
    std::vector<SceneObject*> snapshot = objects_;
    for (SceneObject* obj : snapshot)
        if (obj && std::find(objects_.begin(), objects_.end(), obj) != objects_.end()) obj->OnApplicationPause(paused);
}

void Engine::RequestQuit() {
    if (quitNoticesSent_) return;
    // Set before the notices go out, so a handler that asks to quit again returns at once instead
    // of starting a second round.
    quitNoticesSent_ = true;
    Log::Info("application quits");
    std::vector<SceneObject*> snapshot = objects_;
    for (SceneObject* obj : snapshot)
        if (obj && std::find(objects_.begin(), objects_.end(), obj) != objects_.end()) obj->OnApplicationQuit();
    // Set last; the loops test it between frames, so the frame that asked to quit is still
    // completed.
    quitRequested_ = true;
}

// ---- input

void Engine::PointerDown(Vec2 p) { pointerQueue_.push_back({kDown, p}); }
void Engine::PointerMove(Vec2 p) { pointerQueue_.push_back({kMove, p}); }
void Engine::PointerUp(Vec2 p) { pointerQueue_.push_back({kUp, p}); }

void Engine::ProcessInput() {
    // Handlers may queue more events; those wait for the next frame.
    if (pointerQueue_.empty()) return;
    std::vector<PointerEventRec> events;
    events.swap(pointerQueue_);
    pointer_.SetMinimumStep(fixedFrameTime_);
    for (auto& e : events) {
        // The clock moves once per frame, so events handled in the same frame share one time.
        const double now = Time::unscaledTimeExact;
        if (e.kind == kDown) pointer_.Down(e.pos, now);
        else if (e.kind == kMove) pointer_.Move(e.pos, now);
        else pointer_.Up(e.pos, now);
    }
    events.clear();
    if (pointerQueue_.empty()) pointerQueue_.swap(events);  // keep the capacity
}

// Finds the topmost target: children are tried from last to first, the reverse of drawing order,
// and the node itself comes after them because it is drawn beneath.
Node* Engine::HitTestNode(Node* node, const Affine& parentWorld, const Rect& parentRect, Vec2 p) const {
    if (!node->active_ || node->destroyPending_) return nullptr;
    if (node->canvasGroup() && !node->canvasGroup()->blocksRaycasts) return nullptr;
    Rect rect;
    Affine toParent;
    node->Layout(parentRect, &rect, &toParent);
    Affine world = parentWorld * toParent;
    // A node scaled to zero has no inverse transform. It cannot be hit itself, and if it clips,
    // its children cannot either.
    bool invertible = std::fabs(world.Determinant()) > 1e-6f;
    Vec2 local = invertible ? world.Inverse().Apply(p) : Vec2{};
    bool inside = invertible && rect.Contains(local);
    // Children outside a clipping area are not visible there, so they must not take touches there.
    if (node->scrollContent() && node->scrollContent()->clip && !inside) return nullptr;
    for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it)
        if (Node* hit = HitTestNode(*it, world, rect, p)) return hit;
    if (!inside) return nullptr;
    // A node with neither an enabled image nor an enabled text that takes touches lets the touch
    // through to what lies behind.
    bool target = (node->image() && node->image()->enabled && node->image()->raycastTarget) ||
                  (node->text() && node->text()->enabled && node->text()->raycastTarget);
    return target ? node : nullptr;
}

float Engine::CanvasHeight() {
    const Engine* e = g_current;
    return e && e->renderer_ ? e->renderer_->CanvasHeight() : kCanvasHeight;
}

Node* Engine::HitTest(Vec2 p) const {
    // The persistent tree is drawn after the scene and so lies on top of it; it is asked first.
    for (Node* root : {persistentRoot_.get(), sceneRoot_.get()}) {
        if (!root) continue;
        Rect parentRect{0, 0, kCanvasWidth, renderer_ ? renderer_->CanvasHeight() : kCanvasHeight};
        if (Node* hit = HitTestNode(root, Affine{}, parentRect, p)) return hit;
    }
    return nullptr;
}

Button* Engine::ButtonAt(Vec2 p, Node** buttonNode) const {
    Node* n = PointerInput::ButtonOf(HitTest(p));
    // Written before the interactable tests, so a caller that gets null can still tell a disabled
    // button from no button.
    if (buttonNode) *buttonNode = n;
    if (!n || !n->button()->interactable || !n->GroupsInteractable()) return nullptr;
    return n->button();
}

bool Engine::TapPointFor(const Node* buttonNode, Vec2* point) const {
    if (!buttonNode || !buttonNode->activeInHierarchy()) return false;
    // Up to 25 points are tried, beginning at the centre and then (0.25, 0.5), (0.75, 0.5) and so
    // on. A button whose uncovered part misses them all is reported as not tappable.
    static constexpr float kSamples[] = {0.5f, 0.25f, 0.75f, 0.1f, 0.9f};
    for (float sy : kSamples)
        for (float sx : kSamples) {
            Vec2 p = buttonNode->WorldPoint({sx, sy});
            Node* hit = nullptr;
            // The button found must be this one, since another may cover the sample point.
            if (ButtonAt(p, &hit) && hit == buttonNode) {
                if (point) *point = p;
                return true;
            }
        }
    return false;
}

// Visits parents before children and the scene before the persistent tree. Alpha is the product of
// the canvas groups on the way down: two nested groups of 0.5 give 0.25. Nodes with alpha 0 are
// visited too.
void Engine::VisitShown(const std::function<void(Node&, float alpha)>& visit) const {
    struct Walker {
        const std::function<void(Node&, float)>& fn;
        void Walk(Node* n, float alpha) {
            if (!n->activeSelf() || n->destroyed()) return;
            if (n->canvasGroup()) alpha *= n->canvasGroup()->alpha;
            fn(*n, alpha);
            for (Node* c : n->children()) Walk(c, alpha);
        }
    } walker{visit};
    walker.Walk(sceneRoot_.get(), 1);
    walker.Walk(persistentRoot_.get(), 1);
}

// Costs up to 25 hit tests through the trees for each button, which suits occasional questions
// better than work in each frame.
std::vector<Node*> Engine::TappableButtons() const {
    std::vector<Node*> out;
    VisitShown([&](Node& n, float) {
        if (n.button() && TapPointFor(&n, nullptr)) out.push_back(&n);
    });
    return out;
}

// ---- drawing

void Engine::Layout() {
    // Stores each node's world transform, rectangle and alpha for Describe. Parents come first
    // because a child's values build on theirs. Inactive subtrees are skipped and keep their
    // earlier values.
    struct Walker {
        static void Walk(Node* n, const Affine& parentWorld, const Rect& parentRect, float alpha) {
            if (!n->activeSelf() || n->destroyed()) return;
            Rect rect;
            Affine toParent;
            n->Layout(parentRect, &rect, &toParent);
            n->layoutWorld = parentWorld * toParent;
            n->layoutRect = rect;
            if (n->canvasGroup()) alpha *= n->canvasGroup()->alpha;
            n->layoutAlpha = alpha;
            for (Node* c : n->children()) Walk(c, n->layoutWorld, rect, alpha);
        }
    };
    Rect canvas{0, 0, kCanvasWidth, renderer_ ? renderer_->CanvasHeight() : kCanvasHeight};
    for (Node* root : {sceneRoot_.get(), persistentRoot_.get()})
        if (root) root->sizeDelta = {canvas.width, canvas.height};
    Walker::Walk(sceneRoot_.get(), Affine{}, canvas, 1);
    Walker::Walk(persistentRoot_.get(), Affine{}, canvas, 1);
}

// Needs a renderer; the callers here have checked for one. Items are listed in painting order,
// from back to front, which the comparison with the last frame relies on too.
void Engine::Describe() {
    Layout();
    struct Walker {
        Renderer& r;
        std::vector<Renderer::Item>& items;
        void Walk(Node* n) {
            if (!n->activeSelf() || n->destroyed()) return;
            float alpha = n->layoutAlpha;
            // Drops the whole subtree, since children multiply the alpha they inherit.
            if (alpha <= 0.001f) return;
            Renderer::Item item;
            if (Image* img = n->image(); img && img->enabled) {
                // A button that is not interactable can be held down but is not darkened.
                bool pressed = n->button() && n->button()->pressed() && n->button()->interactable;
                if (r.DescribeImage(*img, n->layoutWorld, n->layoutRect, alpha, pressed, &item)) {
                    item.node = n;
                    items.push_back(item);
                }
            }
            if (Text* t = n->text(); t && t->enabled && !t->text.empty() &&
                r.DescribeText(*n, *t, n->layoutWorld, n->layoutRect, alpha, &item))
                items.push_back(item);
            // Pushed after the node's own image and text, so the clip applies to its children.
            // Each push needs its pop, or the clip would reach later siblings.
            bool clip = n->scrollContent() && n->scrollContent()->clip;
            if (clip) r.PushClip(n->layoutWorld, n->layoutRect);
            for (Node* c : n->children()) Walk(c);
            if (clip) r.PopClip();
        }
    } walker{*renderer_, frames_->items};
    frames_->items.clear();
    walker.Walk(sceneRoot_.get());
    walker.Walk(persistentRoot_.get());
    // Pictures not shown for a while (another theme's) leave memory.
    Sprite::ReleaseUnused(Time::unscaledTimeExact, kKeepUnshownPictures);
}

void Engine::Draw(bool present) {
    Describe();
    renderer_->DrawAll(frames_->items, clearColor, clearColorTop.value_or(clearColor));
    if (present) renderer_->Present();
    // From here on drawn describes this picture, and the next DrawChanged compares against it.
    frames_->drawn.swap(frames_->items);
    fullRedraw_ = false;
    drewFrame_ = true;
    ++framesDrawn_;
}

// False means the picture is unchanged and nothing was presented. framesDrawn_ then stays the
// same, which tells RunFor that vsync did not hold the loop back.
bool Engine::DrawChanged(bool present) {
    if (fullRedraw_) {
        Draw(present);
        return true;
    }
    Describe();
    FrameRecord& f = *frames_;
    // When the renderer declines to draw just the differences, the whole picture is drawn instead.
    if (renderer_->DrawChanges(f.drawn, f.items, clearColor, clearColorTop.value_or(clearColor), &f.dirty)) {
        if (f.dirty.empty()) return false;  // it looks like the frame shown: nothing to draw or show
        if (present) renderer_->PresentRects(window_, f.dirty);
    } else {
        renderer_->DrawAll(f.items, clearColor, clearColorTop.value_or(clearColor));
        if (present) renderer_->Present();
    }
    f.drawn.swap(f.items);
    drewFrame_ = true;
    ++framesDrawn_;
    return true;
}

bool Engine::Screenshot(const std::string& path) {
    if (!renderer_) {
        Log::Error("screenshot needs a renderer: " + path);
        return false;
    }
    // Drawn in full but not presented yet, because SDL does not promise what the back buffer holds
    // after a present. The picture is saved first and shown afterwards, so the window matches the
    // list of drawn items.
    Draw(false);
    bool ok = renderer_->SavePNG(path);
    if (window_) renderer_->Present();
    return ok;
}

}  // namespace eng
