/*
 * Builds the nodes that screens are made of and attaches them to the parent they are given. Box
 * makes and places a bare node; Rect, Icon, Label and Button add images or text to one, and Card,
 * Ring, Caption and Header are put together from those. Localized text is bound through the panel
 * passed in. A button's parts are found again by their child names "Fill" and "Caption", so
 * SetStyle and CaptionOf depend on the names Button gives them.
 */
#include "panelcore/UiKit.h"

#include "engine/Node.h"
#include "engine/Resources.h"
#include "panelcore/BasePanel.h"

namespace {

// Ghost is fully transparent. The return after the switch serves a value outside the enum.
eng::Color FillOf(UiKit::Style style) {
    switch (style) {
        case UiKit::Style::Primary: return UiKit::Accent();
        case UiKit::Style::Secondary: return UiKit::Border();
        case UiKit::Style::Danger: return UiKit::Danger();
        case UiKit::Style::Ghost: return eng::Color::Clear();
    }
    return UiKit::Accent();
}

// Secondary is the one style whose inner fill differs from the outer colour, so the 2-unit inset
// made in Button shows as a border; in the other styles the two blend.
eng::Color InnerOf(UiKit::Style style) {
    return style == UiKit::Style::Secondary ? UiKit::Surface() : FillOf(style);
}

eng::Color TextOf(UiKit::Style style) {
    switch (style) {
        case UiKit::Style::Primary: return UiKit::OnAccent();
        case UiKit::Style::Danger: return UiKit::TextPrimary();
        default: return UiKit::TextPrimary();
    }
}

}  // namespace

namespace {
// Screens are laid out on 720 x 1280 units, centred on a canvas that a tall
// phone makes taller: a screen's backdrop reaches past its box, up and down,
// so that it also covers (and takes the taps of) the bands beside it.
constexpr float kBleed = 240;
// The strips cover y from -240 to 0 and from 1280 to 1520, enough for a centred canvas up to 1760
// units tall. Rect turns touches off, so they are turned on again here.
void Bleed(eng::Node* panelNode, eng::Color top, eng::Color bottom) {
    UiKit::Rect(panelNode, "BleedTop", 0, -kBleed, 720, kBleed, top)->image()->raycastTarget = true;
    UiKit::Rect(panelNode, "BleedBottom", 0, 1280, 720, kBleed, bottom)->image()->raycastTarget = true;
}
}  // namespace

void UiKit::Page(eng::Node* panelNode) {
    panelNode->Stretch();
    auto& img = panelNode->AddImage();
    img.color = Background();
    img.raycastTarget = true;
    // The strip colours match the ends of the gradient below: the first band has alpha 0 and shows
    // Background, the last has alpha 1 and is fully BackgroundDeep.
    Bleed(panelNode, Background(), BackgroundDeep());
    // The slate deepens towards the bottom in soft bands.
    auto* backdrop = panelNode->AddChild("Backdrop");
    backdrop->Stretch();
    constexpr int kBands = 16;
    for (int i = 0; i < kBands; ++i) {
        // Each band steps by 80 units but is 81 tall, so neighbours overlap by one unit and no gap
        // shows between them.
        const float h = 1280.0f / kBands;
        auto* band = Rect(backdrop, "Band", 0, h * static_cast<float>(i), 720, h + 1,
                          BackgroundDeep().WithAlpha(static_cast<float>(i) / (kBands - 1)));
        (void)band;
    }
}

eng::Node* UiKit::Icon(eng::Node* parent, const std::string& name, float x, float y, float w, float h,
                       const std::string& sprite, eng::Color color) {
    auto* n = Box(parent, name, x, y, w, h);
    auto& img = n->AddImage();
    img.sprite = eng::Resources::LoadSprite("Textures/UI/" + sprite);
    img.color = color;
    img.preserveAspect = true;
    img.raycastTarget = false;
    // An image without a sprite is how Rect draws a flat rectangle, so a missing picture is
    // switched off instead of showing as a coloured block. The node is still returned.
    if (!img.sprite) img.enabled = false;
    return n;
}

void UiKit::Dim(eng::Node* panelNode) {
    panelNode->Stretch();
    auto& img = panelNode->AddImage();
    img.color = eng::Color(0, 0, 0, 0.6f);
    img.raycastTarget = true;
    // The strips begin where the 720 x 1280 box ends, so the translucent black is not laid twice
    // over the same place.
    Bleed(panelNode, img.color, img.color);
}

eng::Node* UiKit::Box(eng::Node* parent, const std::string& name, float x, float y, float w, float h) {
    auto* n = parent->AddChild(name);
    n->PlaceTopLeft(x, y, w, h);
    return n;
}

eng::Node* UiKit::Rect(eng::Node* parent, const std::string& name, float x, float y, float w, float h,
                       eng::Color color, float radius) {
    auto* n = Box(parent, name, x, y, w, h);
    auto& img = n->AddImage();
    img.color = color;
    img.cornerRadius = radius;
    img.raycastTarget = false;
    return n;
}

eng::Node* UiKit::Card(eng::Node* parent, const std::string& name, float x, float y, float w, float h) {
    // Shadow: a larger, faint black shape behind the card.
    Rect(parent, name + "Shadow", x - 2, y + 4, w + 4, h + 8, eng::Color(0, 0, 0, 0.18f), 20);
    auto* border = Rect(parent, name, x, y, w, h, Border(), 16);
    border->image()->raycastTarget = true;  // the card swallows taps that miss its buttons
    auto* fill = border->AddChild("Fill");
    // The fill is inset by 2 and its radius is 14 against the border's 16, which keeps the border
    // equally thick round the corners.
    fill->Stretch(2, 2, 2, 2);
    auto& img = fill->AddImage();
    img.color = Surface();
    img.cornerRadius = 14;
    img.raycastTarget = false;
    return border;
}

// The bars lie inside the rectangle: with w 100 and t 4, the right bar starts at 96. They share
// the corner squares, so a translucent colour looks denser there.
eng::Node* UiKit::Ring(eng::Node* parent, const std::string& name, float x, float y, float w, float h,
                       eng::Color color, float t) {
    auto* ring = Box(parent, name, x, y, w, h);
    Rect(ring, "Top", 0, 0, w, t, color);
    Rect(ring, "Bottom", 0, h - t, w, t, color);
    Rect(ring, "Left", 0, 0, t, h, color);
    Rect(ring, "Right", w - t, 0, t, h, color);
    return ring;
}

eng::Node* UiKit::Label(eng::Node* parent, const std::string& name, float x, float y, float w, float h,
                        const std::string& fallback, float size, bool bold, eng::Color color, eng::HAlign align) {
    auto* n = Box(parent, name, x, y, w, h);
    auto& t = n->AddText();
    t.text = fallback;
    t.fontSize = size;
    t.bold = bold;
    t.color = color;
    t.hAlign = align;
    return n;
}

eng::Node* UiKit::Caption(BasePanel* panel, eng::Node* parent, const std::string& name, float x, float y, float w,
                          float h, const std::string& file, const std::string& key, const std::string& fallback,
                          float size, bool bold, eng::Color color, eng::HAlign align) {
    auto* n = Label(parent, name, x, y, w, h, fallback, size, bold, color, align);
    // Without a panel or a key nothing is bound, and the fallback stays as the text.
    if (panel && !key.empty()) panel->BindText(n, file, key);
    return n;
}

eng::Node* UiKit::Button(BasePanel* panel, eng::Node* parent, const std::string& name, float x, float y, float w,
                         float h, Style style, const std::string& file, const std::string& key,
                         const std::string& fallback, std::function<void()> onTap) {
    auto* b = Box(parent, name, x, y, w, h);
    auto& img = b->AddImage();
    img.cornerRadius = 12;
    img.raycastTarget = true;
    auto* inner = b->AddChild("Fill");
    inner->Stretch(2, 2, 2, 2);
    auto& in = inner->AddImage();
    in.cornerRadius = 10;
    in.raycastTarget = false;
    auto* caption = b->AddChild("Caption");
    caption->Stretch(12, 0, 12, 0);
    auto& t = caption->AddText();
    t.text = fallback;
    t.fontSize = 32;
    t.bold = true;
    if (panel && !key.empty()) panel->BindText(caption, file, key);
    // Has to follow the creation of the fill and the caption, because SetStyle looks them up by
    // name and skips a part it doesn't find.
    SetStyle(b, style);
    if (onTap) b->AddButton().AddListener(std::move(onTap));
    else b->AddButton();
    return b;
}

eng::Node* UiKit::CaptionOf(eng::Node* button) { return button ? button->Find("Caption") : nullptr; }

void UiKit::SetStyle(eng::Node* button, Style style) {
    // Null or a node without an image is ignored, so the result of a failed lookup can be passed
    // in.
    if (!button || !button->image()) return;
    button->image()->color = FillOf(style);
    if (auto* inner = button->Find("Fill"); inner && inner->image()) inner->image()->color = InnerOf(style);
    if (auto* c = CaptionOf(button); c && c->text()) c->text()->color = TextOf(style);
}

eng::Node* UiKit::Header(BasePanel* panel, eng::Node* parent, const std::string& titleKey,
                         const std::string& titleFallback, const std::string& backName, std::function<void()> onBack,
                         const std::string& titleFile) {
    auto* bar = Box(parent, "Header", 0, 0, 720, 128);
    // The title spans 120 to 600 of the 720 units, which centres it and keeps it clear of the back
    // button, whose right edge is at 112.
    Caption(panel, bar, "Title", 120, 24, 480, 88, titleFile, titleKey, titleFallback, HeadingSize, true);
    if (!backName.empty()) {
        // The empty key leaves the caption unbound and blank; the icon stands in its place,
        // centred as 20 + 48 + 20 = 88. With an empty backName, onBack is not used.
        auto* back = Button(panel, bar, backName, 24, 24, 88, 88, Style::Secondary, "", "", "", std::move(onBack));
        Icon(back, "Icon", 20, 20, 48, 48, "IconBack", TextPrimary());
    }
    return bar;
}
