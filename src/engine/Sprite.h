#pragma once
// An image from assets/ (PNG). Loading reads only the file's size; the pixels
// are read when the renderer first draws the sprite and let go again when it
// has not been drawn for a while (ReleaseUnused), so only the pictures on
// screen (the current board theme's, not the other three) stay in memory.
// A sprite made from a surface in memory keeps that surface for good.
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

class Sprite {
public:
    // Takes ownership of the surface.
    Sprite(std::string name, SDL_Surface* surface);
    // A sprite whose pixels are read from the PNG file when first drawn.
    Sprite(std::string name, std::string path, int width, int height);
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

    // Checks a PNG file and reads its size; null (and a warning line) when it
    // is no PNG.
    static std::shared_ptr<Sprite> LoadFile(const std::string& path, const std::string& name);
    // The texture of the whole picture for the live renderer (generation:
    // see Renderer), made on first use. Null when the pixels cannot be read.
    SDL_Texture* TextureFor(SDL_Renderer* renderer, unsigned long long generation);
    // The picture scaled once (linear filter) to width x height pixels, to be
    // drawn pixel for pixel; *opaque tells whether every pixel is opaque.
    SDL_Texture* TextureAt(SDL_Renderer* renderer, unsigned long long generation, int width, int height,
                           bool* opaque);
    // The pixels, read now if they are not in memory (tests). Reading them
    // changes no look, so it is offered on a const sprite too.
    SDL_Surface* surface() const;
    // Whether pixels or textures of this sprite are in memory.
    bool Resident() const;

    // Lets go of the pixels and textures of every sprite read from a file
    // that has not been drawn in the last `keep` seconds of unscaled time
    // before `now` (nor on another engine's clock).
    static void ReleaseUnused(double now, double keep);
    // Bytes of pixels held by sprites (pictures and textures, estimated).
    static long long ResidentBytes();

private:
    struct Scaled {
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        double lastUse = 0;  // unscaled time
    };
    bool LoadPixels();
    void DropTextures();
    void Release();
    void Touch();
    std::string name_;
    std::string path_;  // empty: made in memory, the surface is kept
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    unsigned long long textureGeneration_ = 0;
    std::vector<Scaled> scaled_;
    unsigned long long scaledGeneration_ = 0;
    int width_ = 0, height_ = 0;
    unsigned long long id_ = 0;
    double lastDrawn_ = 0;
    double textureUse_ = 0;  // the whole picture's texture last drawn
    double pixelsUse_ = 0;   // the pixels last used to make a texture
    void ReleaseStale(double now, double keep);
    double scaledWindow_ = -1e18;  // copies made since then
    std::size_t madeInWindow_ = 0;
    bool failed_ = false;  // the file could not be read: not tried again
    bool listed_ = false;  // in the list of resident sprites
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace eng
