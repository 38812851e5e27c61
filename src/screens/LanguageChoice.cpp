/*
 * Reads, applies and saves the player's language choice. At start-up ApplyAtStart turns the stored
 * choice into the device's language override. Choose does the same while the game runs, then has
 * the language read again and the shown texts refreshed. Both work through the override in
 * eng::Device, where an empty string means the device's own language.
 */
#include "screens/LanguageChoice.h"

#include <algorithm>

#include "engine/Device.h"
#include "engine/FontSet.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "game/GameActions.h"
#include "game/GameScene.h"
#include "localization/CurrentLanguage.h"
#include "localization/LanguageService.h"
#include "panelcore/BasePanel.h"
#include "panelcore/PanelUIMng.h"

namespace LanguageChoice {

const std::vector<std::string>& Choices() {
    static const std::vector<std::string> choices = {kSystem, "English", "Chinese", "Traditional"};
    return choices;
}

namespace {
bool Known(const std::string& choice) {
    return std::find(Choices().begin(), Choices().end(), choice) != Choices().end();
}

// The language follows the device again, or the override when one is set.
void ReadLanguageAgain() {
    CurrentLanguage::Reset();
    CurrentLanguage::SetDeviceLanguageProvider([] { return eng::Device::SystemLanguage(); });
    LanguageService::Refresh();
    // Comes last because the form of the Chinese characters depends on the language just read
    // again.
    eng::FontSet::Instance().SetChineseForm(CurrentLanguage::Language() == "Traditional"
                                                ? eng::ChineseForm::Traditional
                                                : eng::ChineseForm::Simplified);
}
}  // namespace

std::string Stored(const eng::KeyValueStore& store) {
    if (!store.HasKey(kKey)) return kSystem;
    const std::string value = store.GetString(kKey, kSystem);
    if (Known(value)) return value;
    // Only the first 40 bytes are logged, so a long damaged value cannot fill the log.
    eng::Log::Error("the stored language choice \"" + value.substr(0, 40) + "\" is none of the game's; System is used");
    return kSystem;
}

void ApplyAtStart(const eng::KeyValueStore& store) {
    if (!eng::Device::LanguageOverride().empty()) return;
    const std::string choice = Stored(store);
    if (choice != kSystem) eng::Device::SetLanguageOverride(choice);
}

bool Choose(eng::KeyValueStore& store, const std::string& choice, const PanelUIMng* panels, GameActions* game) {
    // An unknown choice is treated as System, so what is saved below is one of Choices().
    const std::string chosen = Known(choice) ? choice : kSystem;
    eng::Device::SetLanguageOverride(chosen == kSystem ? "" : chosen);
    ReadLanguageAgain();
    eng::Log::Info("language: " + chosen + " (" + CurrentLanguage::Language() + ")");
    // Every screen's bound texts, and the game page's own.
    if (panels)
        for (const auto& [type, panel] : panels->PanelDict()) panel->RefreshTexts();
    if (game) game->RefreshTexts();
    // Saving comes after the switch: a failed save changes only the return value, and the new
    // language stays for this run.
    store.SetString(kKey, chosen);
    const bool saved = store.Save();
    if (!saved) eng::Log::Error("the language choice could not be saved: " + store.LastError());
    return saved;
}

std::string DisplayName(const std::string& choice, const LanguageService& lang) {
    if (choice == "English") return "English";
    if (choice == "Chinese") return "简体中文";
    if (choice == "Traditional") return "繁體中文";
    // Reached for System and for any unknown choice.
    return lang.GetFromFile("Screens", "Settings.LanguageSystem", "System");
}

}  // namespace LanguageChoice
