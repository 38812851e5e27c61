#pragma once
// Runs a callback once after a delay in real time (unaffected by the game's
// time scale), as a frame task of a scene object: the wait ends with its owner.
#include <functional>

#include "engine/SceneObject.h"
#include "engine/Task.h"

class WaitExtantion {
public:
    static eng::TaskHandle Wait(eng::SceneObject* owner, float delay, std::function<void()> callback);
    static eng::Task ExecuteAction(float delay, std::function<void()> callback);
};
