/*
 * Shows four theme rows and marks the one in use. Awake builds the rows and a single mark node;
 * each Show then reads the stored theme and passes it to UpdateTheme, which moves the mark and
 * colours the row. A tap takes the same path through ClickThemeBtn, which also stores the choice,
 * has the board changed and the settings saved, and refreshes the settings page.
 */
#include "screens/Setting_ThemePanel.h"

#include "engine/Node.h"
#include "game/GameActions.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "resources/Res.h"
#include "screens/SettingPanel.h"
#include "storage/GameData.h"

Setting_ThemePanel* Setting_ThemePanel::instance = nullptr;

Setting_ThemePanel::Setting_ThemePanel(GameActions& game)
    : BasePanel(PanelType::ThemePanel, "Setting_ThemePanel"), game_(game) {}

Setting_ThemePanel::~Setting_ThemePanel() {
    // Another panel's Awake may have taken over the pointer by now, so it is cleared only while it
    // still points here.
    if (instance == this) instance = nullptr;
}

void Setting_ThemePanel::Awake() {
    instance = this;
    eng::Node* root = node();
    UiKit::Page(root);
    UiKit::Header(this, root, "Themes.Title", "Board Theme", "ThemePanel/Hide", [this] { Hide(); });
    for (int i = 1; i <= 4; ++i) {
        // Rows are 208 high with 24 between them: the first starts at 152, the fourth at 848.
        const float y = 152 + static_cast<float>(i - 1) * 232;
        auto* item = UiKit::Button(this, root, "ThemePanel/ClickThemeBtn(" + std::to_string(i) + ")", 48, y, 624, 208,
                                   UiKit::Style::Secondary, "", "", "", [this, i] { ClickThemeBtn(i); });
        auto* pic = UiKit::Box(item, "Picture", 24, 16, 176, 176);
        auto& img = pic->AddImage();
        img.sprite = Res::GetSprite("ThemeIcon", "Theme" + std::to_string(i));
        img.preserveAspect = true;
        img.raycastTarget = false;
        if (!img.sprite) img.color = UiKit::Border();
        UiKit::Caption(this, item, "Name", 224, 0, 300, 208, "Screens", "Themes.Name" + std::to_string(i),
                       "Theme " + std::to_string(i), UiKit::BodySize, true, UiKit::TextPrimary(), eng::HAlign::Left);
        ThemeItem[static_cast<size_t>(i - 1)] = item;
    }
    // The mark: an amber disc with a check, at the right end of the chosen row.
    SelectMark = root->AddChild("SelectMark");
    SelectMark->sizeDelta = {72, 72};
    auto& m = SelectMark->AddImage();
    m.color = UiKit::Accent();
    m.cornerRadius = 36;
    m.raycastTarget = false;
    UiKit::Label(SelectMark, "Check", 0, 0, 72, 72, "\xE2\x9C\x93", 40, true, UiKit::OnAccent());
}

void Setting_ThemePanel::Show(const PanelArg& arg) {
    BasePanel::Show(arg);
    Init();
}

void Setting_ThemePanel::Init() { UpdateTheme(Data().Theme); }

void Setting_ThemePanel::UpdateTheme(int index) {
    // The mark is null until Awake has run; a theme number outside 1 to 4 leaves the present mark
    // where it is.
    if (index < 1 || index > 4 || !SelectMark) return;
    eng::Node* item = ThemeItem[static_cast<size_t>(index - 1)];
    SelectMark->SetParent(item, false);
    SelectMark->anchorMin = SelectMark->anchorMax = {0.5f, 0.5f};
    SelectMark->pivot = {0.5f, 0.5f};
    // Measured from the row's centre: 233 plus half the mark (36) is 269 of 312, which leaves 43
    // free at the right.
    SelectMark->anchoredPosition = {233, 0};
    // The chosen row also gets an amber border.
    for (eng::Node* t : ThemeItem) UiKit::SetStyle(t, UiKit::Style::Secondary);
    // Must follow the loop, which restyles the chosen row too.
    item->image()->color = UiKit::Accent();
}

void Setting_ThemePanel::ClickThemeBtn(int index) {
    if (index < 1 || index > 4) return;
    UpdateTheme(index);
    // Stored before the calls below, so that whatever they read from the record is the new theme.
    Data().Theme = index;
    game_.ChangeTheme();
    game_.SaveSettings();
    if (auto* settings = Panels().GetPanelAs<SettingPanel>(PanelType::SettingPanel))
        settings->UpdateUI(SettingType::Theme);
}
