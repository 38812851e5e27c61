// Tweens: completion, finishing, endless loops, sequences, easing, targets.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace {

// Runs tweens on nodes of a headless engine and compares the animated values with hand-computed
// points on their timelines. Each test builds tweens or sequences through eng::Tweens, advances
// the engine with Seconds() or single steps, then reads the node, the tween handle or the shared
// TweenManager. Completion callbacks capture locals by reference and count or log their runs,
// which shows both missing and repeated completions. Most position checks set a linear ease so
// that the expected value is simply the elapsed share of the way.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetEcho(false); }
    eng::Engine engine;
    eng::Node* node = engine.Root().AddChild("Target");
    void Seconds(double s) { engine.AdvanceSeconds(s); }
};

TEST_F(TweenTest, MovesLinearlyAndCompletesOnceAtTheEnd) {
    int completions = 0;
    auto t = eng::Tweens::MoveAnchored(node, {100, -50}, 1.0f);
    t->SetEase(eng::Ease::Linear)->OnComplete([&] { ++completions; });
    Seconds(0.5);
    EXPECT_NEAR(node->anchoredPosition.x, 50, 1e-3);
    EXPECT_NEAR(node->anchoredPosition.y, -25, 1e-3);
    EXPECT_EQ(completions, 0);
    Seconds(0.5);
    EXPECT_EQ(node->anchoredPosition, (eng::Vec2{100, -50}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t->IsActive());
    // The handle is still usable after the end. Finishing again, by handle or by node, must not
    // run the callback a second time.
    t->Complete();
    eng::Tweens::Complete(node);
    Seconds(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, FinishingEarlyJumpsToTheEndAndCompletesOnce) {
    int completions = 0;
    node->rotation = 10;
    auto t = eng::Tweens::Rotate(node, 90, 2.0f);
    t->OnComplete([&] { ++completions; });
    Seconds(0.25);
    // No ease is set here, so the test only asks for a value strictly between start and end.
    EXPECT_GT(node->rotation, 10);
    EXPECT_LT(node->rotation, 90);
    // Passing true finishes the tween before removing it; the result is the number of tweens
    // affected.
    EXPECT_EQ(eng::Tweens::Kill(node, true), 1);
    EXPECT_FLOAT_EQ(node->rotation, 90);
    EXPECT_EQ(completions, 1);
    // Runs past the original two seconds, where a tween left behind would complete again.
    Seconds(3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(eng::Tweens::IsTweening(node));
}

TEST_F(TweenTest, KillWithoutFinishingLeavesTheValueAndSkipsTheCompletion) {
    int completions = 0;
    eng::Tweens::MoveAnchored(node, {100, 0}, 1.0f)->SetEase(eng::Ease::Linear)->OnComplete([&] { ++completions; });
    Seconds(0.5);
    eng::Tweens::Kill(node);
    float x = node->anchoredPosition.x;
    // Half a second of the move was left, so a tween that survived would have reached 100 by now.
    Seconds(1);
    EXPECT_FLOAT_EQ(node->anchoredPosition.x, x);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, EndlessYoyoRotationStopsAtOnceWhenFinished) {
    int completions = 0;
    node->rotation = -3;
    eng::Tweens::Rotate(node, 3, 0.05f)
        ->SetEase(eng::Ease::Linear)
        ->SetLoops(-1, eng::LoopType::Yoyo)
        ->OnComplete([&] { ++completions; });
    // It swings between -3 and 3 for as long as it runs.
    float lo = 10, hi = -10;
    // Each leg lasts 0.05 s, three frames, so 120 steps cover about 40 legs, enough to sample both
    // ends of the swing.
    for (int i = 0; i < 120; ++i) {
        engine.Step();
        lo = std::min(lo, node->rotation);
        hi = std::max(hi, node->rotation);
    }
    EXPECT_NEAR(lo, -3, 0.5);
    EXPECT_NEAR(hi, 3, 0.5);
    EXPECT_TRUE(eng::Tweens::IsTweening(node));
    eng::Tweens::Kill(node, true);
    // Finishing an endless yoyo lands on the target of its forward leg. After an even number of
    // legs it stands near -3, so 3 shows a real jump.
    EXPECT_FLOAT_EQ(node->rotation, 3);
    EXPECT_EQ(completions, 1);
    // Writes a value that a tween still running would overwrite.
    node->rotation = 0;
    Seconds(1);
    EXPECT_EQ(node->rotation, 0);  // nothing moves it any more
    EXPECT_EQ(eng::TweenManager::Instance().ActiveCount(), 0u);
}

// What a test waits out before a screenshot: the tweens that end, not an
// endless spin beside them, nor a paused one.
TEST_F(TweenTest, SettlingCountsOnlyTweensThatEnd) {
    eng::TweenManager& tweens = eng::TweenManager::Instance();
    eng::Node* spinner = engine.Root().AddChild("Spinner");
    // Loops of -1 mean endless, so this counts as playing but never as ending.
    eng::Tweens::Rotate(spinner, 360, 0.5f)->SetLoops(-1);
    EXPECT_TRUE(tweens.AnyPlaying());
    EXPECT_FALSE(tweens.AnyEndingPlaying());
    auto slide = eng::Tweens::MoveAnchored(node, {100, 0}, 0.5f);
    slide->SetDelay(0.2f);
    EXPECT_TRUE(tweens.AnyEndingPlaying());  // waiting out its delay counts too
    slide->Pause();
    EXPECT_FALSE(tweens.AnyEndingPlaying());
    slide->Play();
    // Delay and move take 0.2 + 0.5 = 0.7 s, as no time passed before or during the pause.
    Seconds(0.8);
    EXPECT_FALSE(tweens.AnyEndingPlaying());
    EXPECT_EQ(node->anchoredPosition, (eng::Vec2{100, 0}));
    EXPECT_TRUE(tweens.AnyPlaying());
}

TEST_F(TweenTest, DelayAndFiniteYoyoLoopsEndWhereTheyStarted) {
    auto t = eng::Tweens::MoveAnchored(node, {60, 0}, 0.5f);
    // The delay applies once, not per loop: the move runs forward from 0.5 to 1.0 s and back until
    // 1.5 s. At 1.25 s it is halfway back, at 30.
    t->SetEase(eng::Ease::Linear)->SetDelay(0.5f)->SetLoops(2, eng::LoopType::Yoyo);
    Seconds(0.5);
    EXPECT_NEAR(node->anchoredPosition.x, 0, 1e-3);
    Seconds(0.5);
    EXPECT_NEAR(node->anchoredPosition.x, 60, 1e-3);
    Seconds(0.25);
    EXPECT_NEAR(node->anchoredPosition.x, 30, 1e-3);
    Seconds(0.25);
    EXPECT_NEAR(node->anchoredPosition.x, 0, 1e-3);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, GameTimeTweensStopWithTimeScaleZeroRealTimeOnesDoNot) {
    eng::Node* other = engine.Root().AddChild("Other");
    eng::Tweens::MoveAnchored(node, {100, 0}, 1.0f)->SetEase(eng::Ease::Linear);
    // SetUpdate(true) puts this tween on real time, so it still covers half its way while the
    // scale is zero.
    eng::Tweens::MoveAnchored(other, {100, 0}, 1.0f)->SetEase(eng::Ease::Linear)->SetUpdate(true);
    eng::Time::timeScale = 0;
    Seconds(0.5);
    EXPECT_EQ(node->anchoredPosition.x, 0);
    EXPECT_NEAR(other->anchoredPosition.x, 50, 1e-3);
}

TEST_F(TweenTest, SequencePausedAndRestartedStartsFromItsBeginningDelayIncluded) {
    int completions = 0;
    auto seq = eng::Tweens::NewSequence();
    seq->Append(eng::Tweens::MoveAnchored(node, {100, 0}, 1.0f)->SetEase(eng::Ease::Linear));
    seq->SetDelay(0.5f)->OnComplete([&] { ++completions; });
    Seconds(1.0);  // 0.5 s of delay, then half of the move
    EXPECT_NEAR(node->anchoredPosition.x, 50, 1e-3);
    seq->Pause();
    Seconds(1.0);
    EXPECT_NEAR(node->anchoredPosition.x, 50, 1e-3);
    seq->Restart();
    EXPECT_EQ(node->anchoredPosition.x, 0);  // back to the start at once
    Seconds(0.4);
    EXPECT_EQ(node->anchoredPosition.x, 0);  // still in the delay
    // 0.75 s after the restart, less 0.5 s of delay, leaves 0.25 s of the move: x = 25.
    Seconds(0.35);
    EXPECT_NEAR(node->anchoredPosition.x, 25, 1e-3);
    Seconds(1);
    EXPECT_EQ(node->anchoredPosition.x, 100);
    // Only the restarted run got to its end, as the first was paused halfway.
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, EndlessSpinSequenceTurnsOneFullTurnPerLoop) {
    // wait 0.2, turn to 180 in 0.5, wait 0.2, turn to 360 in 0.5, again.
    auto seq = eng::Tweens::NewSequence();
    seq->AppendInterval(0.2f);
    seq->Append(eng::Tweens::Rotate(node, 180, 0.5f)->SetEase(eng::Ease::Linear));
    seq->AppendInterval(0.2f);
    seq->Append(eng::Tweens::Rotate(node, 360, 0.5f)->SetEase(eng::Ease::Linear));
    seq->SetLoops(-1);
    struct Probe { double at; float rotation; };
    // One loop lasts 1.4 s. At 1.35 the second turn has run 0.45 of its 0.5 s: 180 + 0.9 * 180 =
    // 342. At 1.6 the next loop's wait is just over, and the angle has to be 0 again, not 360.
    const Probe probes[] = {{0.2, 0}, {0.45, 90}, {0.8, 180}, {0.9, 180}, {1.15, 270}, {1.35, 342},
                            {1.6, 0}, {1.85, 90}};
    double now = 0;
    for (const Probe& p : probes) {
        // Probe times are absolute but Seconds() is relative, so only the difference is advanced;
        // probes must stay in ascending order.
        Seconds(p.at - now);
        now = p.at;
        EXPECT_NEAR(node->rotation, p.rotation, 0.5) << "at " << p.at;
    }
    seq->Pause();
    node->rotation = 0;
    Seconds(1);
    EXPECT_EQ(node->rotation, 0);
    // Restarting also resumes a paused sequence and discards its old position: 0.45 s is 0.2 of
    // waiting plus half the first turn.
    seq->Restart();
    Seconds(0.45);
    EXPECT_NEAR(node->rotation, 90, 0.5);
}

// The window's loop sleeps through a delay or a sequence's pause: the
// manager tells how long nothing will change, forwards and backwards (yoyo),
// in real time (scaled game time; none while game time stands still).
TEST_F(TweenTest, TimeToTheNextChangeCoversDelaysAndPauses) {
    auto& tweens = eng::TweenManager::Instance();
    EXPECT_GT(tweens.SecondsToNextChange(), 1e9);  // nothing plays
    auto seq = eng::Tweens::NewSequence();
    seq->AppendInterval(0.2f);
    seq->Append(eng::Tweens::Rotate(node, 180, 0.5f));
    seq->AppendInterval(0.3f);
    seq->SetLoops(-1, eng::LoopType::Yoyo)->SetDelay(0.1f);
    struct Probe { double at, due; };
    // Delay 0.1, pause to 0.3, turn to 0.8, pause to 1.1 (the loop's end);
    // backwards: pause to 1.4, turn to 1.9, pause to 2.1.
    const Probe probes[] = {{0, 0.3}, {0.05, 0.25}, {0.2, 0.1}, {0.5, 0}, {0.9, 0.2}, {1.2, 0.2}, {1.5, 0}, {2.0, 0.1}};
    double now = 0;
    for (const Probe& p : probes) {
        Seconds(p.at - now);
        now = p.at;
        EXPECT_NEAR(tweens.SecondsToNextChange(), p.due, 0.02) << "at " << p.at;
    }
    eng::Time::timeScale = 0.5f;  // game time at half speed: twice as long
    // At 2.0 s there is 0.1 s of game time left before the turn, which takes 0.2 s of real time at
    // half speed. The tolerance doubles with it.
    EXPECT_NEAR(tweens.SecondsToNextChange(), 0.2, 0.04);
    eng::Time::timeScale = 0;
    EXPECT_GT(tweens.SecondsToNextChange(), 1e9);
    eng::Tweens::MoveAnchored(node, {10, 0}, 1.0f)->SetUpdate(true);  // real time runs on
    // The sequence stands still, yet one tween on real time is enough to make the next change due
    // now.
    EXPECT_EQ(tweens.SecondsToNextChange(), 0);
    eng::Time::timeScale = 1;
}

TEST_F(TweenTest, SequenceCallbacksAndNestedCompletionsRunInOrder) {
    std::vector<std::string> log;
    auto seq = eng::Tweens::NewSequence();
    // A tween keeps its own completion inside a sequence, and it must run before the callback
    // appended after it.
    seq->Append(eng::Tweens::MoveAnchored(node, {10, 0}, 0.1f)->OnComplete([&] { log.push_back("move"); }));
    seq->AppendCallback([&] { log.push_back("callback"); });
    seq->Append(eng::Tweens::Fill(node, 1, 0.1f));
    seq->OnComplete([&] { log.push_back("sequence"); });
    Seconds(1);
    EXPECT_EQ(log, (std::vector<std::string>{"move", "callback", "sequence"}));
}

TEST_F(TweenTest, FadesPickTheCanvasGroupThenTheImage) {
    eng::Node* grouped = engine.Root().AddChild("Grouped");
    grouped->AddCanvasGroup();
    grouped->AddImage();
    node->AddImage();
    eng::Tweens::Fade(grouped, 0, 0.1f);
    eng::Tweens::Fade(node, 0.25f, 0.1f);
    Seconds(0.2);
    EXPECT_EQ(grouped->canvasGroup()->alpha, 0);
    // The node has both a group and an image; only the group may fade, or the picture would be
    // dimmed twice.
    EXPECT_EQ(grouped->image()->color.a, 1);
    EXPECT_FLOAT_EQ(node->image()->color.a, 0.25f);
}

TEST_F(TweenTest, TweensOfADestroyedNodeAreDropped) {
    int completions = 0;
    eng::Node* temp = engine.Root().AddChild("Temp");
    eng::Tweens::MoveAnchored(temp, {1, 1}, 1)->OnComplete([&] { ++completions; });
    auto seq = eng::Tweens::NewSequence();
    seq->Append(eng::Tweens::Rotate(temp, 90, 1));
    // The sequence mixes a doomed node with a living one. Losing the first step must not stop this
    // one from reaching 90.
    seq->Append(eng::Tweens::Rotate(node, 90, 1));
    eng::Node::Destroy(temp);
    Seconds(3);  // would touch freed memory if the tweens kept the node
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(node->rotation, 90);
}

TEST(Ease, CurvesStartAtZeroAndEndAtOne) {
    // Walks the enumerators by number, so it relies on them being consecutive; a curve placed
    // after OutBounce would not be covered.
    for (int e = static_cast<int>(eng::Ease::Linear); e <= static_cast<int>(eng::Ease::OutBounce); ++e) {
        auto ease = static_cast<eng::Ease>(e);
        EXPECT_NEAR(eng::EaseValue(ease, 0), 0, 1e-5) << e;
        EXPECT_NEAR(eng::EaseValue(ease, 1), 1, 1e-5) << e;
    }
    EXPECT_LT(eng::EaseValue(eng::Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(eng::EaseValue(eng::Ease::OutQuad, 0.5f), 0.5f);
}

}  // namespace
