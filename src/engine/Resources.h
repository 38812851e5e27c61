#pragma once
// The resource loader over the assets folder (TextResources::Root()).
// Names have no extension: "Textures/Game" is a folder, "1_wK@2x" a sprite.
// A missing resource answers nothing; the caller decides what that means.
// Sprites and clips are cached: loading a folder twice gives the same objects.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/Sprite.h"

namespace eng {

class Resources {
public:
    // Every PNG directly under the folder, sorted by name.
    static std::vector<SpritePtr> LoadAllSprites(const std::string& folder);
    // One sprite by path without extension ("Textures/Game/1_wK@2x").
    static SpritePtr LoadSprite(const std::string& path);
    // Every WAV or OGG directly under the folder, sorted by name.
    static std::vector<AudioClipPtr> LoadAllAudioClips(const std::string& folder);
    // One text resource / every text under a folder (see TextResources).
    static std::optional<std::string> LoadText(const std::string& path);
    static std::vector<std::pair<std::string, std::string>> LoadAllTexts(const std::string& folder);
    // Forgets the cache (tests; a new assets folder).
    static void ClearCache();
};

}  // namespace eng
