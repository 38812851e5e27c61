#pragma once
// The settings screen: sound and legal-move marks switched at once, the
// current board theme, and the ways to statistics, rules, the privacy policy
// and support.
#include <array>
#include <string>

#include "engine/Sprite.h"
#include "panelcore/BasePanel.h"
#include "screens/SettingType.h"

namespace eng {
class Node;
}

class GameActions;

class SettingPanel : public BasePanel {
public:
    explicit SettingPanel(GameActions& game);

    // The privacy-policy page: a setting of the game (the default is the
    // project's page); an embedder may point it elsewhere before it is used.
    static std::string PrivacyPolicyUrl;

    void Awake() override;
    void Show(const PanelArg& arg) override;

    void Init();
    void UpdateUIAll();
    void UpdateUI(SettingType settingType);
    void ClickSoundOpen(bool isOpen);
    void ClickMoveTipsOpen(bool isOpen);
    void ClickThemes();
    void ClickStatisticsBtn();
    void ClickRuleBtn();
    void ClickLicences();
    void ClickPrivacyBtn();
    void ClickSupport();
    // The language: the row opens a chooser of System, English, 简体中文 and
    // 繁體中文; a choice applies at once and is kept.
    void ClickLanguageRow();
    void ClickLanguage(const std::string& choice);
    bool CloseQuestion() override;
    // The operating system, device type and model in one text.
    std::string SupportInfo() const;

    eng::Node* ThemeImage = nullptr;
    std::array<eng::SpritePtr, 5> theme{};
    eng::Node* soundBtn1 = nullptr;
    eng::Node* soundBtn2 = nullptr;
    eng::Node* moveTipsBtn1 = nullptr;
    eng::Node* moveTipsBtn2 = nullptr;
    eng::Node* OkBtn = nullptr;

private:
    void BuildLanguageLayer(eng::Node* root);
    eng::Node* themeName_ = nullptr;
    eng::Node* languageName_ = nullptr;
    eng::Node* languageLayer_ = nullptr;
    GameActions& game_;  // the game page, asked to start, save and review games
};
