#pragma once
// Draws the UI tree with an SDL_Renderer: the 720 x 1280 canvas scaled to
// the output and letterboxed. Images are textured quads (rotation, tint,
// alpha and fill amount in the vertices), flat rectangles may have rounded
// corners, and text is laid out by FontSet and kept as one texture per node
// until it changes.
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/Math.h"

namespace eng {

class Node;
class Image;
class Text;

class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    // Each renderer gets a new generation number; textures made for an
    // earlier one are gone with it.
    unsigned long long generation() const { return generation_; }
    static unsigned long long LiveGeneration();
    // Output size in pixels; sets the canvas scale and letterbox offsets.
    void SetOutputSize(int width, int height);
    int OutputWidth() const { return outW_; }
    int OutputHeight() const { return outH_; }
    float Scale() const { return scale_; }
    Vec2 CanvasToPixel(Vec2 p) const { return {offX_ + p.x * scale_, offY_ + (kCanvasH - p.y) * scale_}; }
    Vec2 PixelToCanvas(Vec2 p) const {
        return {(p.x - offX_) / scale_, kCanvasH - (p.y - offY_) / scale_};
    }

    void Begin(Color clear, Color letterbox);
    void DrawImage(const Image& image, const Affine& world, const Rect& rect, float alpha, bool pressed);
    void DrawText(Node& node, const Text& text, const Affine& world, const Rect& rect, float alpha);
    void PushClip(const Affine& world, const Rect& rect);
    void PopClip();
    void Present();
    // Reads the output into a PNG file.
    bool SavePNG(const std::string& path);

private:
    static constexpr float kCanvasH = 1280;
    void Quad(SDL_Texture* tex, const Affine& world, Rect r, float u0, float v0, float u1, float v1, SDL_Color c);
    void RoundedRect(const Affine& world, const Rect& r, float radius, SDL_Color c);
    void ApplyClip();
    // Entirely outside the output or the current clip.
    // The window-pixel box around a canvas rectangle placed by world.
    struct PixelBox {
        float minX, minY, maxX, maxY;
    };
    PixelBox PixelBounds(const Affine& world, const Rect& r) const;
    bool Culled(const Affine& world, const Rect& r) const;
    bool software_ = false;
    SDL_Renderer* renderer_;
    unsigned long long generation_;
    int outW_ = 720, outH_ = 1280;
    float scale_ = 1, offX_ = 0, offY_ = 0;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::vector<SDL_Rect> clips_;
};

}  // namespace eng
