/*
 * Suspends a coroutine for the delay, then calls the callback; a null owner starts nothing.
 */
#include "panelcore/WaitExtantion.h"

eng::TaskHandle WaitExtantion::Wait(eng::SceneObject* owner, float delay, std::function<void()> callback) {
    if (!owner) return {};
    return owner->StartTask(ExecuteAction(delay, std::move(callback)));
}

// The callback is taken by value so that the coroutine keeps its own after Wait returns.
eng::Task WaitExtantion::ExecuteAction(float delay, std::function<void()> callback) {
    co_await eng::WaitForSecondsRealtime(delay);
    if (callback) callback();
}
