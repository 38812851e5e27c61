// Scene objects' notices, scenes loaded in the background, objects kept
// across scene loads.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace {

// Drives an engine through frames, pauses, quits and scene loads, and checks which notices reach
// the scene objects and in what order. A Recorder turns each notice it gets into a "name:notice"
// line and appends it through the global pointer to the running fixture's log. Tests compare that
// log with an exact list, clearing it between phases so that a list covers one phase. Two small
// scene objects misbehave on purpose, one loading a scene from its own Update, the other
// destroying a node from OnDestroy.
std::vector<std::string>* g_log = nullptr;

class Recorder : public eng::SceneObject {
public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    void Awake() override { Add("Awake"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void OnApplicationPause(bool p) override { Add(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Add("Quit"); }
    void OnDestroy() override { Add("Destroy"); }

private:
    void Add(const std::string& what) {
        // The pointer is null outside SetUp and TearDown, so a notice sent then is dropped.
        if (g_log) g_log->push_back(name_ + ":" + what);
    }
    std::string name_;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        g_log = &log;
    }
    // Runs before the fixture's members are destroyed, so a notice sent while the engine goes
    // finds null, not a dying log.
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
    eng::Engine engine;
};

TEST_F(SceneTest, NoticesArriveInOrderAndOnlyActiveObjectsUpdate) {
    engine.Root().AddChild("A")->AddSceneObject<Recorder>("a");
    eng::Node* b = engine.Root().AddChild("B");
    b->SetActive(false);
    b->AddSceneObject<Recorder>("b");
    // Awake comes with the adding, even on an inactive node; Start waits for the first frame in
    // which the node is active.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "b:Awake"}));
    log.clear();
    engine.StepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Start", "a:Update", "a:Update"}));
    log.clear();
    b->SetActive(true);
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:Update", "b:Start", "b:Update"}));
    log.clear();

    engine.SendPause(true);
    engine.SendPause(true);  // repeated notices are dropped
    // The frame count is static and shared between engines, so the test compares against a saved
    // value, not a fixed number.
    int frame = eng::Time::frameCount;
    engine.StepFrames(3);  // no frames reach the game while paused
    EXPECT_EQ(eng::Time::frameCount, frame);
    engine.SendPause(false);
    engine.RequestQuit();
    engine.RequestQuit();
    // Pause and quit notices arrive within the calls themselves, with no Step between, and the
    // second RequestQuit adds no lines.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Pause", "b:Pause", "a:Resume", "b:Resume", "a:Quit", "b:Quit"}));
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(SceneTest, TemplatesOutsideTheSceneDoNotRun) {
    auto templ = std::make_unique<eng::Node>("Template");
    templ->AddSceneObject<Recorder>("t");
    engine.StepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"t:Awake"}));
}

TEST_F(SceneTest, BackgroundLoadWaitsForActivationAndKeepsPersistentObjects) {
    engine.RegisterScene("Splash", [](eng::Engine&, eng::Node& root) {
        root.AddChild("Logo")->AddSceneObject<Recorder>("splash");
        root.AddChild("Ads")->AddSceneObject<Recorder>("ads");
    });
    engine.RegisterScene("Game", [](eng::Engine&, eng::Node& root) {
        root.AddChild("Board")->AddSceneObject<Recorder>("game");
    });
    ASSERT_TRUE(engine.LoadScene("Splash"));
    EXPECT_FALSE(engine.LoadScene("Nowhere"));
    // Outside a frame LoadScene builds the scene at once, so Ads is found before any Step. It must
    // be moved before Game replaces Splash.
    engine.DontDestroyOnLoad(engine.Root().Find("Ads"));
    engine.Step();
    log.clear();

    auto op = engine.LoadSceneAsync("Game");
    ASSERT_TRUE(op);
    // Set before the first Step, since a later frame could already activate the scene.
    op->allowSceneActivation = false;
    engine.StepFrames(10);
    // Progress stays at 0.9 however many frames pass while activation is held back.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.CurrentSceneName(), "Splash");
    op->allowSceneActivation = true;
    engine.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine.CurrentSceneName(), "Game");
    EXPECT_NE(engine.Root().Find("Board"), nullptr);
    EXPECT_EQ(engine.Root().Find("Logo"), nullptr);
    EXPECT_NE(engine.PersistentRoot().Find("Ads"), nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "splash:Destroy"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "ads:Destroy"), log.end());
    log.clear();
    engine.Step();
    // Persistent objects update before the scene's own. There is no "ads:Start" because that came
    // in the Step before the load, and Game's Start falls in the frame after its activation.
    EXPECT_EQ(log, (std::vector<std::string>{"ads:Update", "game:Start", "game:Update"}));
}

// A scene object that loads another scene from its own Update keeps running
// to the end of that frame.
class Loader : public eng::SceneObject {
public:
    void Update() override {
        eng::Engine::Instance().LoadScene("Next");
        // Touches the node after the load request; if the scene were replaced at once, this would
        // write to a destroyed node.
        node()->name = "still here";
    }
};

TEST_F(SceneTest, LoadSceneDuringAFrameTakesEffectAtItsEnd) {
    engine.RegisterScene("First", [](eng::Engine&, eng::Node& root) { root.AddChild("L")->AddSceneObject<Loader>(); });
    engine.RegisterScene("Next", [](eng::Engine&, eng::Node& root) { root.AddChild("N"); });
    engine.LoadScene("First");
    engine.Step();
    EXPECT_EQ(engine.CurrentSceneName(), "Next");
    EXPECT_NE(engine.Root().Find("N"), nullptr);
}

// Removing an object from OnDestroy while the whole scene goes.
class Remover : public eng::SceneObject {
public:
    explicit Remover(eng::Node* other) : other_(other) {}
    void OnDestroy() override { eng::Node::Destroy(other_); }

private:
    // Not owned: the node belongs to the same scene as the Remover, so both go in one load.
    eng::Node* other_;
};

TEST_F(SceneTest, DestroyAskedForWhileTheSceneGoesIsForgotten) {
    engine.RegisterScene("A", [](eng::Engine&, eng::Node& root) {
        eng::Node* other = root.AddChild("Other");
        root.AddChild("R")->AddSceneObject<Remover>(other);
    });
    engine.RegisterScene("B", [](eng::Engine&, eng::Node& root) { root.AddChild("N"); });
    engine.LoadScene("A");
    engine.Step();
    engine.LoadScene("B");
    engine.StepFrames(2);  // a stale removal would touch freed memory here
    EXPECT_NE(engine.Root().Find("N"), nullptr);
}

}  // namespace

namespace {

// The loop's one turn (what a browser's animation frame calls): one frame
// of the scene objects, and the rest left of the frame at the target rate.
TEST_F(SceneTest, LoopStepRunsOneFrameAndAnswersTheRestOfIt) {
    engine.Root().AddChild("A")->AddSceneObject<Recorder>("A");
    engine.SetTargetFrameRate(30);
    int frame = eng::Time::frameCount;
    double rest = engine.LoopStep();
    EXPECT_EQ(eng::Time::frameCount, frame + 1);
    EXPECT_EQ(log, (std::vector<std::string>{"A:Awake", "A:Start", "A:Update"}));
    EXPECT_GT(rest, 0.0);
    // At 30 frames a second a frame has about 33.3 ms; if its work took 3 ms, the rest would be
    // about 0.030 s.
    EXPECT_LE(rest, 1.0 / 30);

    engine.SendPause(true);  // paused: no frame reaches the game, nothing to wait for
    log.clear();
    EXPECT_EQ(engine.LoopStep(), 0.0);
    EXPECT_EQ(eng::Time::frameCount, frame + 1);
    EXPECT_EQ(log, std::vector<std::string>{});
    engine.SendPause(false);

    engine.SetTargetFrameRate(0);  // no target rate: the next frame comes at once
    EXPECT_EQ(engine.LoopStep(), 0.0);
    // Two of the three LoopStep calls counted a frame; the paused one did not.
    EXPECT_EQ(eng::Time::frameCount, frame + 2);
}

}  // namespace
