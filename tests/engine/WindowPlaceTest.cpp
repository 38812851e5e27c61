// The window's kept place: what the store's text may hold, and whether a
// kept place still suits the displays of now.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/WindowPlace.h"

namespace {

using eng::WindowPlace;

TEST(WindowPlaceTest, ReadsOnlyItsOwnFormAndSaneSizes) {
    const struct {
        const char* text;
        std::optional<WindowPlace> place;
    } cases[] = {
        {"100 50 450 800", WindowPlace{100, 50, 450, 800}},
        {"-1820 -40 90 160", WindowPlace{-1820, -40, 90, 160}},
        {"", std::nullopt},
        {"100 50 450", std::nullopt},
        {"100 50 450 800 1", std::nullopt},
        {"100  50 450 800", std::nullopt},
        {" 100 50 450 800", std::nullopt},
        {"100 50 450 800\n", std::nullopt},
        {"100 50 4x0 800", std::nullopt},
        {"100 50 89 800", std::nullopt},        // narrower than any window of the game
        {"100 50 450 0", std::nullopt},
        {"100 50 -450 800", std::nullopt},
        {"100 50 99999 800", std::nullopt},     // no screen is that wide
        {"100 50 450 99999999999", std::nullopt},  // beyond an int
        {"3000000 50 450 800", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(eng::ParseWindowPlace(c.text), c.place);
        if (c.place) {
            EXPECT_EQ(eng::FormatWindowPlace(*c.place), c.text);
        }
    }
}

TEST(WindowPlaceTest, AKeptPlaceMustStillLieOnADisplay) {
    // A laptop's screen with a second monitor to its left, each without a
    // 40-px bar at its top.
    const std::vector<WindowPlace> displays = {{0, 40, 1920, 1040}, {-1280, 40, 1280, 984}};
    const struct {
        const char* what;
        WindowPlace kept;
        std::optional<WindowPlace> opens;
    } cases[] = {
        {"on the main screen", {200, 100, 450, 800}, WindowPlace{200, 100, 450, 800}},
        {"on the monitor to the left", {-900, 60, 450, 800}, WindowPlace{-900, 60, 450, 800}},
        {"its top under the bar", {200, 10, 450, 800}, std::nullopt},
        {"right of every screen", {2000, 100, 450, 800}, std::nullopt},
        {"mostly off the right edge, its left still grabbable", {1800, 100, 450, 800}, WindowPlace{1800, 100, 450, 800}},
        {"only a sliver on the screen", {1880, 100, 450, 800}, std::nullopt},
        {"below every screen", {200, 1060, 450, 800}, std::nullopt},
        {"taller than the screen shrinks to it", {200, 40, 1200, 2000}, WindowPlace{200, 40, 1200, 1040}},
        {"where the monitor was taken away", {-900, 60, 450, 800}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool monitorGone = std::string(c.what).find("taken away") != std::string::npos;
        const std::vector<WindowPlace> now = monitorGone ? std::vector<WindowPlace>{displays[0]} : displays;
        EXPECT_EQ(eng::FitWindowPlace(c.kept, now), c.opens);
    }
    EXPECT_EQ(eng::FitWindowPlace({200, 100, 450, 800}, {}), std::nullopt);
}

}  // namespace
