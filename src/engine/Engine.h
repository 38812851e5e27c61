#pragma once
// The engine: runs frames over the UI tree and its scene objects.
//
// One frame (Step):
//   1. input: queued pointer events (from SDL or injected) go to buttons and
//      drag handlers; the back key is noted for this frame;
//   2. Time advances (virtual clock: FixedFrameTime() per frame);
//   3. Start, then Update of the scene objects whose nodes are active;
//   4. frame tasks resume; 5. tweens advance;
//   6. nodes destroyed during the frame are removed;
//   7. the frame is drawn (in a window; offscreen engines draw only for
//      Screenshot), but only when it looks different from the last one shown:
//      otherwise nothing is drawn or presented. The software renderer draws
//      again only the rectangles that changed.
//
// The window's loop (Run) sleeps between frames until something is due: an
// event, a frame task's timed wait, a playing tween, or a frame asked for
// with RequestFrameIn (a clock whose text changes then).
//
// There is one engine at a time (Engine::Instance()); tests make their own:
//   eng::Engine engine;                      // headless, virtual clock, no drawing
//   eng::Node* b = engine.Root().AddChild("HomePanel/ClickStart");
//   b->PlaceTopLeft(100, 100, 200, 88).AddImage();
//   b->AddButton().AddListener([] { ... });
//   engine.Tap(b->Position());               // pointer down + up, processed by
//   engine.Step();                           // the next frame
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/PointerInput.h"
#include "engine/Tween.h"
#include "engine/WindowPlace.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
struct SDL_Surface;

namespace eng {

class FontSet;

class Renderer;

struct EngineOptions {
    // false: no window; the clock is virtual.
    bool window = false;
    // Draw frames (a window, or an offscreen surface when there is none).
    bool render = false;
    // Window size, or the offscreen surface's size.
    int width = 450, height = 800;
    std::string title = "Chess";
    bool vsync = false;
    bool resizable = true;
    // Frames last exactly FixedFrameTime() even with a window (scripts).
    bool virtualClock = false;
    // Where the window opens (and its size) when that still lies on a
    // display; otherwise it opens centred at width x height.
    std::optional<WindowPlace> place;
};

// Keys beside the back key that screens may use (a desktop's keyboard).
enum class NavKey : unsigned { Left = 1, Right = 2, Home = 4, End = 8 };

// A scene loaded in the background; activation waits until allowed.
class AsyncOperation {
public:
    float progress() const { return progress_; }   // stops at 0.9 while held back
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class Engine;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    int framesLoading_ = 0;
};

class Engine {
public:
    // Reference canvas size; the window shows it scaled and letterboxed.
    static constexpr float kCanvasWidth = 720;
    static constexpr float kCanvasHeight = 1280;
    // The canvas's height now: kCanvasHeight, or more on an output taller
    // than 9 : 16 (a tall phone), where the scene roots grow with it.
    static float CanvasHeight();
    static constexpr float kDragThreshold = PointerInput::kDragThreshold;  // canvas units

    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; made headless without drawing on first use when
    // none exists.
    static Engine& Instance();
    static Engine* Current();

    // ---- scenes
    // The root of the current scene: a 720 x CanvasHeight() node filling the canvas.
    Node& Root() { return *sceneRoot_; }
    // Objects kept alive across scene loads live under this root (drawn
    // above the scene).
    Node& PersistentRoot() { return *persistentRoot_; }
    // The fonts this engine's texts are measured and drawn with.
    FontSet& Fonts() { return *fonts_; }
    // Moves a node (with its subtree) to the persistent root.
    void DontDestroyOnLoad(Node* node);
    // Keeps object alive as long as the engine: released after the scene
    // objects are gone (what they use at their end, such as the
    // application's context, outlives them), the last kept first.
    void KeepUntilEnd(std::shared_ptr<void> object);
    using SceneBuilder = std::function<void(Engine&, Node& root)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Replaces the current scene at once (false when no such scene).
    bool LoadScene(const std::string& name);
    // Loads in the background: progress reaches 0.9, and the scene replaces
    // the current one in the first frame in which allowSceneActivation is
    // true (isDone then). Null when no such scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    const std::string& CurrentSceneName() const { return sceneName_; }

    // ---- frames
    void Step();
    void StepFrames(int frames);
    // Frames of FixedFrameTime() until at least `seconds` of real time passed.
    void AdvanceSeconds(double seconds);
    // One turn of the windowed loop: a frame (Step), then how long the loop
    // may rest before the next one, in seconds (what is left of the frame at
    // the target rate; 0 when paused, with vsync or without a target rate).
    // Run() calls it and sleeps; in a browser the page's animation frames
    // call it and nothing sleeps.
    double LoopStep();
    // The windowed loop: frames until quit; answers the exit status. In a
    // browser it hands the frames to the page and returns at once.
    int Run();
    // The same loop on the real clock for at most `seconds` (or until quit).
    int RunFor(double seconds);
    // Asks the window's loop for a frame within `seconds` of real time. The
    // request holds until the next frame; a scene object whose look changes
    // with time (a clock's text) renews it in each Update.
    void RequestFrameIn(double seconds);
    // Seconds until the next frame has work to do (0: at once).
    double SecondsToNextFrame() const;
    // Frames run (Step) and frames drawn (not those that looked the same as
    // the last one shown) since the engine was made.
    unsigned long long FramesRun() const { return framesRun_; }
    unsigned long long FramesDrawn() const { return framesDrawn_; }
    double FixedFrameTime() const { return fixedFrameTime_; }
    void SetFixedFrameTime(double seconds) { fixedFrameTime_ = seconds; }
    void SetTargetFrameRate(int fps);
    int TargetFrameRate() const { return targetFps_; }
    void SetVSync(bool on);
    bool VSync() const { return vsync_; }

    // ---- application notices
    // Pause (true) / resume (false) notices to every scene object; repeats
    // of the same state are ignored. While paused, windowed frames stop.
    void SendPause(bool paused);
    bool Paused() const { return paused_; }
    // The quit notices (once), after which Run() ends.
    void RequestQuit();
    bool QuitRequested() const { return quitRequested_; }

    // ---- input
    // The back key (Escape, Android back) went down in this frame.
    bool BackKeyDown() const { return backThisFrame_; }
    // Presses the back key: BackKeyDown() holds in the next frame.
    void PressBackKey() { backQueued_ = true; }
    // One of the other keys went down (or repeated) in this frame.
    bool KeyDown(NavKey key) const { return (keysThisFrame_ & static_cast<unsigned>(key)) != 0; }
    // Presses a key: KeyDown(key) holds in the next frame.
    void PressKey(NavKey key) { keysQueued_ |= static_cast<unsigned>(key); }
    // Finger events in canvas coordinates, processed by the next frame.
    void PointerDown(Vec2 canvasPos);
    void PointerMove(Vec2 canvasPos);
    void PointerUp(Vec2 canvasPos);
    void Tap(Vec2 canvasPos) { PointerDown(canvasPos); PointerUp(canvasPos); }
    bool PointerIsDown() const { return pointer_.IsDown(); }
    Vec2 PointerPosition() const { return pointer_.Position(); }
    // The topmost node that takes touches at a canvas point (canvas groups
    // and scroll clipping honoured), or null.
    Node* HitTest(Vec2 canvasPos) const;
    // The button a tap at that point would reach (interactable), or null.
    Button* ButtonAt(Vec2 canvasPos, Node** buttonNode = nullptr) const;
    // A canvas point of the node at which a tap reaches its button, if any.
    bool TapPointFor(const Node* buttonNode, Vec2* point) const;
    // Nodes with buttons that a tap would reach now, in drawing order.
    std::vector<Node*> TappableButtons() const;
    // Visits every shown node in drawing order.
    void VisitShown(const std::function<void(Node&, float alpha)>& visit) const;

    // ---- drawing
    // Computes every shown node's canvas transform (Node::layoutWorld ...).
    void Layout();
    bool HasRenderer() const { return renderer_ != nullptr; }
    Renderer* renderer() { return renderer_.get(); }
    // Draws the current frame now, all of it (without showing it).
    void DrawNow() {
        if (renderer_) Draw(false);
    }
    // Draws what differs from the frame drawn last (without showing it);
    // false when nothing does. On the software renderer only the changed
    // rectangles are drawn again.
    bool DrawChanges() { return renderer_ && DrawChanged(false); }
    // Draws the current frame and writes it as PNG.
    bool Screenshot(const std::string& path);
    // Canvas <-> window pixels (letterboxed 9:16 fit).
    Vec2 WindowToCanvas(float px, float py) const;
    SDL_Window* window() const { return window_; }
    // The window's place and size now, to open there next time; nothing
    // without a window or while it is minimised, maximised or full screen
    // (the place it had before is the one to keep then).
    std::optional<WindowPlace> CurrentWindowPlace() const;
    // The background under the canvas and beside it: the clear colour, or a
    // gradient from clearColorTop at the top of the window down to it.
    Color clearColor = Color::Hex("#161A23");
    std::optional<Color> clearColorTop;

    // ---- internal bookkeeping (used by Node and SceneObject)
    void OnSceneObjectAdded(SceneObject* obj);
    void OnSceneObjectRemoved(SceneObject* obj);
    void OnNodeDestroyed(Node* node);
    void QueueDestroy(Node* node);
    uint64_t NextTaskId() { return ++taskIds_; }
    // Feeds one SDL event (window runs and tests of the event mapping).
    void HandleSdlEvent(const SDL_Event& event);

private:
    struct PointerEventRec { int kind; Vec2 pos; };
    void ProcessInput();
    void RunSceneObjects();
    bool Runs(const Node* node) const;
    void RunTasks();
    void FlushDestroyed();
    void PumpSdlEvents();
    void ActivatePendingScene();
    void Draw(bool present);
    bool DrawChanged(bool present);
    void Describe();
    void ReplaceScene(const std::string& name);
    Node* HitTestNode(Node* node, const Affine& parentWorld, const Rect& parentRect, Vec2 p) const;
    void AdvanceClock(double realDelta);

    EngineOptions options_;
    TweenManager tweens_;            // installed while this engine runs
    std::unique_ptr<FontSet> fonts_;  // the same
    std::unique_ptr<Node> sceneRoot_;
    std::unique_ptr<Node> persistentRoot_;
    std::string sceneName_;
    std::map<std::string, SceneBuilder> scenes_;
    std::shared_ptr<AsyncOperation> pendingLoad_;
    std::vector<std::shared_ptr<void>> kept_;

    std::vector<SceneObject*> objects_;
    std::size_t removedObjects_ = 0;
    std::vector<Node*> destroyQueue_;
    uint64_t taskIds_ = 0;

    std::vector<PointerEventRec> pointerQueue_;
    bool backQueued_ = false, backThisFrame_ = false;
    unsigned keysQueued_ = 0, keysThisFrame_ = 0;
    PointerInput pointer_{[this](Vec2 p) { return HitTest(p); }};

    bool paused_ = false;
    bool quitRequested_ = false;
    bool quitNoticesSent_ = false;
    double fixedFrameTime_ = 1.0 / 60.0;
    int targetFps_ = 60;
    bool vsync_ = false;
    uint64_t lastCounter_ = 0;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool drewFrame_ = false;
    bool fullRedraw_ = true;                 // the next drawn frame is drawn whole
    struct FrameRecord;                      // what was drawn last, and scratch
    std::unique_ptr<FrameRecord> frames_;
    unsigned long long framesRun_ = 0, framesDrawn_ = 0;
    double requestedFrameAt_ = 1e18;         // unscaled time
    double idleAllowance_ = 0;               // how long the loop may have slept before this frame
    bool sdlVideo_ = false;
    bool inFrame_ = false;
    std::string pendingScene_;
    long long fingerId_ = -1;
    SDL_Surface* offscreen_ = nullptr;
};

}  // namespace eng
