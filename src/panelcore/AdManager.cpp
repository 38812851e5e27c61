/*
 * Keeps one pacer for the run and passes banner and interstitial requests on to the advertising
 * service. CanShow is the gate: it opens in Start, closes when an interstitial is shown, and opens
 * again when the drawn pause has run out.
 */
#include "panelcore/AdManager.h"

#include <memory>
#include <string>

#include "engine/Advertising.h"
#include "engine/Engine.h"
#include "engine/Invariant.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "panelcore/WaitExtantion.h"

AdManager* AdManager::instance = nullptr;

AdManager::AdManager() = default;

AdManager::~AdManager() {
    // Destroying a second pacer must not unregister the one in use.
    if (instance == this) instance = nullptr;
}

AdManager& AdManager::Instance() {
    if (!instance) eng::NoneInstalled("AdManager");
    return *instance;
}

void AdManager::RequestInt() {
    if (instance) instance->ShowInt();
}

void AdManager::Awake() {
    // A later pacer takes over only when there is none or the held one has no node.
    if (!instance || !instance->node()) instance = this;
    if (node() && eng::Engine::Current()) eng::Engine::Current()->DontDestroyOnLoad(node());
    eng::Advertising::Instance().Initialize();
}

void AdManager::Start() { CanShow = true; }

void AdManager::ShowBanner() { eng::Advertising::Instance().ShowBanner(eng::BannerPosition::Top); }

void AdManager::HideBanner() { eng::Advertising::Instance().HideBanner(); }

void AdManager::ShowInt() {
    const int lo = MinimumToShowInt;
    // The distribution includes both ends, so the upper bound is lowered by one: 30 and 60 draw
    // from 30 to 59. A maximum not above the minimum gives the minimum, since the bounds must not
    // cross.
    const int hi = MaxmumToShowInt > lo ? MaxmumToShowInt - 1 : lo;
    runDumbTime = std::uniform_int_distribution<int>(lo, hi)(rng_);
    if (CanShow) {
        eng::Advertising::Instance().ShowInterstitial();
        CanShow = false;
        WaitExtantion::Wait(this, static_cast<float>(runDumbTime), [this] { CanShow = true; });
    } else {
        eng::Log::Info("IntIsNotReady" + std::to_string(runDumbTime));
    }
}
