/*
 * Turns elapsed time into animated values. TweenManager::Update passes the frame's deltas to
 * Advance, which adds to the tween's own clock and calls RenderAt, or Finish once a finite run is
 * over. RenderAt reduces the time to a loop and a linear progress, eases it and hands it to
 * ApplyProgress, which the node and value tweens override to write the result. A Sequence
 * overrides RenderAt instead and places its child tweens on a timeline, so the manager skips
 * tweens flagged inSequence_. Killing just sets a flag; Update drops such tweens from the list
 * after its pass.
 */
#include "engine/Tween.h"

#include "engine/Invariant.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Node.h"
#include "engine/Time.h"

namespace eng {

// The input is clamped but the result is not: the Back curves leave 0..1 on purpose. OutBack at t
// = 0.5 gives 1 - 0.338 + 0.425, about 1.088, so the value overshoots its target before settling.
float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kPi = 3.14159265358979323846f;
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The two halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 1 - 0.25 / 2 =
        // 0.875. The cubic version is built the same way.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::OutBounce: {
            // Four parabolas that touch 1 where they join. The first reaches 1 at t = 1 / 2.75,
            // since 7.5625 is 2.75 squared; the later ones dip to 0.75, 0.9375 and 0.984375 at
            // their middles.
            constexpr float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
            if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
    }
    // Reached only for a value outside the enum; acts as Linear.
    return t;
}

// ---- Tween

Tween* Tween::SetDelay(float seconds) { delay_ = std::max(0.0f, seconds); return this; }
Tween* Tween::SetEase(Ease ease) { ease_ = ease; return this; }
Tween* Tween::SetLoops(int loops, LoopType type) {
    // Any negative count becomes -1, the endless marker tested as loops_ < 0 elsewhere, and 0 is
    // raised to one run.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return this;
}
Tween* Tween::SetUpdate(bool unscaledTime) { unscaled_ = unscaledTime; return this; }
Tween* Tween::OnComplete(std::function<void()> callback) { onComplete_ = std::move(callback); return this; }
Tween* Tween::SetTarget(const void* target) { target_ = target; return this; }
Tween* Tween::SetAutoKill(bool autoKill) { autoKill_ = autoKill; return this; }

// Does not bring back a completed tween: complete_ stays set and Advance returns early. Restart is
// what clears it.
void Tween::Play() {
    if (!killed_) playing_ = true;
}
void Tween::Pause() { playing_ = false; }

// started_ stays set, so the start values taken on the first run are reused rather than read
// again. Clearing completionRun_ lets the completion callback run once more. A sequence child is
// refused because its time belongs to the sequence.
void Tween::Restart() {
    if (killed_ || inSequence_) return;
    if (started_ && !dead_) RenderAt(0);
    elapsed_ = 0;
    complete_ = false;
    completionRun_ = false;
    playing_ = true;
}

void Tween::Complete() {
    if (killed_ || complete_) return;
    Finish();
}

// The tween stays in the manager's list until the next Update removes it, so this can be called
// while the list is being walked.
void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) Complete();
    killed_ = true;
}

// An endless tween counts as one run here. With a delay of 0.5 and three loops of 0.25 the result
// is 1.25.
double Tween::TotalDuration() const {
    return delay_ + static_cast<double>(duration_) * std::max(1, loops_);
}

bool Tween::ForgetNode(const Node* node) { return target_ == node; }

void Tween::RenderAt(double t) {
    if (dead_) return;
    // Before the first run the target is left alone during the delay, so Startup later reads
    // whatever value it has by then. After that, a time inside the delay means a rewind to the
    // start value.
    if (t < delay_) {
        if (started_) ApplyProgress(EaseValue(ease_, 0));
        return;
    }
    if (!started_) {
        Startup();
        started_ = true;
    }
    double local = t - delay_;
    long long loops = loops_ < 0 ? LLONG_MAX : loops_;
    double p = 1;
    long long loop = 0;
    if (duration_ > 0) {
        // With a duration of 0.5 and three loops, a local time of 1.2 is loop 2 at 0.2, progress
        // 0.4. At 1.5 the quotient is 3, so it is held at the end of loop 2 instead of wrapping to
        // the start of another one.
        loop = static_cast<long long>(std::floor(local / duration_));
        double pos;
        if (loop >= loops) {
            loop = loops - 1;
            pos = duration_;
        } else {
            pos = local - static_cast<double>(loop) * duration_;
        }
        p = pos / duration_;
    } else {
        // Without a duration the tween jumps to its end state. Using the last loop's index keeps
        // Yoyo right: two loops end back at the start value.
        loop = loops_ < 0 ? 0 : loops - 1;
    }
    // Odd loops run backwards. The progress is flipped before easing, so the way back retraces the
    // same curve.
    if (loopType_ == LoopType::Yoyo && (loop % 2) == 1) p = 1 - p;
    ApplyProgress(EaseValue(ease_, static_cast<float>(p)));
}

void Tween::RenderEnd() {
    if (dead_) return;
    if (!started_) {
        Startup();
        started_ = true;
    }
    ApplyProgress(1);
}

void Tween::Finish() {
    // An endless tween cannot use RenderAt here: at the end of one run the time already falls into
    // loop 1 at position 0, which would show the start value.
    if (loops_ < 0) RenderEnd();
    else RenderAt(TotalDuration());
    // The flags are set before the callback runs. A callback that calls Complete therefore returns
    // at once, and one that calls Restart keeps its playing state when auto-kill is off.
    complete_ = true;
    playing_ = false;
    if (!completionRun_) {
        completionRun_ = true;
        if (onComplete_) {
            auto callback = onComplete_;  // the callback may replace it
            callback();
        }
    }
    if (autoKill_) killed_ = true;
}

void Tween::Advance(double scaledDelta, double unscaledDelta) {
    if (killed_ || !playing_ || complete_ || inSequence_) return;
    // Only one of the two clocks is added, so a tween on game time stands still while scaledDelta
    // is 0.
    elapsed_ += unscaled_ ? unscaledDelta : scaledDelta;
    // A small tolerance: frame times summed in floating point fall just short.
    if (loops_ >= 0 && elapsed_ + 1e-9 >= TotalDuration()) {
        Finish();
        return;
    }
    RenderAt(elapsed_);
}

double Tween::SecondsToChange() const { return elapsed_ < delay_ ? delay_ - elapsed_ : 0; }

// ---- Sequence

void Sequence::Add(double at, const TweenPtr& tween) {
    // Refuses null, the sequence itself, a tween that already has a sequence and a killed one. The
    // timeline is then unchanged.
    if (!tween || tween.get() == this || tween->inSequence_ || tween->killed_) return;
    tween->inSequence_ = true;
    tween->playing_ = false;
    // The length, with the child's delay and loops, is fixed here. Settings changed on the child
    // afterwards do not move the timeline.
    Item item{at, tween->TotalDuration(), tween, {}};
    items_.push_back(std::move(item));
    duration_ = static_cast<float>(std::max<double>(duration_, at + items_.back().length));
}

Sequence* Sequence::Append(const TweenPtr& tween) {
    lastStart_ = duration_;
    Add(duration_, tween);
    return this;
}
Sequence* Sequence::Join(const TweenPtr& tween) {
    Add(lastStart_, tween);
    return this;
}
Sequence* Sequence::Insert(float at, const TweenPtr& tween) {
    Add(std::max(0.0f, at), tween);
    return this;
}
// Adds no item, and leaves lastStart_ alone: a Join after an interval still lines up with the last
// appended tween.
Sequence* Sequence::AppendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return this;
}
Sequence* Sequence::AppendCallback(std::function<void()> callback) {
    // An item of zero length never counts as Inside; it goes from Before straight to After, which
    // is when the callback runs.
    items_.push_back(Item{duration_, 0, nullptr, std::move(callback)});
    return this;
}

// A child whose node is gone is only marked dead: it stops rendering and its completion is
// skipped, but it keeps its place in the timeline. The whole sequence is reported for killing just
// when its own target is the node.
bool Sequence::ForgetNode(const Node* node) {
    for (auto& item : items_)
        if (item.tween && item.tween->ForgetNode(node)) item.tween->dead_ = true;
    return target_ == node;
}

// Suppose one item moves a value from 0 to 100 and the next from 100 to 50. Rewinding the second
// writes 100, then the first writes 0; the other order would leave 100. The order is that of
// adding, not of start times.
void Sequence::RewindAll() {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->phase != Phase::Before && it->tween && it->tween->started_) it->tween->RenderAt(0);
        it->phase = Phase::Before;
    }
}

void Sequence::SetPosition(double pos) {
    // Rewind what lies after the position, latest first, so that earlier
    // items' start values win.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (pos < it->start && it->phase != Phase::Before) {
            if (it->tween && it->tween->started_) it->tween->RenderAt(0);
            it->phase = Phase::Before;
        }
    }
    // Then play forwards up to the position, in order.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        if (pos < item.start) continue;
        bool after = pos >= item.start + item.length;
        if (after) {
            if (item.phase == Phase::After) continue;
            // Set before any callback runs, so that a nested call does not run it again. It
            // returns to Before on a rewind, and callbacks and child completions then run again in
            // the next forward pass.
            item.phase = Phase::After;
            if (item.tween) {
                // Rendered even if the frame jumped over the whole item. Its start value is thus
                // taken, and its end value left, before later items read theirs.
                item.tween->RenderAt(item.length);
                if (item.tween->onComplete_ && !item.tween->dead_) {
                    auto callback = item.tween->onComplete_;
                    callback();
                }
            } else if (item.callback) {
                auto callback = item.callback;
                callback();
            }
        } else {
            item.phase = Phase::Inside;
            if (item.tween) item.tween->RenderAt(pos - item.start);
        }
    }
}

// Maps time to a loop as Tween::RenderAt does, but yields a position on the timeline instead of a
// progress. The children apply their own easing, delay and loops.
void Sequence::RenderAt(double t) {
    if (t < delay_) {
        if (started_) RewindAll();
        lastLoop_ = 0;
        return;
    }
    started_ = true;
    double local = t - delay_;
    long long loops = loops_ < 0 ? LLONG_MAX : loops_;
    long long loop = 0;
    double pos = duration_;
    if (duration_ > 0) {
        loop = static_cast<long long>(std::floor(local / duration_));
        if (loop >= loops) {
            loop = loops - 1;
            pos = duration_;
        } else {
            pos = local - static_cast<double>(loop) * duration_;
        }
    }
    bool yoyo = loopType_ == LoopType::Yoyo;
    if (loop != lastLoop_) {
        // Finish the loop that was running, then start the new one.
        bool prevBackward = yoyo && (lastLoop_ % 2) == 1;
        // Items near the end of the old loop that no frame landed on still reach their final state
        // and run their callbacks.
        SetPosition(prevBackward ? 0 : duration_);
        if (!yoyo) RewindAll();
        lastLoop_ = static_cast<int>(std::min<long long>(loop, INT_MAX));
    }
    // With a duration of 2, a local time of 2.5 is loop 1 at 0.5, which is played as position 1.5.
    if (yoyo && (loop % 2) == 1) pos = duration_ - pos;
    SetPosition(pos);
}

// Looks for the nearest item edge in the direction of play, so that pauses can be waited out. For
// an interval of 0.2 followed by a 0.5 s tween, position 0.05 gives 0.15. Played backwards from
// 0.9, a tween that ends at 0.7 is 0.2 away.
double Sequence::SecondsToChange() const {
    if (duration_ <= 0) return elapsed_ < delay_ ? delay_ - elapsed_ : 0;
    // In the delay: the wait, then whatever waits at the start.
    const double wait = std::max(0.0, delay_ - elapsed_);
    const double local = std::max(0.0, elapsed_ - delay_);
    const double loop = std::floor(local / duration_);
    double pos = local - loop * duration_;
    // The end of this loop: the next one starts again (or the whole ends).
    double due = duration_ - pos;
    const bool backward = loopType_ == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0;
    if (backward) pos = duration_ - pos;
    for (const Item& item : items_) {
        double end = item.start + item.length;
        if (pos >= item.start && pos < end) return wait;  // something runs from then on
        if (!backward && item.start >= pos) due = std::min(due, item.start - pos);
        if (backward && end <= pos) due = std::min(due, pos - end);
    }
    // A remainder under a microsecond counts as now.
    return wait + due < 1e-6 ? 0 : wait + due;
}

void Sequence::RenderEnd() {
    started_ = true;
    SetPosition(duration_);
}

// ---- node tweens

namespace {
// The property a NodeTween reads and writes.
enum class Prop { AnchoredPos, Position, Rotation, RotationY, Scale, SizeDelta, ImageAlpha, TextAlpha, GroupAlpha, ImageColor, Fill };

// Animates one property of a node. Color serves as a plain holder of four floats, so points,
// angles and alphas share a single interpolation. The node pointer is not owned; ForgetNode must
// reach the tween before the node's memory goes, after which dead_ keeps rendering away from it.
class NodeTween : public Tween {
public:
    NodeTween(Node* node, Prop prop, Color to, float duration) : Tween(duration), node_(node), prop_(prop), to_(to) {
        target_ = node;
    }

protected:
    void Startup() override { from_ = Read(); }
    void ApplyProgress(float e) override { Write(Color::Lerp(from_, to_, e)); }
    // Checks node_ as well as the target, since SetTarget may have replaced the target while the
    // tween still writes to the node.
    bool ForgetNode(const Node* node) override { return node == node_ || target_ == node; }

private:
    Color Read() const {
        Node* n = node_;
        switch (prop_) {
            case Prop::AnchoredPos: return {n->anchoredPosition.x, n->anchoredPosition.y, 0, 0};
            case Prop::Position: { Vec2 p = n->Position(); return {p.x, p.y, 0, 0}; }
            case Prop::Rotation: return {n->rotation, 0, 0, 0};
            case Prop::RotationY: return {n->rotationY, 0, 0, 0};
            case Prop::Scale: return {n->scale.x, n->scale.y, 0, 0};
            case Prop::SizeDelta: return {n->sizeDelta.x, n->sizeDelta.y, 0, 0};
            // A missing component reads as 0, and Write skips it. The component is looked up each
            // time, so it may come or go while the tween runs.
            case Prop::ImageAlpha: return {n->image() ? n->image()->color.a : 0, 0, 0, 0};
            case Prop::TextAlpha: return {n->text() ? n->text()->color.a : 0, 0, 0, 0};
            case Prop::GroupAlpha: return {n->canvasGroup() ? n->canvasGroup()->alpha : 0, 0, 0, 0};
            case Prop::ImageColor: return n->image() ? n->image()->color : Color{};
            case Prop::Fill: return {n->image() ? n->image()->fillAmount : 0, 0, 0, 0};
        }
        return {};
    }
    void Write(Color v) {
        Node* n = node_;
        switch (prop_) {
            case Prop::AnchoredPos: n->anchoredPosition = {v.r, v.g}; break;
            case Prop::Position: n->SetPosition({v.r, v.g}); break;
            case Prop::Rotation: n->rotation = v.r; break;
            case Prop::RotationY: n->rotationY = v.r; break;
            case Prop::Scale: n->scale = {v.r, v.g}; break;
            case Prop::SizeDelta: n->sizeDelta = {v.r, v.g}; break;
            case Prop::ImageAlpha: if (n->image()) n->image()->color.a = v.r; break;
            case Prop::TextAlpha: if (n->text()) n->text()->color.a = v.r; break;
            case Prop::GroupAlpha: if (n->canvasGroup()) n->canvasGroup()->alpha = v.r; break;
            case Prop::ImageColor: if (n->image()) n->image()->color = v; break;
            // Clamped because the Back easings can push the amount outside 0..1.
            case Prop::Fill: if (n->image()) n->image()->fillAmount = std::clamp(v.r, 0.0f, 1.0f); break;
        }
    }
    Node* node_;
    Prop prop_;
    Color from_{0, 0, 0, 0};
    Color to_;
};

// Feeds interpolated numbers to a setter. Both ends are given up front, so there is no Startup to
// read one.
class ValueTween : public Tween {
public:
    ValueTween(float from, float to, float duration, std::function<void(float)> setter)
        : Tween(duration), from_(from), to_(to), setter_(std::move(setter)) {}

protected:
    void ApplyProgress(float e) override {
        if (setter_) setter_(from_ + (to_ - from_) * e);
    }

private:
    float from_, to_;
    std::function<void(float)> setter_;
};

TweenPtr Make(Node* node, Prop prop, Color to, float duration) {
    // A null node still yields a usable tween, so chained settings work. It is not given to the
    // manager and does not advance by itself, but in a sequence it takes up its duration.
    if (!node) return std::make_shared<ValueTween>(0.0f, 0.0f, duration, nullptr);
    auto t = std::make_shared<NodeTween>(node, prop, to, duration);
    TweenManager::Instance().Add(t);
    return t;
}
}  // namespace

// ---- manager

namespace {
// Borrowed: nothing here deletes it, so the owner has to replace or clear it through Install
// before destroying the manager.
TweenManager* g_tweens = nullptr;
}

TweenManager& TweenManager::Instance() {
    if (!g_tweens) NoneInstalled("TweenManager");
    return *g_tweens;
}

TweenManager* TweenManager::Current() { return g_tweens; }

void TweenManager::Install(TweenManager* manager) { g_tweens = manager; }

void TweenManager::Add(const TweenPtr& tween) {
    if (tween) tweens_.push_back(tween);
}

void TweenManager::Update(double scaledDelta, double unscaledDelta) {
    // Tweens made during this update (in callbacks) start next frame.
    std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = tweens_[i].get();
        t->Advance(scaledDelta, unscaledDelta);
    }
    // Tweens taken over by a sequence leave the list here and live on through the sequence's
    // pointer. One that finished with auto-kill off stays, ready for Restart.
    std::erase_if(tweens_, [](const TweenPtr& t) { return t->killed_ || t->inSequence_; });
}

int TweenManager::Kill(const void* target, bool complete) {
    // Tweens without a target hold null, so a null argument would otherwise match all of them.
    if (!target) return 0;
    int n = 0;
    std::size_t count = tweens_.size();
    // Tweens added by completion callbacks lie past count and are spared; the second bound covers
    // a callback that shortens the list.
    for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
        TweenPtr t = tweens_[i];  // keep alive through its completion
        if (t->killed_ || t->inSequence_ || t->target_ != target) continue;
        t->Kill(complete);
        ++n;
    }
    return n;
}

// A paused tween still counts; a completed one does not, even if auto-kill is off.
bool TweenManager::IsTweening(const void* target) const {
    for (auto& t : tweens_)
        if (!t->killed_ && !t->inSequence_ && !t->complete_ && t->target_ == target) return true;
    return false;
}

void TweenManager::KillAll(bool complete) {
    std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
        TweenPtr t = tweens_[i];
        if (!t->inSequence_) t->Kill(complete);
    }
    // With completion the list is kept, since callbacks may have added new tweens to it. The
    // killed ones go in the next Update.
    if (!complete) tweens_.clear();
}

// No completion runs here. dead_ also stops rendering through a pointer someone still holds to the
// tween.
void TweenManager::ForgetNode(const Node* node) {
    for (auto& t : tweens_) {
        if (t->ForgetNode(node)) {
            t->dead_ = true;
            t->killed_ = true;
        }
    }
}

bool TweenManager::AnyPlaying() const {
    for (auto& t : tweens_)
        if (!t->killed_ && !t->inSequence_ && t->playing_ && !t->complete_) return true;
    return false;
}

// Converts each tween's own seconds to real ones: 0.5 s of game time is 0.25 s at a time scale of
// 2. Paused tweens are left out, and 1e18 stands for no change in sight.
double TweenManager::SecondsToNextChange() const {
    constexpr double kNone = 1e18;
    double due = kNone;
    for (auto& t : tweens_) {
        if (t->killed_ || t->inSequence_ || !t->playing_ || t->complete_) continue;
        double own = t->SecondsToChange();
        if (own <= 0 && (t->unscaled_ || Time::timeScale > 0)) return 0;
        // Game time stands still while the time scale is 0.
        double real = t->unscaled_ ? own : Time::timeScale > 0 ? own / Time::timeScale : kNone;
        due = std::min(due, real);
    }
    return due;
}

bool TweenManager::AnyEndingPlaying() const {
    for (auto& t : tweens_)
        if (!t->killed_ && !t->inSequence_ && t->playing_ && !t->complete_ && t->loops_ >= 0) return true;
    return false;
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t n = 0;
    for (auto& t : tweens_)
        if (!t->killed_ && !t->inSequence_) ++n;
    return n;
}

// ---- factories

namespace Tweens {
TweenPtr MoveAnchored(Node* node, Vec2 to, float duration) { return Make(node, Prop::AnchoredPos, {to.x, to.y, 0, 0}, duration); }
TweenPtr Move(Node* node, Vec2 to, float duration) { return Make(node, Prop::Position, {to.x, to.y, 0, 0}, duration); }
TweenPtr Rotate(Node* node, float to, float duration) { return Make(node, Prop::Rotation, {to, 0, 0, 0}, duration); }
TweenPtr RotateY(Node* node, float to, float duration) { return Make(node, Prop::RotationY, {to, 0, 0, 0}, duration); }
TweenPtr Scale(Node* node, Vec2 to, float duration) { return Make(node, Prop::Scale, {to.x, to.y, 0, 0}, duration); }
TweenPtr SizeDelta(Node* node, Vec2 to, float duration) { return Make(node, Prop::SizeDelta, {to.x, to.y, 0, 0}, duration); }
// The component is chosen now, not when the tween first runs. A null node, or one with none of the
// three, falls through to FadeImage.
TweenPtr Fade(Node* node, float to, float duration) {
    if (node && node->canvasGroup()) return FadeGroup(node, to, duration);
    if (node && !node->image() && node->text()) return FadeText(node, to, duration);
    return FadeImage(node, to, duration);
}
TweenPtr FadeImage(Node* node, float to, float duration) { return Make(node, Prop::ImageAlpha, {to, 0, 0, 0}, duration); }
TweenPtr FadeText(Node* node, float to, float duration) { return Make(node, Prop::TextAlpha, {to, 0, 0, 0}, duration); }
TweenPtr FadeGroup(Node* node, float to, float duration) { return Make(node, Prop::GroupAlpha, {to, 0, 0, 0}, duration); }
TweenPtr ColorTo(Node* node, Color to, float duration) { return Make(node, Prop::ImageColor, to, duration); }
TweenPtr Fill(Node* node, float to, float duration) { return Make(node, Prop::Fill, {to, 0, 0, 0}, duration); }
TweenPtr Value(float from, float to, float duration, std::function<void(float)> setter) {
    auto t = std::make_shared<ValueTween>(from, to, duration, std::move(setter));
    TweenManager::Instance().Add(t);
    return t;
}
// The new sequence is already playing and has no length. Unless it is filled, paused or kept from
// auto-kill before the manager's next Update reaches it, it finishes there and is killed.
SequencePtr NewSequence() {
    auto s = std::make_shared<Sequence>();
    TweenManager::Instance().Add(s);
    return s;
}
int Kill(const void* target, bool complete) { return TweenManager::Instance().Kill(target, complete); }
int Complete(const void* target) { return TweenManager::Instance().Kill(target, true); }
bool IsTweening(const void* target) { return TweenManager::Instance().IsTweening(target); }
void KillAll(bool complete) { TweenManager::Instance().KillAll(complete); }
}  // namespace Tweens

}  // namespace eng
