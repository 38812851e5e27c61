#pragma once
// Paces the advertisements: a banner at the top, and full-screen
// interstitials at screen changes, never two within a pause drawn at random
// from [MinimumToShowInt, MaxmumToShowInt) seconds of real time. Requests in
// the pause are dropped with the log line "IntIsNotReady<seconds>".
#include <random>

#include "engine/SceneObject.h"

class AdManager : public eng::SceneObject {
public:
    AdManager();
    ~AdManager() override;

    // The pacer of the run (the first one made); with none the process stops
    // with a message.
    static AdManager& Instance();
    static AdManager* instance;
    // ShowInt() of the running pacer; nothing when the scene has none (a page
    // or screens built without advertising, as in tests).
    static void RequestInt();

    void Awake() override;  // takes the instance, survives scene loads, initialises the service
    void Start() override;  // interstitials may be shown from now on

    void ShowBanner();
    void HideBanner();
    void ShowInt();

    int MinimumToShowInt = 30;
    int MaxmumToShowInt = 60;
    int runDumbTime = 0;
    bool CanShow = false;

    // Fixes the random draws (tests).
    void Seed(unsigned seed) { rng_.seed(seed); }

private:
    std::mt19937 rng_{std::random_device{}()};
};
