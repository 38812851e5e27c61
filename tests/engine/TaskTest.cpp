// Frame tasks: waits in game and real time, stopping, nesting, ownership.
#include <gtest/gtest.h>

#include <cctype>
#include <iomanip>
#include <memory>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace {

// Drives coroutine tasks through an engine stepped by hand and checks when each one goes on and
// when its frame is freed. StartTask runs a body at once up to its first wait; after that it
// advances only inside engine.Step(), so tests count frames instead of measuring time. Task bodies
// report through pointers to locals of the test. Tasks belong to the scene object that started
// them, and this is why the fixture supplies an otherwise empty one.
class Owner : public eng::SceneObject {};

// Placed as a local in a task body, it tells when the coroutine frame is destroyed, even if the
// body never finishes. The bool must outlive that frame, and the fixture's engine outlives a
// test's locals, so the frame has to be gone before the test returns.
struct Flag {
    bool* set;
    ~Flag() { *set = true; }
};

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetEcho(false); }
    eng::Engine engine;
    // Declared after engine because members are initialized in order and this one needs the root
    // node.
    Owner* owner = engine.Root().AddChild("Owner")->AddSceneObject<Owner>();
};

enum class Clock { Game, Real };
struct WaitCase {
    Clock clock;
    float timeScale;
    double seconds;
    int expectedFrame;  // frame after the start in which the task goes on; -1: never
};

class WaitTest : public TaskTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, ResumesInTheFrameItsTimeIsReached) {
    const WaitCase c = GetParam();
    eng::Time::timeScale = c.timeScale;
    engine.Step();  // a frame has run already when the task starts
    int startFrame = eng::Time::frameCount;
    int resumedAt = -1;
    // The lambda captures nothing on purpose: captures would live in the temporary closure, which
    // dies at the end of this statement, while parameters are copied into the coroutine frame and
    // survive each wait.
    owner->StartTask([](WaitCase cArg, int* resumedAtPtr) -> eng::Task {
        if (cArg.clock == Clock::Game) co_await eng::WaitForSeconds(cArg.seconds);
        else co_await eng::WaitForSecondsRealtime(cArg.seconds);
        *resumedAtPtr = eng::Time::frameCount;
    }(c, &resumedAt));
    // The longest finite case needs 60 frames, so 200 steps leave room; a case that must never
    // resume uses all of them.
    for (int i = 0; i < 200 && resumedAt < 0; ++i) engine.Step();
    if (c.expectedFrame < 0) EXPECT_EQ(resumedAt, -1);
    else EXPECT_EQ(resumedAt - startFrame, c.expectedFrame);
}

// A step is 1/60 s of real time, and game time is that times the scale: 0.5 s at scale 0.5 takes
// 0.5 / (0.5 / 60) = 60 frames. A wait of zero still costs one frame.
INSTANTIATE_TEST_SUITE_P(Waits, WaitTest,
                         ::testing::Values(WaitCase{Clock::Game, 1, 0.5, 30}, WaitCase{Clock::Real, 1, 0.5, 30},
                                           WaitCase{Clock::Game, 0.5f, 0.5, 60}, WaitCase{Clock::Real, 0.5f, 0.5, 30},
                                           WaitCase{Clock::Game, 0, 0.5, -1}, WaitCase{Clock::Real, 0, 0.5, 30},
                                           WaitCase{Clock::Game, 1, 0, 1}, WaitCase{Clock::Game, 1, 1.0 / 60, 1},
                                           WaitCase{Clock::Game, 2, 1, 30}),
                         [](const ::testing::TestParamInfo<WaitCase>& infoArg) {
                             // GameClock_Scale0_5_Wait0_5s_3: clock, time scale, seconds, place.
                             const WaitCase& c = infoArg.param;
                             std::ostringstream name;
                             name << (c.clock == Clock::Game ? "GameClock" : "RealClock") << "_Scale"
                                  << c.timeScale << "_Wait" << std::setprecision(3) << c.seconds << "s_"
                                  << infoArg.index;
                             std::string text = name.str();
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // the dot in "0.5" becomes "_". The index keeps names unique.
                             for (char& ch : text)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return text;
                         });

TEST_F(TaskTest, RunsAtOnceUpToTheFirstWaitThenFrameByFrame) {
    std::vector<int> log;
    owner->StartTask([](std::vector<int>* logPtr) -> eng::Task {
        logPtr->push_back(eng::Time::frameCount);
        co_await eng::NextFrame();
        logPtr->push_back(eng::Time::frameCount);
        co_await eng::NextFrame();
        logPtr->push_back(eng::Time::frameCount);
    }(&log));
    EXPECT_EQ(log, (std::vector<int>{0}));
    engine.StepFrames(3);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(owner->RunningTaskCount(), 0u);
}

TEST_F(TaskTest, WaitUntilChecksOncePerFrame) {
    bool ready = false, done = false;
    int checks = 0;
    owner->StartTask([](bool* readyPtr, bool* donePtr, int* checksPtr) -> eng::Task {
        co_await eng::WaitUntil([=] { ++*checksPtr; return *readyPtr; });
        *donePtr = true;
    }(&ready, &done, &checks));
    engine.StepFrames(5);
    EXPECT_FALSE(done);
    // Five steps give five checks, so starting the task does not evaluate the condition.
    EXPECT_EQ(checks, 5);
    ready = true;
    engine.Step();
    EXPECT_TRUE(done);
}

TEST_F(TaskTest, NestedTaskRunsToItsEndBeforeTheOuterGoesOn) {
    std::vector<std::string> log;
    auto inner = [](std::vector<std::string>* logPtr) -> eng::Task {
        logPtr->push_back("inner start");
        co_await eng::WaitForSeconds(0.1);
        logPtr->push_back("inner end");
    };
    owner->StartTask([](std::vector<std::string>* logPtr, decltype(inner) innerArg) -> eng::Task {
        logPtr->push_back("outer start");
        co_await innerArg(logPtr);
        logPtr->push_back("outer end");
    }(&log, inner));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    // 0.1 s is six frames, and the outer task must go on in the same frame in which the inner one
    // ends.
    engine.StepFrames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(TaskTest, StoppedTaskNeverGoesOnAndFreesItsFrame) {
    bool freed = false, resumed = false;
    auto handle = owner->StartTask([](bool* freedPtr, bool* resumedPtr) -> eng::Task {
        Flag f{freedPtr};
        co_await eng::WaitForSeconds(0.1);
        *resumedPtr = true;
    }(&freed, &resumed));
    EXPECT_TRUE(owner->IsTaskRunning(handle));
    owner->StopTask(handle);
    // Checked before any step: stopping destroys the suspended frame immediately.
    EXPECT_TRUE(freed);
    EXPECT_FALSE(owner->IsTaskRunning(handle));
    engine.StepFrames(20);
    EXPECT_FALSE(resumed);
}

TEST_F(TaskTest, TaskStoppingItselfEndsAtItsWait) {
    int steps = 0;
    eng::TaskHandle h;
    h = owner->StartTask([](Owner* o, eng::TaskHandle* hPtr, int* stepsPtr) -> eng::Task {
        for (;;) {
            // This wait must come first: h is assigned only when StartTask returns, which happens
            // once the body has suspended here.
            co_await eng::NextFrame();
            ++*stepsPtr;
            o->StopTask(*hPtr);
        }
    }(owner, &h, &steps));
    engine.StepFrames(5);
    EXPECT_EQ(steps, 1);
}

TEST_F(TaskTest, TasksEndWithTheirOwner) {
    bool freed = false, resumed = false;
    eng::Node* node = engine.Root().AddChild("Temp");
    auto* temp = node->AddSceneObject<Owner>();
    temp->StartTask([](bool* freedPtr, bool* resumedPtr) -> eng::Task {
        Flag f{freedPtr};
        co_await eng::WaitForSecondsRealtime(0.05);
        *resumedPtr = true;
    }(&freed, &resumed));
    eng::Node::Destroy(node);
    EXPECT_FALSE(freed);  // removal waits for the end of the frame
    // One step is shorter than the three frames of the wait, so the flag can only come from the
    // removal.
    engine.Step();
    EXPECT_TRUE(freed);
    engine.StepFrames(10);
    EXPECT_FALSE(resumed);
}

TEST_F(TaskTest, TasksGoOnWhileTheirNodeIsInactive) {
    int ticks = 0;
    owner->StartTask([](int* ticksPtr) -> eng::Task {
        for (;;) {
            co_await eng::NextFrame();
            ++*ticksPtr;
        }
    }(&ticks));
    owner->node()->SetActive(false);
    engine.StepFrames(3);
    EXPECT_EQ(ticks, 3);
}

}  // namespace
