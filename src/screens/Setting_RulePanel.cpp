/*
 * Shows the rules as headed sections inside a scrolling card. Awake builds the scroll area and a
 * text node that holds the full text but is not drawn itself. At each Show, Init calls
 * SetTextLength, which sets the scroll height and then has LayOutSections split that text and
 * place a label for each heading and paragraph. The labels are kept and used again at the next
 * layout.
 */
#include "screens/Setting_RulePanel.h"

#include <string>
#include <vector>

#include "engine/Node.h"
#include "localization/CurrentLanguage.h"
#include "panelcore/ScrollBar.h"
#include "panelcore/UiKit.h"

namespace {
constexpr float kTextW = 608;
constexpr float kHeadingType = 30;
constexpr float kParagraphLineSpacing = 1.15f;
constexpr float kAfterHeading = 6, kAfterParagraph = 28;
}

Setting_RulePanel::Setting_RulePanel() : BasePanel(PanelType::RulesPanel, "Setting_RulePanel") {}

void Setting_RulePanel::Awake() {
    eng::Node* root = node();
    UiKit::Page(root);
    UiKit::Header(this, root, "Rules.Title", "Rules of Chess", "RulesPanel/Hide", [this] { Hide(); }, "UI");
    // The text scrolls inside a card, kept clear of its rounded edges.
    UiKit::Rect(root, "Page", 32, 136, 656, 1112, UiKit::Surface(), 16);
    auto* viewport = UiKit::Box(root, "Viewport", 32, 152, 656, 1080);
    viewport->AddImage().color = eng::Color::Clear();
    auto& scroll = viewport->AddScrollContent();
    Content = viewport->AddChild("Content");
    // Anchor and pivot at the top centre keep the content's top edge in place when SetTextLength
    // changes its height.
    Content->anchorMin = Content->anchorMax = {0.5f, 1};
    Content->pivot = {0.5f, 1};
    Content->sizeDelta = {656, 1000};
    scroll.content = Content;
    RuleText = Content->AddChild("RuleText");
    RuleText->anchorMin = RuleText->anchorMax = {0.5f, 1};
    // The pivot is the centre here, unlike Content's, so SetTextLength has to move the node down
    // by half its height.
    RuleText->pivot = {0.5f, 0.5f};
    RuleText->sizeDelta = {kTextW, 1000};
    auto& t = RuleText->AddText();
    t.fontSize = UiKit::CaptionSize;
    t.hAlign = eng::HAlign::Left;
    t.vAlign = eng::VAlign::Top;
    t.lineSpacing = 1.15f;
    t.color = UiKit::TextPrimary();
    // The whole text stays in RuleText (bound to the language file) and is
    // drawn by its sections below it: headings as headings, paragraphs apart.
    t.enabled = false;
    BindText(RuleText, "UI", "Rules.Text");
    ScrollBar::Add(viewport);
}

// "A\nB\n\nC" gives two sections: heading "A" with body "B", then an empty heading with body "C".
// An empty text gives none.
std::vector<Setting_RulePanel::Section> Setting_RulePanel::Sections(const std::string& text) {
    // Sections are separated by an empty line; a section of more than one
    // line starts with its heading.
    std::vector<Section> sections;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find("\n\n", start);
        if (end == std::string::npos) end = text.size();
        std::string block = text.substr(start, end - start);
        while (!block.empty() && block.front() == '\n') block.erase(0, 1);
        if (!block.empty()) {
            const size_t nl = block.find('\n');
            if (nl == std::string::npos) sections.push_back({"", block});
            else sections.push_back({block.substr(0, nl), block.substr(nl + 1)});
        }
        // After the last block end is the text's size, so this goes past it and ends the loop.
        start = end + 2;
    }
    return sections;
}

float Setting_RulePanel::LayOutSections() {
    const std::vector<Section> sections = Sections(RuleText ? RuleText->text()->text : "");
    size_t used = 0;
    float y = 0;
    auto line = [&](const std::string& text, bool heading) {
        eng::Node* n = nullptr;
        // A label from an earlier layout may have been a heading and now become a paragraph, so
        // everything that differs between the two is set again below.
        if (used < SectionNodes.size()) {
            n = SectionNodes[used];
        } else {
            n = UiKit::Label(RuleText, "Section", 0, 0, kTextW, 10, "", UiKit::CaptionSize, false,
                             UiKit::TextPrimary(), eng::HAlign::Left);
            n->text()->vAlign = eng::VAlign::Top;
            SectionNodes.push_back(n);
        }
        ++used;
        n->SetActive(true);
        n->name = heading ? "Heading" : "Paragraph";
        eng::Text& t = *n->text();
        t.text = text;
        t.bold = heading;
        t.fontSize = heading ? kHeadingType : UiKit::CaptionSize;
        t.color = heading ? UiKit::Accent() : UiKit::TextPrimary();
        t.lineSpacing = heading ? 1.0f : kParagraphLineSpacing;
        // The height depends on text, weight, size and spacing, so it is measured after they are
        // set.
        const float h = t.PreferredSize(kTextW).y;
        n->PlaceTopLeft(0, y, kTextW, h);
        y += h + (heading ? kAfterHeading : kAfterParagraph);
    };
    for (const Section& s : sections) {
        if (!s.heading.empty()) line(s.heading, true);
        line(s.body, false);
    }
    // When a shorter text needs fewer labels, the rest are hidden and kept for later.
    for (size_t i = used; i < SectionNodes.size(); ++i) SectionNodes[i]->SetActive(false);
    // Each section ends with a paragraph, so the last gap added is the 28 after it. With heights
    // of 36 and 100, y reaches 36 + 6 + 100 + 28 = 170 and the answer is 142.
    return used ? y - kAfterParagraph : 0;
}

void Setting_RulePanel::Show(const PanelArg& arg) {
    // The layout is done before the panel is shown.
    Init();
    BasePanel::Show(arg);
}

void Setting_RulePanel::Init() {
    // SetTextLength returns at once while this is null, so it is set first.
    TextRTrans = RuleText;
    SetTextLength();
}

void Setting_RulePanel::SetTextLength() {
    if (!TextRTrans || !Content) return;
    const std::string lang = CurrentLanguage::Language();
    float h;
    // Two languages use fixed heights and others are measured, with 100 to spare. The scroll range
    // follows h and not SectionsHeight, so an edit that makes a text longer calls for a new number
    // here.
    if (lang == "Chinese")
        h = 3270;
    else if (lang == "English")
        h = 4450;
    else
        h = RuleText->text()->PreferredSize(kTextW).y + 100;
    TextRTrans->sizeDelta.y = h;
    // A height of 4450 puts the centre at -2225, which brings the top edge level with the top of
    // Content.
    TextRTrans->anchoredPosition = {0, -h / 2};
    Content->sizeDelta.y = h;
    SectionsHeight = LayOutSections();
}
