/*
 * Converts between panel kinds and their names by a linear search of one table, so that both
 * directions agree.
 */
#include "panelcore/PanelType.h"

#include <array>
#include <utility>

namespace {

// The size is written out, so a new kind needs both a row and a larger count. A count raised
// without its row leaves an entry of kind 0 with an empty name, and PanelTypeFromName("") would
// then give HomePanel.
constexpr std::array<std::pair<PanelType, std::string_view>, 25> kNames{{
    {PanelType::HomePanel, "HomePanel"},
    {PanelType::ChallengePanel, "ChallengePanel"},
    {PanelType::SettingPanel, "SettingPanel"},
    {PanelType::PvEstartPanel, "PvEstartPanel"},
    {PanelType::PvPstartPanel, "PvPstartPanel"},
    {PanelType::PromotionPanel, "PromotionPanel"},
    {PanelType::HistoryPanel, "HistoryPanel"},
    {PanelType::WinPanel, "WinPanel"},
    {PanelType::LosePanel, "LosePanel"},
    {PanelType::DrawPanel, "DrawPanel"},
    {PanelType::GameMenuPanel, "GameMenuPanel"},
    {PanelType::MorePanel, "MorePanel"},
    {PanelType::RatePanel, "RatePanel"},
    {PanelType::LoadingPanel, "LoadingPanel"},
    {PanelType::AlertPanel, "AlertPanel"},
    {PanelType::StatisticPanel, "StatisticPanel"},
    {PanelType::ConfirmPanel, "ConfirmPanel"},
    {PanelType::ThemePanel, "ThemePanel"},
    {PanelType::RulesPanel, "RulesPanel"},
    {PanelType::PrivacyPolicyPanel, "PrivacyPolicyPanel"},
    {PanelType::MyGamesPanel, "MyGamesPanel"},
    {PanelType::SharePanel, "SharePanel"},
    {PanelType::LicencePanel, "LicencePanel"},
    {PanelType::PlayFromHerePanel, "PlayFromHerePanel"},
    {PanelType::TrainerPanel, "TrainerPanel"},
}};

}  // namespace

// The result views a string literal, so it stays valid for the whole run.
std::string_view PanelTypeName(PanelType type) {
    for (const auto& [t, name] : kNames)
        if (t == type) return name;
    return "";
}

// The match is exact, including case: "homePanel" gives nullopt.
std::optional<PanelType> PanelTypeFromName(std::string_view name) {
    for (const auto& [t, n] : kNames)
        if (n == name) return t;
    return std::nullopt;
}
