#pragma once
// Tweens: animated changes of a node's anchored position, canvas position,
// rotation, scale, alpha, colour or fill amount, and sequences of them.
//
//   auto t = eng::Tweens::MoveAnchored(piece, {0, 0}, 0.3f);   // starts playing at once
//   t->SetEase(eng::Ease::Linear)->SetDelay(0.1f)->OnComplete([] { ... });
//
//   auto seq = eng::Tweens::NewSequence();
//   seq->AppendInterval(0.2f);
//   seq->Append(eng::Tweens::Rotate(icon, 180, 0.5f));
//   seq->AppendInterval(0.2f);
//   seq->Append(eng::Tweens::Rotate(icon, 360, 0.5f));
//   seq->SetLoops(-1)->Pause();
//   ...
//   seq->Restart();                        // from its beginning, delay included
//   eng::Tweens::Complete(piece);          // finish every tween of that node
//
// A tween takes its start value when it first runs (after its delay) and
// keeps it for restarts and loops. Tweens advance with game time (scaled by
// Time::timeScale) unless SetUpdate(true) asks for real time. The default
// easing is Ease::OutQuad. A tween that has finished (or been killed) is no
// longer active; further calls on it do nothing. Tweens of a node that is
// destroyed are killed without completion.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace eng {

class Node;

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InBack, OutBack, InOutBack,
    OutBounce,
};
// The eased progress for a linear progress t in 0..1.
float EaseValue(Ease ease, float t);

enum class LoopType {
    Restart,  // each loop runs from the start value to the end value
    Yoyo,     // loops alternate forwards and backwards
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    // Settings (chainable). Change them before the tween first runs.
    Tween* SetDelay(float seconds);
    Tween* SetEase(Ease ease);
    // loops: number of runs; -1 runs without end.
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: advance with real time, unaffected by Time::timeScale.
    Tween* SetUpdate(bool unscaledTime);
    // Runs once, when the last loop ends or when the tween is completed.
    Tween* OnComplete(std::function<void()> callback);
    // The object Tweens::Kill/Complete look for; the node for node tweens.
    Tween* SetTarget(const void* target);
    // false: the tween stays usable (Restart) after it has finished.
    Tween* SetAutoKill(bool autoKill);

    // Control.
    void Play();
    void Pause();
    // Back to the start values and playing again from the beginning,
    // delay included.
    void Restart();
    // Jumps to the end state and runs the completion (once). A tween that
    // loops without end ends in the state of the end of a forward run.
    void Complete();
    // Stops the tween for good; with complete, Complete() first.
    void Kill(bool complete = false);

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
    bool IsComplete() const { return complete_; }
    float Duration() const { return duration_; }   // of one loop
    float Delay() const { return delay_; }
    int Loops() const { return loops_; }
    const void* Target() const { return target_; }
    // Time run so far, delay included.
    double Elapsed() const { return elapsed_; }

    // Advances by the frame's time (called by the tween manager).
    void Advance(double scaledDelta, double unscaledDelta);
    // Seconds of the tween's own clock until it next changes anything (0:
    // it changes in every frame now); a delay or a sequence's pause waits.
    virtual double SecondsToChange() const;

protected:
    friend class Sequence;
    friend class TweenManager;
    explicit Tween(float duration) : duration_(duration < 0 ? 0 : duration) {}
    // Takes the start values from the target.
    virtual void Startup() {}
    // Sets the target's values for an eased progress (0 start, 1 end).
    virtual void ApplyProgress(float /*eased*/) {}
    // Drops references to a destroyed node; true when it was the target.
    virtual bool ForgetNode(const Node* node);
    // Renders the state at a time since the start (delay included) of a
    // finite run of at most TotalDuration().
    virtual void RenderAt(double t);
    // Renders the end state of a forward run.
    virtual void RenderEnd();
    double TotalDuration() const;  // delay + duration * loops (loops >= 1)
    void Finish();                 // end state, completion, auto-kill

    float duration_;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    bool unscaled_ = false;
    bool autoKill_ = true;
    bool playing_ = true;
    bool started_ = false;    // start values taken
    bool complete_ = false;
    bool killed_ = false;
    bool completionRun_ = false;
    bool inSequence_ = false;
    bool dead_ = false;       // its target node is gone
    const void* target_ = nullptr;
    double elapsed_ = 0;
    std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

// A timeline of tweens, intervals and callbacks. Tweens put into a sequence
// are played by it and no longer on their own.
class Sequence : public Tween {
public:
    Sequence() : Tween(0) {}
    Sequence* Append(const TweenPtr& tween);           // after everything so far
    Sequence* Join(const TweenPtr& tween);             // together with the last appended
    Sequence* Insert(float at, const TweenPtr& tween); // at a time from the start
    // The same for a tween given by the pointer the settings return:
    //   seq->Append(Tweens::Rotate(icon, 180, 0.5f)->SetEase(Ease::Linear));
    Sequence* Append(Tween* tween) { return Append(Shared(tween)); }
    Sequence* Join(Tween* tween) { return Join(Shared(tween)); }
    Sequence* Insert(float at, Tween* tween) { return Insert(at, Shared(tween)); }
    Sequence* AppendInterval(float seconds);
    Sequence* AppendCallback(std::function<void()> callback);
    std::size_t ItemCount() const { return items_.size(); }
    double SecondsToChange() const override;

protected:
    void RenderAt(double t) override;
    void RenderEnd() override;
    bool ForgetNode(const Node* node) override;

private:
    enum class Phase : unsigned char { Before, Inside, After };
    struct Item {
        double start;
        double length;
        TweenPtr tween;                  // null for a callback
        std::function<void()> callback;
        Phase phase = Phase::Before;
    };
    void Add(double at, const TweenPtr& tween);
    static TweenPtr Shared(Tween* t) { return t ? t->shared_from_this() : nullptr; }
    void SetPosition(double pos);
    void RewindAll();
    std::vector<Item> items_;
    double lastStart_ = 0;
    int lastLoop_ = 0;
};

using SequencePtr = std::shared_ptr<Sequence>;

// Plays every active tween; the Engine advances it once per frame.
// The running tweens of one engine, which owns it and installs it while it
// is the running engine.
class TweenManager {
public:
    // The running engine's; with no engine the process stops with a message.
    static TweenManager& Instance();
    // The running engine's, or nullptr.
    static TweenManager* Current();
    static void Install(TweenManager* manager);
    void Add(const TweenPtr& tween);
    void Update(double scaledDelta, double unscaledDelta);
    int Kill(const void* target, bool complete);
    bool IsTweening(const void* target) const;
    void KillAll(bool complete = false);
    void ForgetNode(const Node* node);
    std::size_t ActiveCount() const;
    // Some tween moves on in the next frame (playing, not paused or done).
    bool AnyPlaying() const;
    // The same, leaving out the tweens that loop without end (what is still
    // settling, not what moves for ever).
    bool AnyEndingPlaying() const;
    // Seconds of real time until some tween changes anything (0: in the
    // next frame; very large: none will until something else happens).
    double SecondsToNextChange() const;

private:
    std::vector<TweenPtr> tweens_;
    std::vector<TweenPtr> scratch_;
};

namespace Tweens {
TweenPtr MoveAnchored(Node* node, Vec2 to, float duration);
// To a canvas position (see Node::SetPosition).
TweenPtr Move(Node* node, Vec2 canvasTo, float duration);
// Rotation about the screen axis to an angle in degrees (no wrapping:
// 0 -> 360 is one full turn).
TweenPtr Rotate(Node* node, float toDegrees, float duration);
TweenPtr RotateY(Node* node, float toDegrees, float duration);
TweenPtr Scale(Node* node, Vec2 to, float duration);
TweenPtr SizeDelta(Node* node, Vec2 to, float duration);
// Alpha of the node's canvas group if it has one, else of its image, else
// of its text.
TweenPtr Fade(Node* node, float toAlpha, float duration);
TweenPtr FadeImage(Node* node, float toAlpha, float duration);
TweenPtr FadeText(Node* node, float toAlpha, float duration);
TweenPtr FadeGroup(Node* node, float toAlpha, float duration);
TweenPtr ColorTo(Node* node, Color to, float duration);   // image colour
TweenPtr Fill(Node* node, float toAmount, float duration); // image fill amount
// Any value: calls setter with values from `from` to `to`.
TweenPtr Value(float from, float to, float duration, std::function<void(float)> setter);
SequencePtr NewSequence();

// Every active tween with that target: stop it, finishing it first (end
// state and completion) with complete. Answers how many there were.
int Kill(const void* target, bool complete = false);
int Complete(const void* target);  // Kill(target, true)
bool IsTweening(const void* target);
void KillAll(bool complete = false);
}  // namespace Tweens

}  // namespace eng
