#pragma once
// The base of the game's scene objects (managers, panels, piece views).
// A scene object lives on a Node of the UI tree and is made with
//   auto* mng = node->AddSceneObject<BoardUIMng>(args...);
// The engine then calls, on the main thread:
//   Awake()                   at once, when it is added;
//   Start()                   before its first Update, on the first frame in
//                             which its node is active in the hierarchy;
//   Update()                  every frame while its node is active in the hierarchy;
//   OnApplicationPause(bool)  when the application is paused (true) or resumed (false);
//   OnApplicationQuit()       when the application quits, before it ends;
//   OnDestroy()               when it or its node is destroyed.
// Pause and quit notices reach every scene object, active or not, in the
// order they were made.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Task.h"

namespace eng {

class Node;
class Engine;

class SceneObject {
public:
    SceneObject() = default;
    // Copying (for Clone overrides) copies no node, tasks or state.
    SceneObject(const SceneObject&) {}
    SceneObject& operator=(const SceneObject&) = delete;
    virtual ~SceneObject();

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    // A copy of this scene object for Instantiate; objects that return
    // nothing (the default) are not copied with their node. A copy gets its
    // own Awake, which should look up its parts again.
    virtual SceneObject* Clone() const { return nullptr; }

    // The node this object lives on (never null once added).
    Node* node() const { return node_; }
    Node* gameObject() const { return node_; }

    // Starts a frame task owned by this object: it runs at once up to its
    // first wait, then is resumed by the engine once per frame.
    TaskHandle StartTask(Task task);
    // Stops one task of this object (no effect when it has ended).
    void StopTask(TaskHandle handle);
    void StopAllTasks();
    bool IsTaskRunning(TaskHandle handle) const;
    std::size_t RunningTaskCount() const;

    bool started() const { return started_; }

private:
    friend class Node;
    friend class Engine;
    struct OwnedTask {
        uint64_t id;
        Task task;
        bool running = false;        // being resumed right now
        bool stopRequested = false;  // stopped while running
    };
    void ResumeTasks();
    double SecondsToNextTask() const;
    Node* node_ = nullptr;
    bool started_ = false;
    bool destroyed_ = false;
    std::vector<std::unique_ptr<OwnedTask>> tasks_;
};

}  // namespace eng
