#include "panelcore/ScrollBar.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/ScrollContent.h"
#include "panelcore/UiKit.h"

namespace {

constexpr float kWidth = 6;
constexpr float kOutside = 8;  // right of the view's right edge, in the margin
constexpr float kInset = 4;    // from the view's ends
constexpr float kMinThumb = 48;
constexpr float kAlpha = 0.55f;

// How far the content's drawn parts reach below its top, in its own units.
float ContentHeight(const eng::Node* content) {
    float height = content->RectSize().y;
    for (const eng::Node* c : content->children()) {
        if (!c->activeSelf()) continue;
        const eng::Vec2 bottom = content->LocalToWorld().Inverse().Apply(c->WorldPoint({0, 0}));
        const eng::Vec2 top = content->LocalToWorld().Inverse().Apply(c->WorldPoint({0, 1}));
        const float contentTop = content->LocalRect().Max().y;
        height = std::max(height, contentTop - std::min(bottom.y, top.y));
    }
    return height;
}

}  // namespace

ScrollBar* ScrollBar::Add(eng::Node* viewport) {
    eng::Node* parent = viewport->parent();
    eng::Node* bar = parent->AddChild("ScrollBar");
    auto* thumb = bar->AddChild("Thumb");
    auto& img = thumb->AddImage();
    img.color = UiKit::TextSecondary().WithAlpha(kAlpha);
    img.cornerRadius = kWidth / 2;
    img.raycastTarget = false;
    auto* self = bar->AddSceneObject<ScrollBar>(viewport);
    self->Refresh();
    return self;
}

void ScrollBar::Update() { Refresh(); }

void ScrollBar::Refresh() {
    eng::Node* bar = node();
    const eng::ScrollContent* sc = viewport_ ? viewport_->scrollContent() : nullptr;
    eng::Node* thumb = bar ? bar->GetChild(0) : nullptr;
    if (!sc || !sc->content || !thumb) return;
    const eng::Node* content = sc->content;
    const float view = viewport_->RectSize().y;
    const float total = ContentHeight(content);
    const bool scrolls = total > view + 1;
    if (thumb->activeSelf() != scrolls) thumb->SetActive(scrolls);
    // The bar lies over the viewport's right edge, in the viewport's parent,
    // scaled as the viewport is; its own sizes stay those of the parent.
    bar->anchorMin = viewport_->anchorMin;
    bar->anchorMax = viewport_->anchorMax;
    bar->pivot = viewport_->pivot;
    bar->anchoredPosition = viewport_->anchoredPosition;
    bar->sizeDelta = viewport_->sizeDelta;
    bar->scale = viewport_->scale;
    if (!scrolls) return;
    const float unit = viewport_->scale.y > 0 ? 1 / viewport_->scale.y : 1;
    const float track = view - 2 * kInset * unit;
    const float length = std::max(kMinThumb * unit, track * view / total);
    // How far the content is scrolled: its top above the view's top.
    const float offset = std::clamp(content->anchoredPosition.y, 0.0f, total - view);
    const float y = kInset * unit + (track - length) * offset / (total - view);
    thumb->PlaceTopLeft(viewport_->RectSize().x + kOutside * unit, y, kWidth * unit, length);
    if (thumb->image()) thumb->image()->cornerRadius = kWidth * unit / 2;
}
