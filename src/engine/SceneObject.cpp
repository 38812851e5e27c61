#include "engine/SceneObject.h"

#include <algorithm>

#include "engine/Engine.h"

namespace eng {

SceneObject::~SceneObject() {
    // Tasks die with their owner.
    tasks_.clear();
}

TaskHandle SceneObject::StartTask(Task task) {
    if (!task.Valid()) return {};
    uint64_t id = Engine::Instance().NextTaskId();
    tasks_.push_back(std::make_unique<OwnedTask>(OwnedTask{id, std::move(task)}));
    OwnedTask* t = tasks_.back().get();
    // Run up to the first wait.
    t->running = true;
    t->task.Resume();
    t->running = false;
    if (t->stopRequested) t->task = Task();
    return TaskHandle{id};
}

void SceneObject::StopTask(TaskHandle handle) {
    for (auto& t : tasks_) {
        if (t->id != handle.id) continue;
        if (t->running)
            t->stopRequested = true;  // a task stopping itself ends at its next wait
        else
            t->task = Task();  // destroys the coroutine frame
    }
}

void SceneObject::StopAllTasks() {
    for (auto& t : tasks_) {
        if (t->running)
            t->stopRequested = true;
        else
            t->task = Task();
    }
}

bool SceneObject::IsTaskRunning(TaskHandle handle) const {
    for (auto& t : tasks_)
        if (t->id == handle.id) return !t->task.Done() && !t->stopRequested;
    return false;
}

std::size_t SceneObject::RunningTaskCount() const {
    std::size_t n = 0;
    for (auto& t : tasks_)
        if (!t->task.Done() && !t->stopRequested) ++n;
    return n;
}

double SceneObject::SecondsToNextTask() const {
    double due = 1e9;
    for (auto& t : tasks_)
        if (!t->stopRequested) due = std::min(due, t->task.SecondsToReady());
    return due;
}

void SceneObject::ResumeTasks() {
    // Index loop: resuming may start new tasks (appended; they already ran
    // their first step and wait for a later frame).
    std::size_t count = tasks_.size();
    bool anyDone = false;
    for (std::size_t i = 0; i < count; ++i) {
        OwnedTask* t = tasks_[i].get();
        if (t->task.Ready()) {
            t->running = true;
            t->task.Resume();
            t->running = false;
            if (t->stopRequested) t->task = Task();
        }
        if (t->task.Done()) anyDone = true;
    }
    if (anyDone) std::erase_if(tasks_, [](const std::unique_ptr<OwnedTask>& t) { return !t->running && t->task.Done(); });
}

}  // namespace eng
