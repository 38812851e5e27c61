/*
 * Shows the settings as a column of rows and writes each change to the game data at once. Awake
 * builds the rows, the theme pictures and a hidden language chooser; Show then calls Init, which
 * refreshes what the rows display from the stored data. A switch handler changes the data, asks
 * the game page to save it and repaints its own row through UpdateUI. The other rows open further
 * panels, a web page or the chooser. Awake has to come before the first Show, because the refresh
 * fills in nodes and pictures made there.
 */
#include "screens/SettingPanel.h"

#include "context/AppContext.h"
#include "engine/Device.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "game/GameActions.h"
#include "localization/LanguageService.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "resources/Res.h"
#include "screens/LanguageChoice.h"
#include "storage/GameData.h"

// One value is shared by the whole program and read when the privacy row is tapped, so a later
// change still takes effect.
std::string SettingPanel::PrivacyPolicyUrl = "https://chess-game.example.org/privacy";

namespace {

constexpr float kRowX = 32, kRowW = 656, kRowH = 88, kRowGap = 12, kThemeRowH = 144;

// A switch: the "on" look (amber track, knob right) or the "off" look (grey
// track, knob left), as a button that sets the other state when tapped.
eng::Node* Switch(BasePanel* panel, eng::Node* row, const std::string& name, const std::string& stateName, bool on,
                  std::function<void()> fn) {
    // The switch ends 24 short of the row's right edge: 656 - 24 - 132 = 500. Its box is as high
    // as the row, so the area to tap is larger than the 52 high track.
    auto* b = UiKit::Box(row, name, kRowW - 24 - 132, (kRowH - 88) / 2, 132, 88);
    b->AddImage().color = eng::Color::Clear();
    b->AddButton().AddListener(std::move(fn));
    // The look is fixed when the node is built. A setting therefore has two such nodes in the same
    // place, and UpdateUI shows one of them.
    auto* track = UiKit::Rect(b, "Track", 8, 18, 116, 52, on ? UiKit::Accent() : UiKit::Border(), 26);
    UiKit::Caption(panel, track, stateName, on ? 10 : 50, 0, 56, 52, "Screens", on ? "Common.On" : "Common.Off",
                   on ? "On" : "Off", 22, true, on ? UiKit::OnAccent() : UiKit::TextSecondary());
    // The knob is 44 wide on a track of 116, so 68 leaves the same margin of 4 on the right as the
    // off look has on the left. The caption takes the free side.
    UiKit::Rect(track, "Knob", on ? 68 : 4, 4, 44, 44, UiKit::TextPrimary(), 22);
    return b;
}

// The whole row of a switch takes the tap (the switch on it too): a button
// under the switch that sets the other state.
void WholeRow(eng::Node* row, const std::string& name, std::function<void()> fn) {
    // This has to be called before the switches are added, so that they come after it among the
    // row's children.
    auto* b = UiKit::Box(row, name, 0, 0, kRowW, kRowH);
    b->AddImage().color = eng::Color::Clear();
    b->AddButton().AddListener(std::move(fn));
}

}  // namespace

SettingPanel::SettingPanel(GameActions& game) : BasePanel(PanelType::SettingPanel, "SettingPanel"), game_(game) {}

void SettingPanel::Awake() {
    eng::Node* root = node();
    UiKit::Page(root);
    UiKit::Header(this, root, "Settings.Title", "Settings", "", nullptr);
    // The close button sits centred at the bottom (anchored to the top
    // centre, so its horizontal position 0 is the middle).
    OkBtn = UiKit::Button(this, root, "SettingPanel/Hide", 48, 1140, 624, 96, UiKit::Style::Primary, "Screens",
                          "Common.Done", "Done", [this] { Hide(); });
    // With the anchors changed to the top centre, the position given to Button no longer fits and
    // is set again: x 0 is the middle and y counts downwards as negative.
    OkBtn->anchorMin = OkBtn->anchorMax = {0.5f, 1};
    OkBtn->pivot = {0.5f, 1};
    OkBtn->anchoredPosition = {0, -1140};

    // y is the top edge of the next row. The last one ends at 1096, which leaves 44 before the
    // close button at 1140; another row of 88 would run into it.
    float y = 152;
    auto row = [&](const std::string& name, const std::string& key, const std::string& fallback,
                   std::function<void()> fn, const char* icon) {
        eng::Node* r;
        // An empty function means the row itself opens nothing. It becomes a plain card that
        // carries a switch, while a row with a function is a button with a chevron.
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
        // The captured y moves on with each call, so the order of the calls is the order on the
        // screen.
        y += kRowH + kRowGap;
        return r;
    };
    auto* sound = row("SoundRow", "Settings.Sound", "Sound effects", nullptr, "IconSoundOn");
    // The new value is worked out from the data at the time of the tap, since the row does not
    // know which switch is showing.
    WholeRow(sound, "SettingPanel/ClickSoundRow", [this] { ClickSoundOpen(!Data().SoundOpen); });
    // The switch that looks on carries the handler that turns the setting off, and the other way
    // round.
    soundBtn1 = Switch(this, sound, "SettingPanel/ClickSoundOpen(false)", "SoundState", true, [this] { ClickSoundOpen(false); });
    soundBtn2 = Switch(this, sound, "SettingPanel/ClickSoundOpen(true)", "SoundState", false, [this] { ClickSoundOpen(true); });
    auto* tips = row("MoveTipsRow", "Settings.MoveTips", "Show legal moves", nullptr, "IconHint");
    WholeRow(tips, "SettingPanel/ClickMoveTipsRow", [this] { ClickMoveTipsOpen(!Data().MoveTips); });
    moveTipsBtn1 =
        Switch(this, tips, "SettingPanel/ClickMoveTipsOpen(false)", "MoveTipsState", true, [this] { ClickMoveTipsOpen(false); });
    moveTipsBtn2 =
        Switch(this, tips, "SettingPanel/ClickMoveTipsOpen(true)", "MoveTipsState", false, [this] { ClickMoveTipsOpen(true); });

    auto* language = row("SettingPanel/ClickLanguageRow", "Settings.Language", "Language",
                         [this] { ClickLanguageRow(); }, "IconLanguage");
    // The text stays empty here. UpdateUIAll fills it in, as it depends on the stored choice and
    // the current language.
    languageName_ = UiKit::Label(language, "LanguageName", kRowW - 64 - 260, 0, 250, kRowH, "", UiKit::CaptionSize,
                                 false, UiKit::Accent(), eng::HAlign::Right);

    // The theme row is taller: it shows the current theme's picture.
    const float themeY = y;
    // This row has its own height and a second line, so it is built by hand and not through the
    // row helper. y is advanced below to match.
    auto* themeRow = UiKit::Button(this, root, "SettingPanel/ClickThemes", kRowX, themeY, kRowW, kThemeRowH,
                                   UiKit::Style::Secondary, "", "", "", [this] { ClickThemes(); });
    UiKit::Icon(themeRow, "Icon", 28, (kThemeRowH - 44) / 2, 44, 44, "IconTheme", UiKit::Accent());
    UiKit::Caption(this, themeRow, "Label", 92, 20, 320, 56, "Screens", "Settings.Theme", "Board theme",
                   UiKit::BodySize, false, UiKit::TextPrimary(), eng::HAlign::Left);
    themeName_ = UiKit::Label(themeRow, "ThemeName", 92, 72, 320, 56, "", UiKit::CaptionSize, false,
                              UiKit::Accent(), eng::HAlign::Left);
    ThemeImage = UiKit::Box(themeRow, "ThemeImage", kRowW - 64 - 120, 12, 120, 120);
    ThemeImage->AddImage().preserveAspect = true;
    // The picture is kept out of hit testing, so a tap on it goes to the row's button.
    ThemeImage->image()->raycastTarget = false;
    UiKit::Label(themeRow, "Chevron", kRowW - 64, 0, 40, kThemeRowH, "\xE2\x80\xBA", 44, false,
                 UiKit::TextSecondary());
    y += kThemeRowH + kRowGap;

    row("SettingPanel/ClickStatisticsBtn", "Settings.Statistics", "Statistics", [this] { ClickStatisticsBtn(); }, "IconStatistics");
    row("SettingPanel/ClickRuleBtn", "Settings.Rules", "Rules of chess", [this] { ClickRuleBtn(); }, "IconRules");
    row("SettingPanel/ClickPrivacyBtn", "Settings.Privacy", "Privacy policy", [this] { ClickPrivacyBtn(); }, "IconPrivacy");
    row("SettingPanel/ClickSupport", "Settings.Support", "Support", [this] { ClickSupport(); }, "IconSupport");
    row("SettingPanel/ClickLicences", "Settings.Licences", "Licences", [this] { ClickLicences(); }, "IconRules");

    // Slots 1 to 4 match the stored theme numbers directly. Slot 0 stays empty, and UpdateUI never
    // picks it.
    for (int i = 1; i <= 4; ++i) theme[static_cast<size_t>(i)] = Res::GetSprite("ThemeIcon", "Theme" + std::to_string(i));

    // The chooser is added last, so it comes after the rows it has to cover.
    BuildLanguageLayer(root);
}

void SettingPanel::BuildLanguageLayer(eng::Node* root) {
    // The language chooser, over the screen.
    languageLayer_ = UiKit::Box(root, "LanguageLayer", 0, 0, 720, 1280);
    UiKit::Dim(languageLayer_);
    const auto& choices = LanguageChoice::Choices();
    // Each choice takes 112 and the title with its margins 120. Four choices give a card 568 high,
    // placed at (1280 - 568) / 2 = 356.
    const float cardH = 120 + static_cast<float>(choices.size()) * 112;
    auto* card = UiKit::Card(languageLayer_, "Card", 48, (1280 - cardH) / 2, 624, cardH);
    UiKit::Caption(this, card, "Title", 24, 28, 576, 56, "Screens", "Settings.Language", "Language",
                   UiKit::HeadingSize, true);
    float cy = 104;
    for (const std::string& choice : choices) {
        // The node name contains the choice, and ClickLanguageRow finds the button again by this
        // very string, so both places have to change together.
        auto* b = UiKit::Button(this, card, "SettingPanel/ClickLanguage(" + choice + ")", 24, cy, 576, 96,
                                UiKit::Style::Secondary, "", "", "", [this, choice] { ClickLanguage(choice); });
        // The button was given no text key, so its caption is written directly.
        if (eng::Node* c = UiKit::CaptionOf(b); c && c->text())
            c->text()->text = LanguageChoice::DisplayName(choice, Language());
        cy += 112;
    }
    languageLayer_->SetActive(false);
}

void SettingPanel::ClickLanguageRow() {
    if (!languageLayer_) return;
    // The choices in the language of now, the chosen one marked.
    const std::string chosen = LanguageChoice::Stored(Context().Store());
    // The names are written again at each opening because the language may have changed since the
    // layer was built.
    for (const std::string& choice : LanguageChoice::Choices()) {
        eng::Node* b = languageLayer_->FindDeep("SettingPanel/ClickLanguage(" + choice + ")");
        if (!b) continue;
        if (eng::Node* c = UiKit::CaptionOf(b); c && c->text())
            c->text()->text = LanguageChoice::DisplayName(choice, Language());
        UiKit::SetStyle(b, choice == chosen ? UiKit::Style::Primary : UiKit::Style::Secondary);
    }
    // The layer appears only after the captions and the highlight are up to date.
    languageLayer_->SetActive(true);
}

void SettingPanel::ClickLanguage(const std::string& choice) {
    if (languageLayer_) languageLayer_->SetActive(false);
    // Choose gets the store, the panels and the game page.
    LanguageChoice::Choose(Context().Store(), choice, &Panels(), &game_);
    // The language and theme names on this screen are plain text written by UpdateUI and
    // UpdateUIAll, so they are refreshed after the change of language.
    UpdateUIAll();
}

// Answers true only when the chooser was open and has now been closed. With false nothing has
// changed, and the caller can go on with its own handling.
bool SettingPanel::CloseQuestion() {
    if (!languageLayer_ || !languageLayer_->activeSelf()) return false;
    languageLayer_->SetActive(false);
    return true;
}

void SettingPanel::Show(const PanelArg& arg) {
    BasePanel::Show(arg);
    Init();
}

void SettingPanel::Init() {
    UpdateUIAll();
    if (OkBtn) OkBtn->anchoredPosition.x = 0;
}

// The language has no SettingType, so its name is refreshed here and not in UpdateUI.
void SettingPanel::UpdateUIAll() {
    for (SettingType t : {SettingType::Sound, SettingType::Theme, SettingType::MoveTips}) UpdateUI(t);
    if (languageName_ && languageName_->text())
        languageName_->text()->text =
            LanguageChoice::DisplayName(LanguageChoice::Stored(Context().Store()), Language());
}

void SettingPanel::UpdateUI(SettingType settingType) {
    const GameData& data = Data();
    switch (settingType) {
        case SettingType::Sound:
            // The two switches get opposite states from the same flag, so exactly one of them
            // shows.
            if (soundBtn1) soundBtn1->SetActive(data.SoundOpen);
            if (soundBtn2) soundBtn2->SetActive(!data.SoundOpen);
            break;
        case SettingType::MoveTips:
            if (moveTipsBtn1) moveTipsBtn1->SetActive(data.MoveTips);
            if (moveTipsBtn2) moveTipsBtn2->SetActive(!data.MoveTips);
            break;
        case SettingType::Theme: {
            // A stored number outside 1 to 4 is shown as theme 1, which keeps the index within the
            // loaded pictures. The stored value itself is not corrected.
            const int t = data.Theme >= 1 && data.Theme <= 4 ? data.Theme : 1;
            if (ThemeImage) ThemeImage->image()->sprite = theme[static_cast<size_t>(t)];
            if (themeName_)
                themeName_->text()->text = Language().GetFromFile(
                    "Screens", "Themes.Name" + std::to_string(t), "Theme " + std::to_string(t));
            break;
        }
    }
}

// The data is changed before the save and the repaint, since UpdateUI reads it back from there.
// Setting the value it already has does no harm.
void SettingPanel::ClickSoundOpen(bool isOpen) {
    Data().SoundOpen = isOpen;
    game_.SaveSettings();
    UpdateUI(SettingType::Sound);
}

void SettingPanel::ClickMoveTipsOpen(bool isOpen) {
    Data().MoveTips = isOpen;
    game_.SaveSettings();
    UpdateUI(SettingType::MoveTips);
}

void SettingPanel::ClickThemes() { Panels().Show(PanelType::ThemePanel, {}); }

void SettingPanel::ClickStatisticsBtn() { Panels().Show(PanelType::StatisticPanel, {}); }

void SettingPanel::ClickRuleBtn() { Panels().Show(PanelType::RulesPanel, {}); }

void SettingPanel::ClickLicences() { Panels().Show(PanelType::LicencePanel, {}); }

void SettingPanel::ClickPrivacyBtn() { eng::Device::OpenURL(PrivacyPolicyUrl); }

// The placeholders {0}, {1} and {2} take the list's entries in order: system, device type, model.
// A translation may move them but has to keep the numbers.
std::string SettingPanel::SupportInfo() const {
    const eng::SystemInfo info = eng::Device::GetSystemInfo();
    return Language().GetFromFile(
        "Screens", "Support.Info", "When you contact us, please include:\nSystem: {0}\nDevice type: {1}\nModel: {2}",
        {info.operatingSystem, info.deviceType, info.deviceModel});
}

// The text travels as the panel argument, built afresh at each tap in the current language.
void SettingPanel::ClickSupport() { Panels().Show(PanelType::AlertPanel, SupportInfo()); }
