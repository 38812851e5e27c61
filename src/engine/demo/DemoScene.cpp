/*
 * Builds a small scene of nodes under one stretched canvas and gives it behaviour through two
 * scene objects, Counter and DragPiece. BuildDemoScene attaches each of them after the nodes they
 * are handed exist, and they keep plain pointers to those nodes. Their Awake registers a button
 * listener or drag callbacks, and from then on input drives them: a tap updates the count label, a
 * drop updates the status text and may recolour the target. Positions assume a canvas 720 units
 * wide.
 */
#include "engine/demo/DemoScene.h"

#include <SDL.h>

#include <string>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Tween.h"

namespace demo {
namespace {
const eng::Color kSurface = eng::Color::Hex("#2A3040");
const eng::Color kAccent = eng::Color::Hex("#F2B441");
const eng::Color kText = eng::Color::Hex("#F3F4F7");
const eng::Color kSecondary = eng::Color::Hex("#A9B0C2");
const eng::Color kPositive = eng::Color::Hex("#4CC38A");

// A small board picture made in memory, so the demo needs no image files.
eng::SpritePtr CheckerSprite() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    // A null sprite goes to the board's image as it is, and the rest of the scene is still built.
    if (!s) return nullptr;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            SDL_Rect r{x * 8, y * 8, 8, 8};
            // Even sums are light: the corner (0, 0) gives 0 and (7, 7) gives 14, both light,
            // while (1, 0) gives 1 and is dark.
            bool light = (x + y) % 2 == 0;
            SDL_FillRect(s, &r, light ? SDL_MapRGB(s->format, 0xEE, 0xD9, 0xB5) : SDL_MapRGB(s->format, 0xB5, 0x88, 0x63));
        }
    return std::make_shared<eng::Sprite>("checker", s);
}

eng::Node* Label(eng::Node* parent, const std::string& name, const std::string& text, float size, bool bold,
                 eng::Color color) {
    // The node comes back without a place of its own: the caller must follow with PlaceTopLeft or
    // Stretch.
    eng::Node* n = parent->AddChild(name);
    auto& t = n->AddText();
    t.text = text;
    t.fontSize = size;
    t.bold = bold;
    t.color = color;
    return n;
}

// Counts the taps of the demo button and shows the count.
class Counter : public eng::SceneObject {
public:
    Counter(eng::Engine& engine, eng::Node* label) : engine_(&engine), label_(label) {}
    void Awake() override {
        node()->AddButton().AddListener([this] { Click(); });
    }
    void Click() {
        ++count_;
        label_->text()->text = "Taps 点击: " + std::to_string(count_);
        eng::Log::Info("demo: button pressed " + std::to_string(count_));
        // A quick second tap can arrive while the last pulse still runs. That pulse is ended and
        // the scale put back to 1 first, or the new one would start from a half-grown button.
        eng::Tweens::Kill(node(), true);
        node()->scale = {1, 1};
        // Two Yoyo loops make one pulse: 0.1 seconds up to 1.06, then 0.1 seconds back to 1.
        eng::Tweens::Scale(node(), {1.06f, 1.06f}, 0.1f)->SetLoops(2, eng::LoopType::Yoyo);
    }
    void Update() override {
        if (engine_->BackKeyDown()) eng::Log::Info("demo: back key");
    }
    void OnApplicationPause(bool paused) override { eng::Log::Info(paused ? "demo: paused" : "demo: resumed"); }
    void OnApplicationQuit() override { eng::Log::Info("demo: quit"); }

private:
    eng::Engine* engine_;
    eng::Node* label_;
    int count_ = 0;
};

// A piece that is dragged and dropped onto a target; elsewhere it slides back.
class DragPiece : public eng::SceneObject {
public:
    DragPiece(eng::Node* target, eng::Node* status) : target_(target), status_(status) {}
    void Awake() override {
        auto& d = node()->AddDragHandler();
        d.onBeginDrag = [this](const eng::PointerEvent& e) {
            // Read before the first delta is added, so a missed drop slides back to where the drag
            // began.
            home_ = node()->Position();
            // The opening event carries a movement of its own; without it the piece would trail
            // the pointer by that much.
            node()->SetPosition(node()->Position() + e.delta);
            node()->canvasGroup()->blocksRaycasts = false;  // find what lies below at the drop
        };
        d.onDrag = [this](const eng::PointerEvent& e) { node()->SetPosition(node()->Position() + e.delta); };
        d.onEndDrag = [this](const eng::PointerEvent& e) {
            // Hit again from here on, or the piece could not be picked up a second time.
            node()->canvasGroup()->blocksRaycasts = true;
            bool onTarget = e.nodeUnderPointer == target_;
            // The node under the pointer is null when the drop hits nothing, hence the test before
            // its name is read.
            eng::Log::Info(std::string("demo: dropped on ") + (e.nodeUnderPointer ? e.nodeUnderPointer->name : "nothing"));
            if (onTarget) {
                eng::Tweens::Move(node(), target_->Position(), 0.2f);
                status_->text()->text = "On target 到达目标";
                // The colour stays: a later miss changes the status text and leaves the target as
                // it is.
                target_->image()->color = kPositive;
            } else {
                eng::Tweens::Move(node(), home_, 0.2f);
                status_->text()->text = "Drag the piece 拖动棋子";
            }
        };
    }

private:
    eng::Node* target_;
    eng::Node* status_;
    eng::Vec2 home_;
};
}  // namespace

void BuildDemoScene(eng::Engine& engine, eng::Node& root, int extraRows) {
    eng::Node* canvas = root.AddChild("Canvas");
    canvas->Stretch();

    Label(canvas, "Title", "Chess engine demo", 52, true, kText)->PlaceTopLeft(0, 40, 720, 70);
    Label(canvas, "Subtitle", "国际象棋 · 平台演示 · 國際象棋", 36, false, kSecondary)->PlaceTopLeft(0, 110, 720, 50);

    // An image, turning back and forth without end.
    eng::Node* board = canvas->AddChild("Board");
    board->PlaceTopLeft(260, 190, 200, 200);
    board->AddImage().sprite = CheckerSprite();
    board->image()->raycastTarget = false;
    // Loop count -1 repeats without end: 1.2 seconds to 12 degrees, then 1.2 seconds back.
    eng::Tweens::Rotate(board, 12, 1.2f)->SetEase(eng::Ease::InOutSine)->SetLoops(-1, eng::LoopType::Yoyo);

    // The counting button.
    eng::Node* button = canvas->AddChild("Demo/ClickCount");
    button->PlaceTopLeft(48, 430, 624, 96);
    auto& bimg = button->AddImage();
    bimg.color = kAccent;
    bimg.cornerRadius = 12;
    eng::Node* caption = Label(button, "Caption", "Tap me 点我", 32, true, eng::Color::Hex("#1F2430"));
    caption->Stretch();
    eng::Node* count = Label(canvas, "Count", "Taps 点击: 0", 30, false, kText);
    count->PlaceTopLeft(0, 540, 720, 44);
    // Counter's Awake adds the button itself to this node, so none is added here.
    button->AddSceneObject<Counter>(engine, count);

    // Drag and drop.
    eng::Node* target = canvas->AddChild("Target");
    target->PlaceTopLeft(460, 620, 160, 160);
    auto& timg = target->AddImage();
    timg.color = kSurface;
    timg.cornerRadius = 16;
    eng::Node* status = Label(canvas, "DragStatus", "Drag the piece 拖动棋子", 30, false, kSecondary);
    status->PlaceTopLeft(0, 800, 720, 44);
    eng::Node* piece = canvas->AddChild("Piece");
    piece->PlaceTopLeft(100, 640, 120, 120);
    auto& pimg = piece->AddImage();
    pimg.color = kAccent;
    // Half of the 120 side, which makes the square a disc.
    pimg.cornerRadius = 60;
    // DragPiece uses the node's canvas group without a null check, so the group has to be there
    // before a drag can start.
    piece->AddCanvasGroup();
    Label(piece, "Glyph", "♞", 80, false, eng::Color::Hex("#1F2430"))->Stretch();
    piece->AddSceneObject<DragPiece>(target, status);

    // A scrolled list.
    eng::Node* view = canvas->AddChild("List");
    view->PlaceTopLeft(48, 870, 624, 360);
    auto& vimg = view->AddImage();
    vimg.color = kSurface;
    vimg.cornerRadius = 16;
    auto& scroll = view->AddScrollContent();
    eng::Node* content = view->AddChild("Content");
    // Anchored along the view's top edge with the pivot there too, so extra height grows
    // downwards.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->anchoredPosition = {0, 0};
    scroll.content = content;
    int rows = 12 + extraRows;
    // Without extra rows this is 12 * 60 + 16 = 736, about twice the view's 360, so there is
    // something to scroll.
    content->sizeDelta = {0, 60.0f * rows + 16};
    static const char* kNames[] = {"Pawn 兵", "Knight 马", "Bishop 象", "Rook 车", "Queen 后", "King 王"};
    for (int i = 0; i < rows; ++i) {
        eng::Node* row = content->AddChild("Row" + std::to_string(i));
        row->anchorMin = {0, 1};
        row->anchorMax = {1, 1};
        row->pivot = {0.5f, 1};
        // Rows are 52 high at a step of 60: row 0 covers 8 to 60 and row 1 covers 68 to 120. The
        // twelfth ends at 720, 16 above the end of the 736 content.
        row->anchoredPosition = {0, -8.0f - 60.0f * i};
        // With anchors at both sides the width is relative: 32 less than the content, 16 on either
        // side.
        row->sizeDelta = {-32, 52};
        auto& rimg = row->AddImage();
        rimg.color = i % 2 ? eng::Color::Hex("#343B4E") : eng::Color::Hex("#2F3647");
        rimg.cornerRadius = 8;
        // The six names repeat while the number runs on: row index 6 reads "7. Pawn 兵".
        eng::Node* text = Label(row, "RowText", std::to_string(i + 1) + ". " + kNames[i % 6], 26, false, kText);
        text->Stretch(16, 0, 16, 0);
        text->text()->hAlign = eng::HAlign::Left;
    }
}

}  // namespace demo
