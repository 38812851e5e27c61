#include "engine/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace eng {
namespace {
unsigned long long g_nextSpriteId = 0;
}  // namespace

Sprite::Sprite(std::string name, SDL_Surface* surface)
    : name_(std::move(name)), surface_(surface), id_(++g_nextSpriteId) {
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

Sprite::~Sprite() {
    if (texture_ && textureGeneration_ == Renderer::LiveGeneration()) SDL_DestroyTexture(texture_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& path, const std::string& name) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        Log::Warning("cannot read image " + path + ": " + IMG_GetError());
        return nullptr;
    }
    return std::make_shared<Sprite>(name, s);
}

SDL_Texture* Sprite::TextureFor(SDL_Renderer* renderer, unsigned long long generation) {
    if (texture_ && textureGeneration_ == generation) return texture_;
    if (texture_ && textureGeneration_ == Renderer::LiveGeneration()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (!surface_ || !renderer) return nullptr;
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    if (texture_) {
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    }
    textureGeneration_ = generation;
    return texture_;
}

}  // namespace eng
