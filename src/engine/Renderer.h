#pragma once
// Draws the UI tree with an SDL_Renderer: the 720 x 1280 canvas scaled to
// the output and letterboxed. Images are textured quads (rotation, tint,
// alpha and fill amount in the vertices), flat rectangles may have rounded
// corners, and text is laid out by FontSet and kept as one texture per node
// until it changes.
//
// A frame is first described as a list of Items (what is drawn where, in
// drawing order) and then drawn from it. Comparing the list with the one
// last drawn tells whether the frame differs at all and, where the target
// keeps its pixels between frames (the software renderer), which rectangles
// of it need drawing again.
#include <cstdint>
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
    float CanvasHeight() const { return canvasH_; }
    Vec2 CanvasToPixel(Vec2 p) const { return {offX_ + p.x * scale_, offY_ + (canvasH_ - p.y) * scale_}; }
    Vec2 PixelToCanvas(Vec2 p) const {
        return {(p.x - offX_) / scale_, canvasH_ - (p.y - offY_) / scale_};
    }

    // One image or text as it is drawn: everything that decides its pixels,
    // and the output pixels it may touch.
    struct Item {
        const Node* node = nullptr;
        bool isText = false;
        SDL_Texture* texture = nullptr;   // null: a flat (maybe rounded) rectangle
        unsigned long long picture = 0;   // sprite id or text picture id
        Affine world;
        Rect rect;                        // in the node's space, after fill and aspect
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        SDL_Color color{};
        float radius = 0;
        bool clipped = false;
        SDL_Rect clip{};                  // scroll clipping in force (output pixels)
        SDL_Rect box{};                   // output pixels it may touch (within the clip), with a margin
        SDL_Rect pixels{};                // the same without the margin
        // Drawn pixel for pixel at `dst` (the software renderer, unturned):
        // a picture made at the size shown, a flat or rounded fill. Such an
        // item comes out the same however a rectangle of redrawing cuts it.
        bool exact = false;
        bool opaque = false;              // every pixel it draws covers what lies below
        SDL_Rect dst{};
        bool SameLook(const Item& o) const;
    };
    // The item of an image or a text; false when it draws nothing.
    bool DescribeImage(const Image& image, const Affine& world, const Rect& rect, float alpha, bool pressed, Item* item);
    bool DescribeText(Node& node, const Text& text, const Affine& world, const Rect& rect, float alpha, Item* item);
    // Scroll clipping for the items described after it.
    void PushClip(const Affine& world, const Rect& rect);
    void PopClip();

    // Draws the whole frame from its items.
    void DrawAll(const std::vector<Item>& items, Color clear, Color clearTop);
    // Draws only the rectangles of the output that differ between the last
    // frame drawn (`before`) and this one; false when drawing all is needed
    // or cheaper (then nothing was drawn). *dirty gets the rectangles; an
    // empty list means the frame looks exactly like the last one.
    bool DrawChanges(const std::vector<Item>& before, const std::vector<Item>& items, Color clear, Color clearTop,
                     std::vector<SDL_Rect>* dirty);
    // Whether the target keeps its pixels from one frame to the next, so
    // that drawing only what changed is enough: the software renderer's
    // surface, or an output said to keep them (a browser canvas whose
    // drawing buffer is preserved).
    bool KeepsPixels() const { return software_ || keptOutput_; }
    void SetKeepsPixels(bool kept) { keptOutput_ = kept; }
    void Present();
    // Shows only the given rectangles of a frame drawn into a window's surface
    // (the software renderer); other renderers show the whole frame.
    void PresentRects(SDL_Window* window, const std::vector<SDL_Rect>& rects);
    // Reads the output into a PNG file.
    [[nodiscard]] bool SavePNG(const std::string& path);

private:
    // The canvas is 720 units wide and at least 1280 tall; an output taller
    // than 9 : 16 makes it taller (up to kMaxCanvasH), so that a tall phone
    // shows the page on its whole height instead of bands above and below.
    static constexpr float kMinCanvasH = 1280;
    static constexpr float kMaxCanvasH = 1720;
    float canvasH_ = kMinCanvasH;
    void Quad(SDL_Texture* tex, const Affine& world, Rect r, float u0, float v0, float u1, float v1, SDL_Color c);
    void RoundedRect(const Affine& world, const Rect& r, float radius, SDL_Color c);
    // Unturned rectangles on the software renderer: filled and copied by
    // whole pixels, rounded corners from a kept picture of a disc.
    bool PixelRect(const Affine& world, const Rect& r, SDL_Rect* out) const;
    // hole: pixels the next item covers with an opaque fill, left out.
    void ExactItem(const Item& item, const SDL_Rect* hole);
    void FillPixels(const SDL_Rect& r, SDL_Color c, const SDL_Rect* hole = nullptr);
    int PixelRadius(const Item& item) const;
    // The pixels of `item` that `next`, drawn right after it, paints over
    // with an opaque fill: a faint shadow under a card need not be blended
    // where the card hides it.
    bool HiddenByNext(const Item& item, const Item& next, SDL_Rect* hole) const;
    SDL_Texture* Disc(int radius);
    void ApplyClip();
    void Background(Color clear, Color clearTop);
    void DrawItem(const Item& item, const SDL_Rect* hole = nullptr);
    // Draws the items inside one output rectangle.
    void DrawRegion(const std::vector<Item>& items, const SDL_Rect& region, Color clear, Color clearTop);
    SDL_Rect BoxOf(const Affine& world, const Rect& r, int margin) const;
    // Entirely outside the output or the current clip.
    // The window-pixel box around a canvas rectangle placed by world.
    struct PixelBox {
        float minX, minY, maxX, maxY;
    };
    PixelBox PixelBounds(const Affine& world, const Rect& r) const;
    bool Culled(const Affine& world, const Rect& r) const;
    bool software_ = false;
    bool keptOutput_ = false;
    SDL_Renderer* renderer_;
    unsigned long long generation_;
    int outW_ = 720, outH_ = 1280;
    float scale_ = 1, offX_ = 0, offY_ = 0;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::vector<SDL_Rect> clips_;
    std::vector<std::pair<std::uintptr_t, int>> index_;  // scratch of DrawChanges: node and part -> item
    std::vector<char> matched_;
    std::vector<std::pair<int, SDL_Texture*>> discs_;  // radius in pixels -> white disc, antialiased
    bool regionClip_ = false;
    SDL_Rect region_{};
};

}  // namespace eng
