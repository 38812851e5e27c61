#include "screens/SettingPanel.h"

#include "engine/Device.h"
#include "engine/Node.h"
#include "game/BoardUIMng.h"
#include "localization/LanguageService.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "resources/Res.h"
#include "storage/GameData.h"

std::string SettingPanel::PrivacyPolicyUrl = "https://chess-game.example.org/privacy";

namespace {

constexpr float kRowX = 32, kRowW = 656, kRowH = 96, kRowGap = 12;

// A switch: the "on" look (amber track, knob right) or the "off" look (grey
// track, knob left), as a button that sets the other state when tapped.
eng::Node* Switch(BasePanel* panel, eng::Node* row, const std::string& name, const std::string& stateName, bool on,
                  std::function<void()> fn) {
    auto* b = UiKit::Box(row, name, kRowW - 24 - 132, (kRowH - 88) / 2, 132, 88);
    b->AddImage().color = eng::Color::Clear();
    b->AddButton().AddListener(std::move(fn));
    auto* track = UiKit::Rect(b, "Track", 8, 18, 116, 52, on ? UiKit::Accent() : UiKit::Border(), 26);
    UiKit::Caption(panel, track, stateName, on ? 10 : 50, 0, 56, 52, "Screens", on ? "Common.On" : "Common.Off",
                   on ? "On" : "Off", 22, true, on ? UiKit::OnAccent() : UiKit::TextSecondary());
    UiKit::Rect(track, "Knob", on ? 68 : 4, 4, 44, 44, UiKit::TextPrimary(), 22);
    return b;
}

// The whole row of a switch takes the tap (the switch on it too): a button
// under the switch that sets the other state.
void WholeRow(eng::Node* row, const std::string& name, std::function<void()> fn) {
    auto* b = UiKit::Box(row, name, 0, 0, kRowW, kRowH);
    b->AddImage().color = eng::Color::Clear();
    b->AddButton().AddListener(std::move(fn));
}

}  // namespace

SettingPanel::SettingPanel() : BasePanel(PanelType::SettingPanel, "SettingPanel") {}

void SettingPanel::Awake() {
    eng::Node* root = node();
    UiKit::Page(root);
    UiKit::Header(this, root, "Settings.Title", "Settings", "", nullptr);
    // The close button sits centred at the bottom (anchored to the top
    // centre, so its horizontal position 0 is the middle).
    OkBtn = UiKit::Button(this, root, "SettingPanel/Hide", 48, 1140, 624, 96, UiKit::Style::Primary, "Screens",
                          "Common.Done", "Done", [this] { Hide(); });
    OkBtn->anchorMin = OkBtn->anchorMax = {0.5f, 1};
    OkBtn->pivot = {0.5f, 1};
    OkBtn->anchoredPosition = {0, -1140};

    float y = 152;
    auto row = [&](const std::string& name, const std::string& key, const std::string& fallback,
                   std::function<void()> fn, const char* icon) {
        eng::Node* r;
        if (fn) {
            r = UiKit::Button(this, root, name, kRowX, y, kRowW, kRowH, UiKit::Style::Secondary, "", "", "", fn);
            auto* chevron = UiKit::Label(r, "Chevron", kRowW - 64, 0, 40, kRowH, "\xE2\x80\xBA", 44, false,
                                         UiKit::TextSecondary());
            (void)chevron;
        } else {
            r = UiKit::Card(root, name, kRowX, y, kRowW, kRowH);
        }
        UiKit::Icon(r, "Icon", 28, (kRowH - 44) / 2, 44, 44, icon, UiKit::Accent());
        UiKit::Caption(this, r, "Label", 92, 0, 360, kRowH, "Screens", key, fallback, UiKit::BodySize, false,
                       UiKit::TextPrimary(), eng::HAlign::Left);
        y += kRowH + kRowGap;
        return r;
    };
    auto* sound = row("SoundRow", "Settings.Sound", "Sound effects", nullptr, "IconSoundOn");
    WholeRow(sound, "SettingPanel/ClickSoundRow", [this] { ClickSoundOpen(!Data().SoundOpen); });
    soundBtn1 = Switch(this, sound, "SettingPanel/ClickSoundOpen(false)", "SoundState", true, [this] { ClickSoundOpen(false); });
    soundBtn2 = Switch(this, sound, "SettingPanel/ClickSoundOpen(true)", "SoundState", false, [this] { ClickSoundOpen(true); });
    auto* tips = row("MoveTipsRow", "Settings.MoveTips", "Show legal moves", nullptr, "IconHint");
    WholeRow(tips, "SettingPanel/ClickMoveTipsRow", [this] { ClickMoveTipsOpen(!Data().MoveTips); });
    moveTipsBtn1 =
        Switch(this, tips, "SettingPanel/ClickMoveTipsOpen(false)", "MoveTipsState", true, [this] { ClickMoveTipsOpen(false); });
    moveTipsBtn2 =
        Switch(this, tips, "SettingPanel/ClickMoveTipsOpen(true)", "MoveTipsState", false, [this] { ClickMoveTipsOpen(true); });

    // The theme row is taller: it shows the current theme's picture.
    const float themeY = y;
    auto* themeRow = UiKit::Button(this, root, "SettingPanel/ClickThemes", kRowX, themeY, kRowW, 176,
                                   UiKit::Style::Secondary, "", "", "", [this] { ClickThemes(); });
    UiKit::Icon(themeRow, "Icon", 28, 66, 44, 44, "IconTheme", UiKit::Accent());
    UiKit::Caption(this, themeRow, "Label", 92, 32, 320, 56, "Screens", "Settings.Theme", "Board theme",
                   UiKit::BodySize, false, UiKit::TextPrimary(), eng::HAlign::Left);
    themeName_ = UiKit::Label(themeRow, "ThemeName", 92, 88, 320, 56, "", UiKit::CaptionSize, false,
                              UiKit::Accent(), eng::HAlign::Left);
    ThemeImage = UiKit::Box(themeRow, "ThemeImage", kRowW - 64 - 144, 16, 144, 144);
    ThemeImage->AddImage().preserveAspect = true;
    ThemeImage->image()->raycastTarget = false;
    UiKit::Label(themeRow, "Chevron", kRowW - 64, 0, 40, 176, "\xE2\x80\xBA", 44, false, UiKit::TextSecondary());
    y += 176 + kRowGap;

    row("SettingPanel/ClickStatisticsBtn", "Settings.Statistics", "Statistics", [this] { ClickStatisticsBtn(); }, "IconStatistics");
    row("SettingPanel/ClickRuleBtn", "Settings.Rules", "Rules of chess", [this] { ClickRuleBtn(); }, "IconRules");
    row("SettingPanel/ClickPrivacyBtn", "Settings.Privacy", "Privacy policy", [this] { ClickPrivacyBtn(); }, "IconPrivacy");
    row("SettingPanel/ClickSupport", "Settings.Support", "Support", [this] { ClickSupport(); }, "IconSupport");
    row("SettingPanel/ClickLicences", "Settings.Licences", "Licences", [this] { ClickLicences(); }, "IconRules");

    for (int i = 1; i <= 4; ++i) theme[static_cast<size_t>(i)] = Res::GetSprite("ThemeIcon", "Theme" + std::to_string(i));
}

void SettingPanel::Show(std::any arg) {
    BasePanel::Show(std::move(arg));
    Init();
}

void SettingPanel::Init() {
    UpdateUIAll();
    if (OkBtn) OkBtn->anchoredPosition.x = 0;
}

void SettingPanel::UpdateUIAll() {
    for (SettingType t : {SettingType::Sound, SettingType::Theme, SettingType::MoveTips}) UpdateUI(t);
}

void SettingPanel::UpdateUI(SettingType settingType) {
    const GameData& data = Data();
    switch (settingType) {
        case SettingType::Sound:
            if (soundBtn1) soundBtn1->SetActive(data.SoundOpen);
            if (soundBtn2) soundBtn2->SetActive(!data.SoundOpen);
            break;
        case SettingType::MoveTips:
            if (moveTipsBtn1) moveTipsBtn1->SetActive(data.MoveTips);
            if (moveTipsBtn2) moveTipsBtn2->SetActive(!data.MoveTips);
            break;
        case SettingType::Theme: {
            const int t = data.Theme >= 1 && data.Theme <= 4 ? data.Theme : 1;
            if (ThemeImage) ThemeImage->image()->sprite = theme[static_cast<size_t>(t)];
            if (themeName_)
                themeName_->text()->text = Language().GetFromFile(
                    "Screens", "Themes.Name" + std::to_string(t), "Theme " + std::to_string(t));
            break;
        }
    }
}

void SettingPanel::ClickSoundOpen(bool isOpen) {
    Data().SoundOpen = isOpen;
    BoardUIMng::Instance().SaveSettings();
    UpdateUI(SettingType::Sound);
}

void SettingPanel::ClickMoveTipsOpen(bool isOpen) {
    Data().MoveTips = isOpen;
    BoardUIMng::Instance().SaveSettings();
    UpdateUI(SettingType::MoveTips);
}

void SettingPanel::ClickThemes() { PanelUIMng::Instance().Show(PanelType::ThemePanel, {}); }

void SettingPanel::ClickStatisticsBtn() { PanelUIMng::Instance().Show(PanelType::StatisticPanel, {}); }

void SettingPanel::ClickRuleBtn() { PanelUIMng::Instance().Show(PanelType::RulesPanel, {}); }

void SettingPanel::ClickLicences() { PanelUIMng::Instance().Show(PanelType::LicencePanel, {}); }

void SettingPanel::ClickPrivacyBtn() { eng::Device::OpenURL(PrivacyPolicyUrl); }

std::string SettingPanel::SupportInfo() {
    const eng::SystemInfo info = eng::Device::GetSystemInfo();
    return LanguageService::Instance().GetFromFile(
        "Screens", "Support.Info", "When you contact us, please include:\nSystem: {0}\nDevice type: {1}\nModel: {2}",
        {info.operatingSystem, info.deviceType, info.deviceModel});
}

void SettingPanel::ClickSupport() { PanelUIMng::Instance().Show(PanelType::AlertPanel, SupportInfo()); }
