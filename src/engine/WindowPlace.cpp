#include "engine/WindowPlace.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstdio>

namespace eng {
namespace {
// The smallest window (as --size allows) and a bound no screen reaches.
constexpr int kMinWidth = 90, kMinHeight = 160, kMaxSide = 32768, kMaxOffset = 1 << 20;
// How much of the window's top must lie on a display: enough to take hold
// of it and drag it back.
constexpr int kGrabWidth = 100, kGrabHeight = 50;
}  // namespace

std::optional<WindowPlace> ParseWindowPlace(std::string_view text) {
    int v[4] = {};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p == end || *p != ' ') return std::nullopt;
            ++p;
        }
        auto [next, ec] = std::from_chars(p, end, v[i]);
        if (ec != std::errc() || next == p) return std::nullopt;
        p = next;
    }
    if (p != end) return std::nullopt;
    WindowPlace place{v[0], v[1], v[2], v[3]};
    if (place.w < kMinWidth || place.h < kMinHeight || place.w > kMaxSide || place.h > kMaxSide) return std::nullopt;
    if (std::abs(place.x) > kMaxOffset || std::abs(place.y) > kMaxOffset) return std::nullopt;
    return place;
}

std::string FormatWindowPlace(const WindowPlace& place) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", place.x, place.y, place.w, place.h);
    return text;
}

std::optional<WindowPlace> FitWindowPlace(const WindowPlace& place, const std::vector<WindowPlace>& displays) {
    for (const WindowPlace& d : displays) {
        if (d.w < kMinWidth || d.h < kMinHeight) continue;
        // The top edge on this display, with room below it to grab.
        if (place.y < d.y || place.y > d.y + d.h - kGrabHeight) continue;
        const int left = std::max(place.x, d.x), right = std::min(place.x + place.w, d.x + d.w);
        if (right - left < std::min(kGrabWidth, place.w)) continue;
        WindowPlace fitted = place;
        fitted.w = std::min(place.w, d.w);
        fitted.h = std::min(place.h, d.h);
        return fitted;
    }
    return std::nullopt;
}

}  // namespace eng
