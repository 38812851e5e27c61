/*
 * Holds a picture in up to three forms: its pixels, a texture of the whole picture, and a few
 * textures scaled to the sizes on screen. TextureFor and TextureAt stamp the time of use, read the
 * pixels on demand and make what is lacking. ReleaseUnused later walks the resident list and frees
 * what has not been used lately, which the next draw reads back from the file. Textures are tagged
 * with a renderer generation and destroyed here only while that generation is live, because SDL
 * frees a renderer's textures together with the renderer.
 */
#include "engine/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Time.h"

namespace eng {
namespace {
unsigned long long g_nextSpriteId = 0;
// Sizes one picture is kept at (board, captured slots, move log, turn icon).
constexpr std::size_t kMaxScaled = 4;
// TextureAt makes at most kMaxScaled new copies of one sprite within a window of this length.
constexpr double kScaledWindow = 0.5;  // seconds

// Sprites read from files that hold pixels or textures now. Never destroyed:
// sprites in static caches leave it as the program ends.
std::vector<Sprite*>& ResidentList() {
    static auto* list = new std::vector<Sprite*>();
    return *list;
}

// The size from a PNG's header; false when the file is no PNG.
bool PngSize(const std::string& path, int* width, int* height) {
    std::ifstream in(path, std::ios::binary);
    // The first 24 bytes of a PNG are the signature (0-7), the length and type of the IHDR chunk
    // (8-15), the width (16-19) and the height (20-23).
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(kSignature, kSignature + 8, h) || h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R')
        return false;
    auto be32 = [&](int at) {
        // PNG stores numbers with the high byte first: the bytes 00 00 04 00 give 4 << 8 = 1024.
        return (static_cast<long>(h[at]) << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
    };
    long w = be32(16), hh = be32(20);
    if (w <= 0 || hh <= 0 || w > 16384 || hh > 16384) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(hh);
    return true;
}

SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

// Steps by pitch because a row may be padded. Reading whole Uint32 values relies on four bytes a
// pixel, which LoadPixels ensures for pictures read from files.
bool AllOpaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & s->format->Amask) != s->format->Amask) return false;
    }
    return true;
}
}  // namespace

Sprite::Sprite(std::string name, SDL_Surface* surface)
    : name_(std::move(name)), surface_(surface), id_(++g_nextSpriteId) {
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

// Stores the size only. The sprite joins the resident list at its first Touch, not here.
Sprite::Sprite(std::string name, std::string path, int width, int height)
    : name_(std::move(name)), path_(std::move(path)), width_(width), height_(height), id_(++g_nextSpriteId) {}

Sprite::~Sprite() {
    DropTextures();
    if (surface_) SDL_FreeSurface(surface_);
    // The list holds plain pointers, so a sprite must leave it before it dies or the next sweep
    // would follow a dangling one.
    if (listed_) std::erase(ResidentList(), this);
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& path, const std::string& name) {
    int w = 0, h = 0;
    if (!PngSize(path, &w, &h)) {
        Log::Warning("cannot read image " + path + ": not a PNG file");
        return nullptr;
    }
    return std::make_shared<Sprite>(name, path, w, h);
}

void Sprite::Touch() {
    lastDrawn_ = Time::unscaledTimeExact;
    // Sprites made in memory are never listed, so the sweep passes them by and ResidentBytes does
    // not count them.
    if (!path_.empty() && !listed_) {
        ResidentList().push_back(this);
        listed_ = true;
    }
}

bool Sprite::LoadPixels() {
    // Stamped even when the pixels are already there, so ReleaseStale keeps them while new
    // textures are still being made from them.
    pixelsUse_ = Time::unscaledTimeExact;
    if (surface_) return true;
    // Nothing resets failed_, so a broken file is read and warned about once, not at every draw.
    if (path_.empty() || failed_) return false;
    SDL_Surface* s = IMG_Load(path_.c_str());
    if (!s) {
        failed_ = true;
        Log::Warning("cannot read image " + path_ + ": " + IMG_GetError());
        return false;
    }
    // Scaling needs four bytes a pixel.
    if (s->format->BytesPerPixel != 4 || s->format->format == SDL_PIXELFORMAT_ARGB2101010) {
        // ARGB2101010 also fills four bytes but has ten-bit colour channels, so it is converted
        // too.
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!c) {
            failed_ = true;
            Log::Warning("cannot read image " + path_ + ": " + SDL_GetError());
            return false;
        }
        s = c;
    }
    surface_ = s;
    width_ = s->w;
    height_ = s->h;
    // Lists the sprite even when surface() asked for the pixels without drawing, so that the sweep
    // can find and free them.
    Touch();
    return true;
}

SDL_Surface* Sprite::surface() const {
    // Sprites are only made through shared pointers to non-const objects.
    const_cast<Sprite*>(this)->LoadPixels();
    return surface_;
}

SDL_Texture* Sprite::TextureFor(SDL_Renderer* renderer, unsigned long long generation) {
    Touch();
    textureUse_ = Time::unscaledTimeExact;
    if (texture_ && textureGeneration_ == generation) return texture_;
    // Reached when the cached texture belongs to another generation than the one asked for. If
    // that is not the live one, the pointer is merely forgotten, as destroying it would free it
    // twice.
    if (texture_ && textureGeneration_ == Renderer::LiveGeneration()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (!renderer || !LoadPixels()) return nullptr;
    texture_ = MakeTexture(renderer, surface_);
    textureGeneration_ = generation;
    return texture_;
}

SDL_Texture* Sprite::TextureAt(SDL_Renderer* renderer, unsigned long long generation, int width, int height,
                               bool* opaque) {
    Touch();
    const double now = Time::unscaledTimeExact;
    // All scaled copies share one generation, so a new renderer drops them together. The counter
    // starts again too, letting the new renderer make its copies at once.
    if (scaledGeneration_ != generation) {
        for (Scaled& s : scaled_)
            if (s.texture && scaledGeneration_ == Renderer::LiveGeneration()) SDL_DestroyTexture(s.texture);
        scaled_.clear();
        scaledGeneration_ = generation;
        madeInWindow_ = 0;
    }
    for (Scaled& s : scaled_)
        if (s.width == width && s.height == height) {
            s.lastUse = now;
            *opaque = s.opaque;
            return s.texture;
        }
    // A picture whose size keeps changing (a scaling tween) gets a few
    // copies and is then scaled as it is drawn until it settles.
    if (now - scaledWindow_ >= kScaledWindow || now < scaledWindow_) {  // (a new engine starts its clock anew)
        // With a window opened at 10.0 s and four copies made by 10.2 s, a new size at 10.3 s gets
        // null; at 10.5 s the window starts afresh and a copy can be made. The initial -1e18 makes
        // the first request open a window.
        scaledWindow_ = now;
        madeInWindow_ = 0;
    }
    if (madeInWindow_ >= kMaxScaled) return nullptr;
    // Room for one more, never by dropping a copy shown in this frame.
    auto oldest = std::min_element(scaled_.begin(), scaled_.end(),
                                   [](const Scaled& a, const Scaled& b) { return a.lastUse < b.lastUse; });
    // With no copies yet, oldest is the end iterator; it is dereferenced only when full is true.
    bool full = scaled_.size() >= kMaxScaled;
    if (full && oldest->lastUse >= now) return nullptr;
    if (!renderer || width <= 0 || height <= 0 || width > 16384 || height > 16384 || !LoadPixels()) return nullptr;
    SDL_Texture* texture = nullptr;
    bool allOpaque = false;
    // At the picture's own size no scaling is needed, and the texture is made from the pixels as
    // they are.
    if (width == surface_->w && height == surface_->h) {
        texture = MakeTexture(renderer, surface_);
        allOpaque = AllOpaque(surface_);
    } else if (SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, surface_->format->format)) {
        // The same linear filter the renderer would scale with at every draw.
        if (SDL_SoftStretchLinear(surface_, nullptr, dst, nullptr) == 0) {
            texture = MakeTexture(renderer, dst);
            allOpaque = AllOpaque(dst);
        }
        // The texture has its own copy of the pixels, so dst is freed whether or not the stretch
        // worked.
        SDL_FreeSurface(dst);
    }
    if (!texture) return nullptr;
    ++madeInWindow_;
    // The old copy goes only once the new one exists, so a failure above leaves the set as it was.
    // It must be erased before push_back, which may move the elements and invalidate oldest.
    if (full) {
        SDL_DestroyTexture(oldest->texture);
        scaled_.erase(oldest);
    }
    scaled_.push_back({width, height, texture, allOpaque, now});
    *opaque = allOpaque;
    return texture;
}

void Sprite::DropTextures() {
    const unsigned long long live = Renderer::LiveGeneration();
    if (texture_ && textureGeneration_ == live) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    for (Scaled& s : scaled_)
        if (s.texture && scaledGeneration_ == live) SDL_DestroyTexture(s.texture);
    scaled_.clear();
}

bool Sprite::Resident() const { return surface_ || texture_ || !scaled_.empty(); }

void Sprite::Release() {
    if (path_.empty()) return;  // nothing to read the pixels back from
    DropTextures();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void Sprite::ReleaseStale(double now, double keep) {
    if (path_.empty()) return;
    // With now = 100 and keep = 30, a use at 69 is stale and one at 70 is not. A use at 101 is
    // stale as well, since it must come from another clock.
    auto stale = [&](double at) { return at < now - keep || at > now; };
    const unsigned long long live = Renderer::LiveGeneration();
    // Copies at sizes no longer shown (after a resize), the whole picture's
    // texture once nothing turned uses it, the pixels once every copy is made.
    std::erase_if(scaled_, [&](const Scaled& v) {
        if (!stale(v.lastUse)) return false;
        if (v.texture && scaledGeneration_ == live) SDL_DestroyTexture(v.texture);
        return true;
    });
    // Each form ages by its own stamp: a sprite drawn only through a scaled copy keeps that copy
    // while its whole texture and pixels go. A new size then reads the file again.
    if (texture_ && stale(textureUse_)) {
        if (textureGeneration_ == live) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (surface_ && stale(pixelsUse_)) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

void Sprite::ReleaseUnused(double now, double keep) {
    auto& list = ResidentList();
    // The test does the releasing while it filters. That works because neither release path
    // destroys a sprite or changes the list.
    std::erase_if(list, [now, keep](Sprite* s) {
        if (s->lastDrawn_ >= now - keep && s->lastDrawn_ <= now) {
            s->ReleaseStale(now, keep);
            return false;
        }
        s->Release();
        // Without this the next Touch would not list the sprite again, and its memory would never
        // be swept.
        s->listed_ = false;
        return true;
    });
}

long long Sprite::ResidentBytes() {
    long long bytes = 0;
    for (const Sprite* s : ResidentList()) {
        // Counts four bytes a pixel for each form held: a 200 x 100 picture with pixels, a texture
        // and a 100 x 50 copy gives 80000 + 80000 + 20000 = 180000.
        long long full = 4LL * s->width_ * s->height_;
        if (s->surface_) bytes += full;
        if (s->texture_) bytes += full;
        for (const Scaled& v : s->scaled_) bytes += 4LL * v.width * v.height;
    }
    return bytes;
}

}  // namespace eng
