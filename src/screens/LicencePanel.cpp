/*
 * Shows the licences as one scrolling column of text. Awake builds the nodes once, an intro and
 * then two labels for each entry of Parts(), with placeholder positions and heights. Show calls
 * LayOut, which measures the texts and stacks them, so the positions are right only after a
 * showing.
 */
#include "screens/LicencePanel.h"

#include "engine/Node.h"
#include "panelcore/ScrollBar.h"
#include "panelcore/UiKit.h"

namespace {
// The content's 656 less a margin of 24 on each side.
constexpr float kTextW = 608;
constexpr float kNameType = 30;
constexpr float kAfterName = 4, kAfterPart = 24;
}  // namespace

const std::vector<LicencePanel::Part>& LicencePanel::Parts() {
    static const std::vector<Part> parts = {
        {"Chess (this game)", "", "GNU General Public License 3.0 or later"},
        {"SDL2", "window, input, drawing, sound", "zlib licence"},
        {"SDL2_image (with stb_image)", "pictures", "zlib licence (stb_image: public domain or MIT)"},
        {"SDL2_ttf", "text", "zlib licence"},
        {"SDL2_mixer", "sound effects", "zlib licence"},
        {"FreeType", "fonts, through SDL2_ttf", "FreeType Project Licence (FTL)"},
        {"SQLite", "the saved data", "public domain"},
        {"pugixml", "the saved records' XML", "MIT licence"},
        {"nlohmann-json", "language files, stored analyses", "MIT licence"},
        {"Stockfish", "the analysis of finished games (desktop: the system's program; browser: stockfish.js 19 lite)",
         "GNU General Public License 3.0"},
        {"DejaVu Sans", "Latin text", "Bitstream Vera licence; DejaVu changes public domain"},
        {"Noto Sans CJK SC and TC", "Chinese text", "SIL Open Font License 1.1"},
        {"Droid Sans Fallback", "other characters", "Apache License 2.0"},
    };
    return parts;
}

LicencePanel::LicencePanel() : BasePanel(PanelType::LicencePanel, "LicencePanel") {}

void LicencePanel::Awake() {
    eng::Node* root = node();
    UiKit::Page(root);
    UiKit::Header(this, root, "Licences.Title", "Licences", "LicencePanel/Hide", [this] { Hide(); }, "Analysis");
    UiKit::Rect(root, "Page", 32, 136, 656, 1112, UiKit::Surface(), 16);
    auto* viewport = UiKit::Box(root, "Viewport", 32, 152, 656, 1080);
    viewport->AddImage().color = eng::Color::Clear();
    auto& scroll = viewport->AddScrollContent();
    content_ = viewport->AddChild("Content");
    // Anchor and pivot sit at the top edge, so the content grows downwards when LayOut changes its
    // height.
    content_->anchorMin = content_->anchorMax = {0.5f, 1};
    content_->pivot = {0.5f, 1};
    // The height of 1000 is provisional; LayOut replaces it with the measured one.
    content_->sizeDelta = {656, 1000};
    scroll.content = content_;
    intro_ = UiKit::Caption(this, content_, "Intro", 24, 0, kTextW, 10, "Analysis", "Licences.Intro",
                            "This game is free software under the GNU General Public License, version 3 or any "
                            "later version (the file LICENSE). It ships these parts:",
                            UiKit::CaptionSize, false, UiKit::TextSecondary(), eng::HAlign::Left);
    intro_->text()->vAlign = eng::VAlign::Top;
    for (const Part& p : Parts()) {
        // Two labels for each part, pushed in turn: in lines_ an even index is a name and an odd
        // one a licence. LayOut relies on this order for its gaps.
        for (int k = 0; k < 2; ++k) {
            eng::Node* n = UiKit::Label(content_, k == 0 ? "Name" : "Licence", 24, 0, kTextW, 10, "",
                                        k == 0 ? kNameType : UiKit::CaptionSize, k == 0,
                                        k == 0 ? UiKit::Accent() : UiKit::TextPrimary(), eng::HAlign::Left);
            n->text()->vAlign = eng::VAlign::Top;
            // The use goes on a second line under the licence; a part with an empty use, such as
            // the game itself, gets no extra line.
            n->text()->text = k == 0 ? std::string(p.name)
                                     : std::string(p.licence) + (*p.use ? std::string("\n") + p.use : "");
            lines_.push_back(n);
        }
    }
    ScrollBar::Add(viewport);
}

void LicencePanel::Show(const PanelArg& arg) {
    BasePanel::Show(arg);
    // Done at each showing, since the intro's text, and with it its height, may have changed with
    // the language.
    LayOut();
}

void LicencePanel::LayOut() {
    float y = 16;
    // Places a node at y with its wrapped height and moves y past it. If the intro measures 80, it
    // starts at 16 and the first name at 16 + 80 + 24 = 120.
    auto place = [&](eng::Node* n, float after) {
        const float h = n->text()->PreferredSize(kTextW).y;
        n->PlaceTopLeft(24, y, kTextW, h);
        y += h + after;
    };
    place(intro_, kAfterPart);
    for (std::size_t i = 0; i < lines_.size(); ++i) place(lines_[i], i % 2 == 0 ? kAfterName : kAfterPart);
    // y already includes the gap after the last licence, which serves as the bottom margin.
    content_->sizeDelta.y = y;
}
