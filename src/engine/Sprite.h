#pragma once
// An image loaded from assets/ (PNG). The pixels are kept until the renderer
// first draws the sprite, which turns them into a texture of its own.
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

class Sprite {
public:
    // Takes ownership of the surface.
    Sprite(std::string name, SDL_Surface* surface);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // The resource name without folder or extension ("1_wK@2x").
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Unique over the run: two sprites never share it, so a frame that shows
    // another sprite in the same place is seen to differ from the last one.
    unsigned long long id() const { return id_; }

    // Loads a PNG file; null (and a warning line) when it cannot be read.
    static std::shared_ptr<Sprite> LoadFile(const std::string& path, const std::string& name);
    // The texture for the live renderer (generation: see Renderer), made on
    // first use.
    SDL_Texture* TextureFor(SDL_Renderer* renderer, unsigned long long generation);
    // Read access to the pixels while they are still kept (tests).
    SDL_Surface* surface() const { return surface_; }

private:
    std::string name_;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    unsigned long long textureGeneration_ = 0;
    int width_ = 0, height_ = 0;
    unsigned long long id_ = 0;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace eng
