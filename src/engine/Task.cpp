/*
 * Runs a chain of nested coroutines from its outermost task. The chain shares one wait record,
 * held in the root's promise: awaiters fill it in, Ready() polls it against the clocks, and
 * Resume() clears it and continues the coroutine it names. Awaiting a nested task, or finishing
 * one, sets goOn, which keeps Resume() looping within the same call.
 */
#include "engine/Task.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"
#include "engine/Time.h"

namespace eng {

// The coroutine stays suspended at its end, so its promise can still be read until the owning Task
// destroys the frame.
void Task::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    p.done = true;
    if (p.continuation) {
        // Back to the awaiting task, which goes on at once.
        p.root->wait = {};
        p.root->wait.resumePoint = p.continuation;
        p.root->wait.goOn = true;
    }
}

void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("frame task failed: ") + e.what());
    } catch (...) {
        Log::Error("frame task failed");
    }
    // Only this coroutine ends: final_suspend still runs afterwards, so an awaiting task goes on
    // as if the nested one had returned.
    done = true;
}

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

void Task::Resume() {
    if (!handle_ || handle_.promise().done) return;
    auto& w = handle_.promise().wait;
    do {
        coro::coroutine_handle<> point = w.resumePoint ? w.resumePoint : coro::coroutine_handle<>(handle_);
        // Cleared before resuming, because the coroutine writes its next wait here while it runs;
        // the resume point has to be copied out first.
        w = {};
        point.resume();
    } while (w.goOn && !handle_.promise().done);
}

bool Task::Ready() const {
    if (!handle_ || handle_.promise().done) return false;
    const auto& w = handle_.promise().wait;
    switch (w.kind) {
        case WaitKind::None: return true;
        case WaitKind::NextFrame: return Time::frameCount > w.frame;
        // The frame check makes even a wait of 0 seconds last until the next frame.
        case WaitKind::GameTime: return Time::frameCount > w.frame && Time::timeExact + 1e-7 >= w.until;
        case WaitKind::RealTime: return Time::frameCount > w.frame && Time::unscaledTimeExact + 1e-7 >= w.until;
        case WaitKind::Until: return Time::frameCount > w.frame && (!w.predicate || w.predicate());
    }
    return true;
}

double Task::SecondsToReady() const {
    constexpr double kNever = 1e9;
    if (!handle_ || handle_.promise().done) return kNever;
    const auto& w = handle_.promise().wait;
    switch (w.kind) {
        case WaitKind::GameTime:
            // 1 game second left at timeScale 0.5 is 2 real seconds.
            return Time::timeScale > 0 ? std::max(0.0, (w.until - Time::timeExact) / Time::timeScale) : kNever;
        case WaitKind::RealTime: return std::max(0.0, w.until - Time::unscaledTimeExact);
        default: return 0;
    }
}

void Task::SuspendInto(promise_type& parent) noexcept {
    auto& child = handle_.promise();
    child.root = parent.root;
    child.continuation = coro::coroutine_handle<promise_type>::from_promise(parent);
    // Start the nested task at once.
    parent.root->wait = {};
    parent.root->wait.resumePoint = handle_;
    parent.root->wait.goOn = true;
}

bool WaitAwaiter::await_ready() const noexcept { return false; }

void WaitAwaiter::await_suspend(coro::coroutine_handle<Task::promise_type> h) noexcept {
    auto& w = h.promise().root->wait;
    w.kind = kind;
    w.frame = Time::frameCount;
    w.predicate = predicate;
    if (kind == WaitKind::GameTime) w.until = Time::timeExact + seconds;
    if (kind == WaitKind::RealTime) w.until = Time::unscaledTimeExact + seconds;
    w.resumePoint = h;
}

}  // namespace eng
