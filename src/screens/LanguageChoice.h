#pragma once
// The player's choice of language in Settings: "System" (the device's
// language, the default) or one of the games's languages by its folder name
// ("English", "Chinese", "Traditional"). Kept under its own store key beside
// the records; at start-up it applies unless --lang names a language for the
// run; a new choice applies at once to every screen and the game page.
#include <string>
#include <vector>

namespace eng {
class KeyValueStore;
}
class GameActions;
class LanguageService;
class PanelUIMng;

namespace LanguageChoice {

inline constexpr const char* kKey = "Language";
inline constexpr const char* kSystem = "System";

// The choices in the order Settings lists them.
const std::vector<std::string>& Choices();
// The stored choice; "System" when none is stored or the stored text is not
// one of the choices (logged).
std::string Stored(const eng::KeyValueStore& store);
// Before the language files are read at start-up: the stored choice becomes
// the run's language, unless one was given on the command line.
void ApplyAtStart(const eng::KeyValueStore& store);
// Stores the choice, makes it the language now and refreshes what is shown
// (every screen of panels and the game page's own texts, either may be
// null); false (the language changed all the same) when the store refused
// the save.
bool Choose(eng::KeyValueStore& store, const std::string& choice, const PanelUIMng* panels, GameActions* game);
// What Settings shows for a choice ("简体中文" for "Chinese"; "System" in the
// language of lang).
std::string DisplayName(const std::string& choice, const LanguageService& lang);

}  // namespace LanguageChoice
