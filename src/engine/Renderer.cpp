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
    if (g_liveGeneration == generation_) g_liveGeneration = 0;
    SDL_DestroyRenderer(renderer_);
}

void Renderer::SetOutputSize(int width, int height) {
    outW_ = std::max(1, width);
    outH_ = std::max(1, height);
    scale_ = std::min(outW_ / 720.0f, outH_ / kCanvasH);
    offX_ = (outW_ - 720.0f * scale_) * 0.5f;
    offY_ = (outH_ - kCanvasH * scale_) * 0.5f;
}

void Renderer::Begin(Color clear, Color letterbox) {
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color lb = ToSdl(letterbox);
    SDL_SetRenderDrawColor(renderer_, lb.r, lb.g, lb.b, 255);
    SDL_RenderClear(renderer_);
    // The canvas background: a soft vertical gradient down to the clear
    // colour (a flat fill on the software renderer, where it costs much).
    SDL_Color ct = ToSdl(Color::Hex("#1F2430")), cb = ToSdl(clear);
    Vec2 tl = CanvasToPixel({0, kCanvasH}), br = CanvasToPixel({720, 0});
    if (software_) {
        SDL_SetRenderDrawColor(renderer_, cb.r, cb.g, cb.b, 255);
        SDL_FRect all{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
        SDL_RenderFillRectF(renderer_, &all);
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

void Renderer::DrawImage(const Image& image, const Affine& world, const Rect& rect, float alpha, bool pressed) {
    Color c = image.color;
    c.a *= alpha;
    if (pressed) c = {c.r * 0.9f, c.g * 0.9f, c.b * 0.9f, c.a};
    if (c.a <= 0.001f || image.fillAmount <= 0) return;
    SDL_Color sc = ToSdl(c);
    Rect r = rect;
    SDL_Texture* tex = nullptr;
    if (image.sprite) {
        tex = image.sprite->TextureFor(renderer_, generation_);
        if (!tex) return;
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
    if (!tex && image.cornerRadius > 0) {
        RoundedRect(world, r, image.cornerRadius, sc);
        return;
    }
    Quad(tex, world, r, u0, v0, u1, v1, sc);
}

void Renderer::DrawText(Node& node, const Text& text, const Affine& world, const Rect& rect, float alpha) {
    Color c = text.color;
    c.a *= alpha;
    if (c.a <= 0.001f) return;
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
    if (!cache.texture) return;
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
    Quad(cache.texture, world, {x, y, tw, th}, 0, 0, 1, 1, ToSdl(c));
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

bool Renderer::SavePNG(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::Error("cannot write screenshot " + path + ": " + SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
