// Float text: the portable writer and reader give the library's to_chars /
// from_chars results, character for character (stored records depend on it).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/FloatText.h"

namespace {

// Compares the portable float writer and reader with the standard library, then with each other.
// The library's to_chars text is the reference for the writer, and from_chars is the reference for
// the reader in value, error and characters used. Inputs are chosen edge cases plus floats built
// from random bit patterns, with fixed seeds so that a failure repeats. The text is built up to
// the returned end because to_chars writes no terminator.
std::string LibraryText(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

// Copies the bits rather than converting the number: 0x3F800000 becomes 1.0f, not 1065353216.
float FromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Comparing text tells -0 from 0 and lets NaN be checked, neither of which a float comparison
// could do.
TEST(FloatText, PortableWriterMatchesTheLibraryOnChosenValues) {
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.2f, 0.3f, 0.5f, 1.5f, 2.0f / 3.0f, 10.0f, 100.0f,
                            1000.0f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f, 1e11f, 123456789.0f, 16777216.0f,
                            16777217.0f, 33554432.0f, 1e-1f, 1e-3f, 1e-4f, 1e-5f, 1e-6f, 1e-7f, 1e-10f, 1.25e-3f,
                            3.14159265f, 9.999999f, 0.999999f, 99999.99f, 1e38f, 3.4028235e38f, 1.17549435e-38f,
                            1.4e-45f, 2.8e-45f, 8.5070592e37f, 7.0e-45f, 65504.0f, 0.75f, 0.8f, 0.9f, 1.1f, 255.0f,
                            1.0f / 60.0f, 0.016666668f, 12345.678f, 4.2949673e9f, 9.223372e18f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float v : values) EXPECT_EQ(eng::FormatFloatPortable(v), LibraryText(v)) << "value bits " << std::hexfloat << v;
}

TEST(FloatText, PortableWriterMatchesTheLibraryOnPowersOfTwoAndSampledFloats) {
    // Powers of two have a lopsided rounding interval: the shortest digits
    // may lie on its wider side, away from the correctly rounded ones.
    for (std::uint32_t exp = 1; exp < 255; ++exp)
        for (std::uint32_t mantissa : {0u, 1u, 0x7FFFFFu}) {
            // Exponent fields 1 to 254 cover the normal floats. Field 127 with mantissa 0 gives
            // 1.0f, mantissa 1 the next float above it, and 0x7FFFFF the last float below 2.0f.
            float v = FromBits((exp << 23) | mantissa);
            ASSERT_EQ(eng::FormatFloatPortable(v), LibraryText(v)) << std::hexfloat << v;
        }
    std::mt19937 rng(12345);
    for (int i = 0; i < 200000; ++i) {
        float v = FromBits(static_cast<std::uint32_t>(rng()));
        // Random bits give NaNs with many signs and payloads, which are left out here; infinities
        // and subnormal values stay in.
        if (std::isnan(v)) continue;
        ASSERT_EQ(eng::FormatFloatPortable(v), LibraryText(v)) << std::hexfloat << v;
    }
    // Values the game stores: volumes, seconds and rates with few digits.
    for (int i = -20000; i <= 20000; ++i) {
        // Covers -200.00 to 200.00 in steps of 0.01; 12345 becomes 123.45f.
        float v = static_cast<float>(i) / 100.0f;
        ASSERT_EQ(eng::FormatFloatPortable(v), LibraryText(v)) << i;
    }
}

TEST(FloatText, PortableReaderMatchesTheLibrary) {
    const char* texts[] = {"0", "-0", "1", "1.5", "0.1", "-2.25", ".5", "5.", "1e10", "1E-3", "1e+2", "1e",
                           "1e+", "1.5x", "", "-", ".", "+1", " 1", "0x1p3", "inf", "-inf", "Infinity", "nan",
                           "nan(1)", "1e39", "-1e39", "1e-46", "1e-40", "3.4028235e38", "3.4028236e38",
                           "00012.5000", "1..2", "abc", "9999999999999999999999", "0.000000000000000000000000000001"};
    for (const char* t : texts) {
        std::string_view text(t);
        // Both start at 42 because from_chars leaves the value alone on an error, and the portable
        // reader must do the same.
        float expect = 42, got = 42;
        auto lib = std::from_chars(text.data(), text.data() + text.size(), expect);
        std::size_t used = 99;
        std::errc ec = eng::ParseFloatPortable(text, &got, &used);
        EXPECT_EQ(ec, lib.ec) << '"' << t << '"';
        // The count is compared for out-of-range numbers too: "1e39" is a well-formed number of 4
        // characters although no float can hold it. After success it shows where reading stopped,
        // as with "1.5x", which uses 3.
        if (lib.ec != std::errc::invalid_argument) {
            EXPECT_EQ(used, static_cast<std::size_t>(lib.ptr - text.data())) << t;
        }
        if (lib.ec != std::errc()) {
            EXPECT_EQ(got, 42) << t;
        } else if (std::isnan(expect)) {
            // NaN is unequal even to itself, so an equality check would fail here.
            EXPECT_TRUE(std::isnan(got)) << t;
        } else {
            EXPECT_EQ(got, expect) << t;
        }
    }
}

TEST(FloatText, WrittenTextReadsBackExactly) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        float v = FromBits(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(v)) continue;
        std::string s = eng::FormatFloatPortable(v);
        float back = 0;
        std::size_t used = 0;
        ASSERT_EQ(eng::ParseFloatPortable(s, &back, &used), std::errc()) << s;
        // The reader must take the whole text; a stop before an exponent, say, would leave
        // characters over.
        ASSERT_EQ(used, s.size());
        // Compares bits because == would accept 0 for -0.
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << s;
    }
}

}  // namespace
