#include "engine/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/FontSet.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace eng {
namespace {
unsigned long long g_nextGeneration = 0;
unsigned long long g_liveGeneration = 0;

SDL_Color ToSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}
}  // namespace

// The picture of a text field, kept until the text or its look changes.
struct Node::RenderCache {
    std::string text;
    int pixelSize = 0;
    bool bold = false;
    bool wrap = false;
    float wrapWidth = 0;
    float lineSpacing = 1;
    HAlign align = HAlign::Left;
    SDL_Texture* texture = nullptr;
    unsigned long long generation = 0;
    unsigned long long picture = 0;  // new with every picture made
    int width = 0, height = 0;
};

namespace {
void DeleteCache(Node::RenderCache* c) {
    if (c->texture && c->generation == g_liveGeneration) SDL_DestroyTexture(c->texture);
    delete c;
}
}  // namespace

unsigned long long Renderer::LiveGeneration() { return g_liveGeneration; }

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer), generation_(++g_nextGeneration) {
    g_liveGeneration = generation_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    verts_.reserve(256);
    indices_.reserve(512);
    clips_.reserve(8);
}

Renderer::~Renderer() {
    for (auto& [radius, disc] : discs_) SDL_DestroyTexture(disc);
    if (g_liveGeneration == generation_) g_liveGeneration = 0;
    SDL_DestroyRenderer(renderer_);
}

void Renderer::SetOutputSize(int width, int height) {
    outW_ = std::max(1, width);
    outH_ = std::max(1, height);
    canvasH_ = std::clamp(720.0f * static_cast<float>(outH_) / static_cast<float>(outW_), kMinCanvasH, kMaxCanvasH);
    scale_ = std::min(outW_ / 720.0f, outH_ / canvasH_);
    offX_ = (outW_ - 720.0f * scale_) * 0.5f;
    offY_ = (outH_ - canvasH_ * scale_) * 0.5f;
}

void Renderer::Background(Color clear, Color clearTop) {
    // The whole output, or only the region being drawn again.
    SDL_Color lb = ToSdl(clear);
    SDL_SetRenderDrawColor(renderer_, lb.r, lb.g, lb.b, 255);
    if (regionClip_) {
        SDL_RenderSetClipRect(renderer_, &region_);
        SDL_Rect all{0, 0, outW_, outH_};
        SDL_RenderFillRect(renderer_, &all);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
    }
    // The background: a soft vertical gradient down to the clear colour. It
    // runs over the whole output, so the bars beside or above a canvas of
    // another shape than the screen continue the page instead of showing
    // black or a step. The software renderer, where a gradient costs much,
    // fills the pages' own 16 bands instead: beside a page that fills the
    // window's height they meet its bands line for line.
    SDL_Color ct = ToSdl(clearTop), cb = ToSdl(clear);
    if (ct.r == cb.r && ct.g == cb.g && ct.b == cb.b) return;
    Vec2 tl{0, 0}, br{static_cast<float>(outW_), static_cast<float>(outH_)};
    if (software_) {
        constexpr int kBands = 16;
        const float bandH = (br.y - tl.y) / kBands;
        for (int i = 0; i < kBands; ++i) {
            const float t = static_cast<float>(i) / (kBands - 1);
            auto mix = [t](Uint8 a, Uint8 b) { return static_cast<Uint8>(std::lround(a + (b - a) * t)); };
            SDL_SetRenderDrawColor(renderer_, mix(ct.r, cb.r), mix(ct.g, cb.g), mix(ct.b, cb.b), 255);
            const float y0 = std::round(tl.y + bandH * static_cast<float>(i));
            const float y1 = i + 1 == kBands ? br.y : std::round(tl.y + bandH * static_cast<float>(i + 1));
            SDL_FRect band{tl.x, y0, br.x - tl.x, y1 - y0};
            SDL_RenderFillRectF(renderer_, &band);
        }
        return;
    }
    SDL_Vertex v[4] = {
        {{tl.x, tl.y}, ct, {0, 0}}, {{br.x, tl.y}, ct, {0, 0}}, {{br.x, br.y}, cb, {0, 0}}, {{tl.x, br.y}, cb, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

Renderer::PixelBox Renderer::PixelBounds(const Affine& world, const Rect& r) const {
    const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    PixelBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 corner : corners) {
        Vec2 p = CanvasToPixel(world.Apply(corner));
        box.minX = std::min(box.minX, p.x);
        box.maxX = std::max(box.maxX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

bool Renderer::Culled(const Affine& world, const Rect& r) const {
    const auto [minX, minY, maxX, maxY] = PixelBounds(world, r);
    SDL_Rect view = clips_.empty() ? SDL_Rect{0, 0, outW_, outH_} : clips_.back();
    return maxX < static_cast<float>(view.x) || minX > static_cast<float>(view.x + view.w) ||
           maxY < static_cast<float>(view.y) || minY > static_cast<float>(view.y + view.h);
}

void Renderer::Quad(SDL_Texture* tex, const Affine& world, Rect r, float u0, float v0, float u1, float v1,
                    SDL_Color c) {
    if (Culled(world, r)) return;
    Vec2 corners[4] = {{r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}, {r.x, r.y}};
    float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = CanvasToPixel(world.Apply(corners[i]));
        v[i] = {{p.x, p.y}, c, {us[i], vs[i]}};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

void Renderer::RoundedRect(const Affine& world, const Rect& r, float radius, SDL_Color c) {
    if (Culled(world, r)) return;
    radius = std::min({radius, r.width * 0.5f, r.height * 0.5f});
    constexpr int kSeg = 6;
    verts_.clear();
    indices_.clear();
    Vec2 center = r.Center();
    Vec2 cp = CanvasToPixel(world.Apply(center));
    verts_.push_back({{cp.x, cp.y}, c, {0, 0}});
    // Corner centres, counter-clockwise from the bottom right.
    const Vec2 cc[4] = {{r.x + r.width - radius, r.y + radius},
                        {r.x + r.width - radius, r.y + r.height - radius},
                        {r.x + radius, r.y + r.height - radius},
                        {r.x + radius, r.y + radius}};
    constexpr float kHalfPi = 1.57079632679f;
    for (int corner = 0; corner < 4; ++corner) {
        float start = -kHalfPi + corner * kHalfPi;
        for (int s = 0; s <= kSeg; ++s) {
            float a = start + kHalfPi * static_cast<float>(s) / kSeg;
            Vec2 p = cc[corner] + Vec2{std::cos(a) * radius, std::sin(a) * radius};
            Vec2 px = CanvasToPixel(world.Apply(p));
            verts_.push_back({{px.x, px.y}, c, {0, 0}});
        }
    }
    int n = static_cast<int>(verts_.size()) - 1;
    for (int i = 1; i <= n; ++i) {
        indices_.push_back(0);
        indices_.push_back(i);
        indices_.push_back(i == n ? 1 : i + 1);
    }
    SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

bool Renderer::Item::SameLook(const Item& o) const {
    auto sameAffine = [](const Affine& a, const Affine& b) {
        return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
    };
    auto sameRect = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    return picture == o.picture && (texture == nullptr) == (o.texture == nullptr) && sameAffine(world, o.world) &&
           rect.x == o.rect.x && rect.y == o.rect.y && rect.width == o.rect.width && rect.height == o.rect.height &&
           u0 == o.u0 && v0 == o.v0 && u1 == o.u1 && v1 == o.v1 && color.r == o.color.r && color.g == o.color.g &&
           color.b == o.color.b && color.a == o.color.a && radius == o.radius && clipped == o.clipped &&
           (!clipped || sameRect(clip, o.clip)) && sameRect(box, o.box) && exact == o.exact &&
           (!exact || sameRect(dst, o.dst));
}

SDL_Rect Renderer::BoxOf(const Affine& world, const Rect& r, int margin) const {
    const auto [minX, minY, maxX, maxY] = PixelBounds(world, r);
    int x0 = static_cast<int>(std::floor(minX)) - margin, y0 = static_cast<int>(std::floor(minY)) - margin;
    int x1 = static_cast<int>(std::ceil(maxX)) + margin, y1 = static_cast<int>(std::ceil(maxY)) + margin;
    SDL_Rect box{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_Rect view = clips_.empty() ? SDL_Rect{0, 0, outW_, outH_} : clips_.back();
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&box, &view, &out)) out = {0, 0, 0, 0};
    return out;
}

bool Renderer::DescribeImage(const Image& image, const Affine& world, const Rect& rect, float alpha, bool pressed,
                             Item* item) {
    Color c = image.color;
    c.a *= alpha;
    if (pressed) c = {c.r * 0.9f, c.g * 0.9f, c.b * 0.9f, c.a};
    if (c.a <= 0.001f || image.fillAmount <= 0) return false;
    Rect r = rect;
    if (image.sprite) {
        if (image.sprite->width() <= 0 || image.sprite->height() <= 0) return false;
        if (image.preserveAspect && image.sprite->height() > 0 && r.height > 0) {
            float aspect = static_cast<float>(image.sprite->width()) / static_cast<float>(image.sprite->height());
            float w = r.width, h = r.height;
            if (w / h > aspect) w = h * aspect;
            else h = w / aspect;
            r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
        }
    }
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float fill = std::min(1.0f, image.fillAmount);
    if (fill < 1) {
        if (image.fillMethod == FillMethod::Horizontal) {
            float w = r.width * fill;
            if (image.fillOrigin == FillOrigin::Start) { r.width = w; u1 = fill; }
            else { r.x += r.width - w; r.width = w; u0 = 1 - fill; }
        } else {
            float h = r.height * fill;
            if (image.fillOrigin == FillOrigin::Start) { r.height = h; v0 = 1 - fill; }
            else { r.y += r.height - h; r.height = h; v1 = fill; }
        }
    }
    if (Culled(world, r)) return false;
    SDL_Rect dst{};
    bool exact = software_ && fill >= 1 && PixelRect(world, r, &dst);
    bool opaque = false;
    SDL_Texture* tex = nullptr;
    if (image.sprite) {
        // The picture at the size it is shown, made once; while its size
        // keeps changing (a scaling tween) it is scaled as it is drawn.
        if (exact) tex = image.sprite->TextureAt(renderer_, generation_, dst.w, dst.h, &opaque);
        if (!tex) {
            exact = false;
            tex = image.sprite->TextureFor(renderer_, generation_);
        }
        if (!tex) return false;
    }
    *item = Item{};
    item->exact = exact;
    item->opaque = opaque;
    item->dst = dst;
    item->texture = tex;
    item->picture = tex ? image.sprite->id() : 0;
    item->world = world;
    item->rect = r;
    item->u0 = u0;
    item->v0 = v0;
    item->u1 = u1;
    item->v1 = v1;
    item->color = ToSdl(c);
    item->radius = tex ? 0 : image.cornerRadius;
    item->clipped = !clips_.empty();
    if (item->clipped) item->clip = clips_.back();
    // Two pixels of margin, in case an edge of a triangle reaches past the
    // outline rounded outwards.
    item->box = BoxOf(world, r, 2);
    item->pixels = BoxOf(world, r, 0);
    return true;
}

namespace {
unsigned long long g_nextTextPicture = 0;
}  // namespace

bool Renderer::DescribeText(Node& node, const Text& text, const Affine& world, const Rect& rect, float alpha,
                            Item* item) {
    Color c = text.color;
    c.a *= alpha;
    if (c.a <= 0.001f) return false;
    // Sizes past any sensible caption are clamped rather than rasterised.
    int pixelSize = std::clamp(static_cast<int>(std::lround(text.fontSize * scale_)), 1, 512);
    float wrapWidth = text.wrap ? rect.width * scale_ : 0;
    if (!node.renderCache) node.renderCache = {new Node::RenderCache(), &DeleteCache};
    Node::RenderCache& cache = *node.renderCache;
    if (cache.generation != generation_ || cache.text != text.text || cache.pixelSize != pixelSize ||
        cache.bold != text.bold || cache.wrap != text.wrap || std::fabs(cache.wrapWidth - wrapWidth) > 0.5f ||
        cache.lineSpacing != text.lineSpacing || cache.align != text.hAlign) {
        if (cache.texture && cache.generation == g_liveGeneration) SDL_DestroyTexture(cache.texture);
        cache.texture = nullptr;
        cache.text = text.text;
        cache.pixelSize = pixelSize;
        cache.bold = text.bold;
        cache.wrap = text.wrap;
        cache.wrapWidth = wrapWidth;
        cache.lineSpacing = text.lineSpacing;
        cache.align = text.hAlign;
        cache.generation = generation_;
        cache.picture = ++g_nextTextPicture;
        cache.width = cache.height = 0;
        if (SDL_Surface* s = FontSet::Instance().Render(text.text, pixelSize, text.bold, wrapWidth, text.lineSpacing,
                                                        text.wrap, text.hAlign)) {
            cache.texture = SDL_CreateTextureFromSurface(renderer_, s);
            cache.width = s->w;
            cache.height = s->h;
            SDL_FreeSurface(s);
            if (cache.texture) {
                SDL_SetTextureBlendMode(cache.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(cache.texture, SDL_ScaleModeLinear);
            }
        }
    }
    if (!cache.texture) return false;
    float tw = cache.width / scale_, th = cache.height / scale_;
    float x = rect.x, y = rect.y;
    switch (text.hAlign) {
        case HAlign::Left: break;
        case HAlign::Center: x += (rect.width - tw) * 0.5f; break;
        case HAlign::Right: x += rect.width - tw; break;
    }
    switch (text.vAlign) {
        case VAlign::Top: y += rect.height - th; break;
        case VAlign::Middle: y += (rect.height - th) * 0.5f; break;
        case VAlign::Bottom: break;
    }
    Rect r{x, y, tw, th};
    if (Culled(world, r)) return false;
    *item = Item{};
    // Unturned, unscaled text is copied pixel for pixel: its picture is made
    // at the size it is shown.
    SDL_Rect dst{};
    if (software_ && PixelRect(world, r, &dst) && std::abs(dst.w - cache.width) <= 1 &&
        std::abs(dst.h - cache.height) <= 1) {
        item->exact = true;
        item->dst = {dst.x, dst.y, cache.width, cache.height};
    }
    item->node = &node;
    item->isText = true;
    item->texture = cache.texture;
    item->picture = cache.picture;
    item->world = world;
    item->rect = r;
    item->color = ToSdl(c);
    item->clipped = !clips_.empty();
    if (item->clipped) item->clip = clips_.back();
    // Two pixels of margin, in case an edge of a triangle reaches past the
    // outline rounded outwards.
    item->box = BoxOf(world, r, 2);
    item->pixels = BoxOf(world, r, 0);
    return true;
}

void Renderer::DrawItem(const Item& item, const SDL_Rect* hole) {
    // The item's scroll clipping, within the region being drawn.
    SDL_Rect clip{};
    bool clipping = item.clipped || regionClip_;
    if (item.clipped && regionClip_) {
        if (!SDL_IntersectRect(&item.clip, &region_, &clip)) return;
    } else if (item.clipped) {
        clip = item.clip;
    } else if (regionClip_) {
        clip = region_;
    }
    clips_.clear();
    if (clipping) clips_.push_back(clip);
    ApplyClip();
    if (item.exact) ExactItem(item, hole);
    else if (!item.texture && item.radius > 0) RoundedRect(item.world, item.rect, item.radius, item.color);
    else Quad(item.texture, item.world, item.rect, item.u0, item.v0, item.u1, item.v1, item.color);
}

bool Renderer::PixelRect(const Affine& world, const Rect& r, SDL_Rect* out) const {
    // Corners from the bottom left, counter-clockwise in canvas units (y up).
    Vec2 p0 = CanvasToPixel(world.Apply({r.x, r.y})), p1 = CanvasToPixel(world.Apply({r.x + r.width, r.y}));
    Vec2 p2 = CanvasToPixel(world.Apply({r.x + r.width, r.y + r.height}));
    Vec2 p3 = CanvasToPixel(world.Apply({r.x, r.y + r.height}));
    constexpr float kEps = 1e-3f;
    auto near = [](float a, float b) { return std::fabs(a - b) < kEps; };
    // Unturned and unmirrored: bottom edge level, left edge upright.
    if (!near(p0.y, p1.y) || !near(p3.y, p2.y) || !near(p0.x, p3.x) || !near(p1.x, p2.x)) return false;
    if (p1.x <= p0.x || p0.y <= p3.y) return false;
    // Whole pixels as SDL's software renderer takes them from a float
    // rectangle (cut towards zero), so that a picture lands where it did
    // when SDL scaled it at every draw; the size from the extent alone, so
    // that equal pictures get equal sizes wherever they stand.
    int w = static_cast<int>(p1.x - p0.x), h = static_cast<int>(p0.y - p3.y);
    if (w <= 0 || h <= 0) return false;
    *out = {static_cast<int>(p0.x), static_cast<int>(p3.y), w, h};
    return true;
}

void Renderer::FillPixels(const SDL_Rect& r, SDL_Color c, const SDL_Rect* hole) {
    if (r.w <= 0 || r.h <= 0) return;
    SDL_Rect cut;
    if (hole && SDL_IntersectRect(&r, hole, &cut)) {
        // What is left around the hole: above, below, left, right.
        FillPixels({r.x, r.y, r.w, cut.y - r.y}, c);
        FillPixels({r.x, cut.y + cut.h, r.w, r.y + r.h - cut.y - cut.h}, c);
        FillPixels({r.x, cut.y, cut.x - r.x, cut.h}, c);
        FillPixels({cut.x + cut.w, cut.y, r.x + r.w - cut.x - cut.w, cut.h}, c);
        return;
    }
    // An opaque fill replaces the pixels: no blending per pixel.
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &r);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SDL_Texture* Renderer::Disc(int radius) {
    for (auto& [r, disc] : discs_)
        if (r == radius) return disc;
    const int size = 2 * radius;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // Coverage of each pixel by the disc, from 4 x 4 samples.
    constexpr int kSub = 4;
    const float rr = static_cast<float>(radius) * static_cast<float>(radius);
    for (int y = 0; y < size; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < size; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    float dx = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSub - static_cast<float>(radius);
                    float dy = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSub - static_cast<float>(radius);
                    inside += dx * dx + dy * dy <= rr;
                }
            Uint32 alpha = static_cast<Uint32>((inside * 255 + kSub * kSub / 2) / (kSub * kSub));
            row[x] = (alpha << 24) | 0xFFFFFFu;
        }
    }
    SDL_Texture* disc = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (!disc) return nullptr;
    SDL_SetTextureBlendMode(disc, SDL_BLENDMODE_BLEND);
    discs_.push_back({radius, disc});
    return disc;
}

int Renderer::PixelRadius(const Item& item) const {
    int radius = static_cast<int>(std::lround(item.radius * scale_));
    return std::max(0, std::min({radius, item.dst.w / 2, item.dst.h / 2}));
}

bool Renderer::HiddenByNext(const Item& item, const Item& next, SDL_Rect* hole) const {
    if (!item.exact || item.texture || item.color.a == 255 || !next.exact || next.texture || next.color.a != 255)
        return false;
    auto sameRect = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    if (item.clipped != next.clipped || (item.clipped && !sameRect(item.clip, next.clip))) return false;
    // The band between the next item's corners, which it fills edge to edge.
    const int r = PixelRadius(next);
    *hole = {next.dst.x, next.dst.y + r, next.dst.w, next.dst.h - 2 * r};
    return hole->w > 0 && hole->h > 0;
}

void Renderer::ExactItem(const Item& item, const SDL_Rect* hole) {
    const SDL_Rect& d = item.dst;
    const SDL_Color c = item.color;
    if (item.texture) {
        SDL_SetTextureColorMod(item.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(item.texture, c.a);
        bool replace = item.opaque && c.a == 255;
        if (replace) SDL_SetTextureBlendMode(item.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, item.texture, nullptr, &d);
        // The texture may be drawn turned next, with its colour in the vertices.
        SDL_SetTextureColorMod(item.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(item.texture, 255);
        if (replace) SDL_SetTextureBlendMode(item.texture, SDL_BLENDMODE_BLEND);
        return;
    }
    const int radius = PixelRadius(item);
    SDL_Texture* disc = radius > 0 ? Disc(radius) : nullptr;
    if (!disc) {
        FillPixels(d, c, hole);
        return;
    }
    // Four corners from the disc's quarters, and three bands between them.
    SDL_SetTextureColorMod(disc, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(disc, c.a);
    const int r = radius, right = d.x + d.w - r, bottom = d.y + d.h - r;
    const SDL_Rect corners[4][2] = {{{0, 0, r, r}, {d.x, d.y, r, r}},
                                    {{r, 0, r, r}, {right, d.y, r, r}},
                                    {{0, r, r, r}, {d.x, bottom, r, r}},
                                    {{r, r, r, r}, {right, bottom, r, r}}};
    for (const auto& [src, to] : corners) SDL_RenderCopy(renderer_, disc, &src, &to);
    FillPixels({d.x + r, d.y, d.w - 2 * r, r}, c, hole);
    FillPixels({d.x, d.y + r, d.w, d.h - 2 * r}, c, hole);
    FillPixels({d.x + r, bottom, d.w - 2 * r, r}, c, hole);
}

void Renderer::DrawAll(const std::vector<Item>& items, Color clear, Color clearTop) {
    regionClip_ = false;
    Background(clear, clearTop);
    SDL_Rect hole;
    for (std::size_t i = 0; i < items.size(); ++i)
        DrawItem(items[i], i + 1 < items.size() && HiddenByNext(items[i], items[i + 1], &hole) ? &hole : nullptr);
    clips_.clear();
    ApplyClip();
}

void Renderer::DrawRegion(const std::vector<Item>& items, const SDL_Rect& region, Color clear, Color clearTop) {
    regionClip_ = true;
    region_ = region;
    Background(clear, clearTop);
    // An item hidden by the next one: the next one is drawn here too where
    // the hole meets the region (the hole lies within its box).
    SDL_Rect hole;
    for (std::size_t i = 0; i < items.size(); ++i) {
        SDL_Rect overlap;
        if (!SDL_IntersectRect(&items[i].box, &region, &overlap)) continue;
        DrawItem(items[i], i + 1 < items.size() && HiddenByNext(items[i], items[i + 1], &hole) ? &hole : nullptr);
    }
    regionClip_ = false;
    clips_.clear();
    ApplyClip();
}

namespace {

using Item = Renderer::Item;

std::uintptr_t ItemKey(const Item& item) {
    return reinterpret_cast<std::uintptr_t>(item.node) * 2 + (item.isText ? 1 : 0);
}

void AddRect(std::vector<SDL_Rect>& dirty, const SDL_Rect& r) {
    if (r.w > 0 && r.h > 0) dirty.push_back(r);
}

// The rectangles of what is new, gone, changed or moved in the drawing order
// between two frames' items. index and matched are scratch.
void CollectChanges(const std::vector<Item>& before, const std::vector<Item>& items,
                    std::vector<std::pair<std::uintptr_t, int>>& index, std::vector<char>& matched,
                    std::vector<SDL_Rect>& dirty) {
    index.clear();
    for (std::size_t j = 0; j < before.size(); ++j) index.push_back({ItemKey(before[j]), static_cast<int>(j)});
    std::sort(index.begin(), index.end());
    matched.assign(before.size(), 0);
    int latest = -1;  // the latest old position seen: an item before it now was drawn under it
    for (const Item& item : items) {
        auto it = std::lower_bound(index.begin(), index.end(), std::pair<std::uintptr_t, int>{ItemKey(item), -1});
        if (it == index.end() || it->first != ItemKey(item)) {
            AddRect(dirty, item.box);
            continue;
        }
        int j = it->second;
        matched[static_cast<std::size_t>(j)] = 1;
        if (!before[static_cast<std::size_t>(j)].SameLook(item)) {
            AddRect(dirty, before[static_cast<std::size_t>(j)].box);
            AddRect(dirty, item.box);
        } else if (j < latest) {
            AddRect(dirty, item.box);  // its place in the drawing order changed
        }
        latest = std::max(latest, j);
    }
    for (std::size_t j = 0; j < before.size(); ++j)
        if (!matched[j]) AddRect(dirty, before[j].box);
}

// Merges overlapping rectangles until none overlap; many small ones become
// their bounding box.
void MergeOverlapping(std::vector<SDL_Rect>& dirty) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t a = 0; a < dirty.size() && !merged; ++a)
            for (std::size_t b = a + 1; b < dirty.size() && !merged; ++b) {
                SDL_Rect& ra = dirty[a];
                const SDL_Rect& rb = dirty[b];
                if (SDL_HasIntersection(&ra, &rb)) {
                    SDL_UnionRect(&ra, &rb, &ra);
                    dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(b));
                    merged = true;
                }
            }
    }
}

// A textured image that a rectangle would cut is scaled by SDL from the cut
// part of its texture, which moves the sampling by a fraction of a texel: its
// pixels would not match the frame drawn whole. The rectangles grow to hold
// such images whole (flat fills and triangles come out the same however they
// are clipped).
void GrowToWholeImages(const std::vector<Item>& items, std::vector<SDL_Rect>& dirty) {
    for (bool grown = true; grown;) {
        grown = false;
        for (SDL_Rect& r : dirty)
            for (const Item& item : items) {
                if (!item.texture || item.exact || item.pixels.w <= 0 || item.pixels.h <= 0) continue;
                SDL_Rect cut;
                if (!SDL_IntersectRect(&item.pixels, &r, &cut)) continue;  // draws nothing inside
                if (cut.w == item.pixels.w && cut.h == item.pixels.h) continue;
                SDL_UnionRect(&r, &item.box, &r);
                grown = true;
            }
        for (std::size_t a = 0; a < dirty.size(); ++a)
            for (std::size_t b = a + 1; b < dirty.size();) {
                if (SDL_HasIntersection(&dirty[a], &dirty[b])) {
                    SDL_UnionRect(&dirty[a], &dirty[b], &dirty[a]);
                    dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(b));
                    grown = true;
                } else {
                    ++b;
                }
            }
    }
}

}  // namespace

bool Renderer::DrawChanges(const std::vector<Item>& before, const std::vector<Item>& items, Color clear,
                           Color clearTop, std::vector<SDL_Rect>* dirty) {
    dirty->clear();
    // The common frame: the same items in the same order.
    bool same = before.size() == items.size();
    for (std::size_t i = 0; same && i < items.size(); ++i)
        same = ItemKey(before[i]) == ItemKey(items[i]) && before[i].SameLook(items[i]);
    if (same) return true;
    CollectChanges(before, items, index_, matched_, *dirty);
    MergeOverlapping(*dirty);
    // A graphics card's scissor leaves the sampling of what it cuts alone:
    // only the software renderer needs whole images.
    if (software_) GrowToWholeImages(items, *dirty);
    if (dirty->size() > 8) {
        SDL_Rect all = (*dirty)[0];
        for (const SDL_Rect& r : *dirty) SDL_UnionRect(&all, &r, &all);
        dirty->assign(1, all);
    }
    if (dirty->empty()) return true;
    long long area = 0;
    for (const SDL_Rect& r : *dirty) area += static_cast<long long>(r.w) * r.h;
    if (!KeepsPixels() || area * 10 > static_cast<long long>(outW_) * outH_ * 6) return false;
    for (const SDL_Rect& r : *dirty) DrawRegion(items, r, clear, clearTop);
    return true;
}

void Renderer::PushClip(const Affine& world, const Rect& rect) {
    const auto [minX, minY, maxX, maxY] = PixelBounds(world, rect);
    SDL_Rect r{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
               static_cast<int>(std::ceil(maxX - std::floor(minX))), static_cast<int>(std::ceil(maxY - std::floor(minY)))};
    if (!clips_.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&clips_.back(), &r, &out)) out = {0, 0, 0, 0};
        r = out;
    }
    clips_.push_back(r);
    ApplyClip();
}

void Renderer::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

void Renderer::ApplyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else if (clips_.back().w <= 0 || clips_.back().h <= 0) {
        SDL_Rect none{-2, -2, 1, 1};  // nothing inside
        SDL_RenderSetClipRect(renderer_, &none);
    } else {
        SDL_RenderSetClipRect(renderer_, &clips_.back());
    }
}

void Renderer::Present() { SDL_RenderPresent(renderer_); }

void Renderer::PresentRects(SDL_Window* window, const std::vector<SDL_Rect>& rects) {
    if (!software_ || !window || rects.empty()) {
        Present();
        return;
    }
    // The software renderer draws into the window's surface: flush what it
    // queued and show only the rectangles drawn again.
    SDL_RenderFlush(renderer_);
    if (SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size())) != 0) Present();
}

bool Renderer::SavePNG(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // The file is closed here, not by the PNG writer, so that a write that
    // fails only when the last bytes reach the device (a full disk) is seen.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    bool ok = file && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG_RW(s, file, 0) == 0;
    if (file && SDL_RWclose(file) != 0) ok = false;
    if (!ok) Log::Error("cannot write screenshot " + path + ": " + SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
