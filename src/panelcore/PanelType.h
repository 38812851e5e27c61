#pragma once
// The kinds of screen the screen manager opens. The numbers are fixed: they
// appear in stored scripts and logs, and the gaps (19) are deliberate.
#include <optional>
#include <string_view>

enum class PanelType : int {
    HomePanel = 0,
    ChallengePanel = 1,
    SettingPanel = 2,
    PvEstartPanel = 3,
    PvPstartPanel = 4,
    PromotionPanel = 5,
    HistoryPanel = 6,
    WinPanel = 7,
    LosePanel = 8,
    DrawPanel = 9,
    GameMenuPanel = 10,
    MorePanel = 11,
    RatePanel = 12,
    LoadingPanel = 13,
    AlertPanel = 14,
    StatisticPanel = 15,
    ConfirmPanel = 16,
    ThemePanel = 17,
    RulesPanel = 18,
    PrivacyPolicyPanel = 20,
    MyGamesPanel = 25,
    SharePanel = 26,
    LicencePanel = 30,
    PlayFromHerePanel = 31,
    TrainerPanel = 40,
};

// "HomePanel", "PvEstartPanel", ...: the name used in button names and dumps.
// An unknown value gives "".
std::string_view PanelTypeName(PanelType type);
// The kind with that name, if any.
std::optional<PanelType> PanelTypeFromName(std::string_view name);
