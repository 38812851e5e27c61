#pragma once
// Text resources under the assets folder, addressed by name without
// extension ("ChallengeData/1/3", "Localization/English/UI"). A missing
// resource answers nothing; the caller decides what that means.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class TextResources {
public:
    // The folder that holds the assets. Defaults to the source tree's assets
    // folder when built with CHESS_ASSETS_DIR, else "assets".
    static void SetRoot(std::string root);
    static const std::string& Root();

    // One text: tries the name with ".txt", ".json", ".xml" and as given.
    static std::optional<std::string> Load(const std::string& name);
    // Every text directly under a folder, as (name without extension, text),
    // sorted by name.
    static std::vector<std::pair<std::string, std::string>> LoadAll(const std::string& folder);
};

}  // namespace eng
