/*
 * Holds the process's one advertising service in a replaceable shared pointer, and implements the
 * logging service as a flag, a counter and log lines.
 */
#include "engine/Advertising.h"

#include "engine/Invariant.h"
#include "engine/Log.h"

namespace eng {
namespace {
std::shared_ptr<Advertising>& Current() {
    // Built on the first call, and null until SetInstance fills it.
    static std::shared_ptr<Advertising> service;
    return service;
}
}  // namespace

Advertising& Advertising::Instance() {
    if (!Current()) NoneInstalled("Advertising");
    // The reference shares no ownership: a later SetInstance can destroy the service behind it.
    return *Current();
}

void Advertising::SetInstance(std::shared_ptr<Advertising> service) {
    Current() = std::move(service);
}

void LoggingAdvertising::Initialize() { Log::Info("ads: initialise"); }

void LoggingAdvertising::ShowBanner(BannerPosition position) {
    banner_ = true;
    Log::Info(position == BannerPosition::Top ? "ads: banner at top" : "ads: banner at bottom");
}

void LoggingAdvertising::HideBanner() {
    banner_ = false;
    Log::Info("ads: hide banner");
}

void LoggingAdvertising::ShowInterstitial() {
    // Never reset, so two calls leave 2.
    ++interstitials_;
    Log::Info("ads: interstitial");
}

}  // namespace eng
