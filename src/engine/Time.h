#pragma once
// Frame time, advanced by the engine at the start of every frame.
// Game time (deltaTime, time) is scaled by timeScale; unscaled time is not.
// In headless runs the clock is virtual: every frame lasts exactly
// Engine::FixedFrameTime() of real time (1/60 s by default).
namespace eng {

struct Time {
    static inline float deltaTime = 0;          // game seconds of this frame (unscaled delta * timeScale)
    static inline float unscaledDeltaTime = 0;  // real seconds of this frame
    static inline float time = 0;               // game seconds since start
    static inline float unscaledTime = 0;       // real seconds since start
    static inline float timeScale = 1;          // 0 stops game time; real time goes on
    static inline int frameCount = 0;           // frames run so far
    // Clocks in double precision, used for waits so that long runs stay exact.
    static inline double timeExact = 0;
    static inline double unscaledTimeExact = 0;

    static void Reset() {
        deltaTime = unscaledDeltaTime = time = unscaledTime = 0;
        timeScale = 1;
        frameCount = 0;
        timeExact = unscaledTimeExact = 0;
    }
};

}  // namespace eng
