/*
 * Parses hex colours and computes the inverse and the rotation of 2x3 affine transforms.
 */
#include "engine/Math.h"

namespace eng {
namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color Color::Hex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return White();
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return White();
        // Two digits make one channel: "80" is 8 * 16 + 0 = 128, about 0.502. Six digits leave
        // alpha at 1.
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

Affine Affine::Inverse() const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return {};
    float inv = 1.0f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The inverse's linear part, set above, is applied to the negated offset: scale 2 with tx 6
    // gives r.a 0.5 and r.tx -3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine Affine::Rotate(float degrees) {
    float r = degrees * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    // At 90 degrees (1, 0) goes to (0, 1), counter-clockwise with y upwards.
    return {cs, sn, -sn, cs, 0, 0};
}

}  // namespace eng
