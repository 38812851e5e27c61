#pragma once
// Frame tasks: C++20 coroutines that run across frames, owned by a scene
// object (see SceneObject::StartTask).
//
//   eng::Task BoardView::Blink() {
//       co_await eng::WaitForSeconds(0.3f);          // game time (stops while timeScale is 0)
//       co_await eng::WaitForSecondsRealtime(1.0f);  // real time
//       co_await eng::NextFrame();
//       co_await eng::WaitUntil([this] { return ready_; });  // checked once per frame
//       co_await OtherTask();                        // runs a nested task to its end
//   }
//   auto handle = StartTask(Blink());   // runs at once up to the first wait
//   StopTask(handle);
//
// A task resumes during the frame, after the scene objects' Update. A wait
// of s seconds started at game time t ends in the first frame whose time is
// at least t + s. A task ends with its owner (destroying the scene object or
// its node destroys its tasks) or when stopped.
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/Compat.h"

namespace eng {

enum class WaitKind : uint8_t { None, NextFrame, GameTime, RealTime, Until };

class Task {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    // The wait a task chain is suspended on; kept in the outermost task.
    struct WaitState {
        WaitKind kind = WaitKind::None;
        double until = 0;  // clock value at which a timed wait ends
        std::function<bool()> predicate;
        int frame = 0;     // frame in which the wait began
        coro::coroutine_handle<> resumePoint;  // innermost suspended coroutine
        // resumePoint goes on at once, in the same Resume(): a nested task
        // starting or ending hands control back to Resume(), which resumes
        // the next coroutine itself. (Returning the next handle from
        // await_suspend would need tail calls, which older WebAssembly
        // runtimes lack.)
        bool goOn = false;
    };

    struct promise_type {
        promise_type* root = this;            // outermost task of the chain
        coro::coroutine_handle<> continuation;  // the awaiting task, for nested tasks
        WaitState wait;
        bool done = false;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.promise().done; }

    // Runs the task until its next wait (or its end).
    void Resume();
    // True when the wait the task is suspended on has ended this frame.
    bool Ready() const;
    // Seconds of real time until the wait may end: 0 for a wait that is
    // checked every frame, a large number for one that never ends by itself.
    double SecondsToReady() const;

    // Awaiting a task runs it as part of the awaiting task.
    bool await_ready() const noexcept { return Done(); }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> awaiting) noexcept {
        SuspendInto(awaiting.promise());
    }
    void await_resume() const noexcept {}

private:
    void SuspendInto(promise_type& parent) noexcept;
    Handle handle_;
};

// Awaitable waits.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept;
    void await_suspend(coro::coroutine_handle<Task::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter WaitForSeconds(double seconds) { return {WaitKind::GameTime, seconds, {}}; }
inline WaitAwaiter WaitForSecondsRealtime(double seconds) { return {WaitKind::RealTime, seconds, {}}; }
inline WaitAwaiter WaitUntil(std::function<bool()> predicate) { return {WaitKind::Until, 0, std::move(predicate)}; }

// Identifies a started task; 0 is no task.
struct TaskHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TaskHandle&) const = default;
};

}  // namespace eng
