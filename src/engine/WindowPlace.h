#pragma once
// The desktop window's place and size as kept between runs ("x y w h" in
// window coordinates), and the check that a kept place still suits the
// displays of now (a monitor may have gone, a resolution dropped).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct WindowPlace {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowPlace&) const = default;
};

// The store's key for the window's place.
inline constexpr const char* kWindowPlaceKey = "Window";

// "x y w h" as written by FormatWindowPlace; nothing for any other text or a
// size no window of the game can have.
std::optional<WindowPlace> ParseWindowPlace(std::string_view text);
std::string FormatWindowPlace(const WindowPlace& place);

// The place on one of these displays (their usable bounds): the window's top
// must lie on a display with enough of its width there to be grabbed, and a
// window larger than that display shrinks to it. Nothing when it lies off
// every display.
std::optional<WindowPlace> FitWindowPlace(const WindowPlace& place, const std::vector<WindowPlace>& displays);

}  // namespace eng
