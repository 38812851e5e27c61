/*
 * Loads pictures and sounds from the assets on first use and answers later requests from one
 * process-wide cache. GetSprite maps a logical directory to its asset path, loads that directory
 * whole, then looks the sprite up by name; GetAudioClip searches a single table of clips. A name
 * not found gives null and one warning, until Reset empties the cache.
 */
#include "resources/Res.h"

#include <cctype>
#include <set>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

struct Cache {
    std::map<std::string, std::map<std::string, eng::SpritePtr>> Textures;
    std::map<std::string, eng::AudioClipPtr> AudioClips;
    bool clipsLoaded = false;
    int directoryLoads = 0;
    std::set<std::string> reportedMissing;  // each missing file is logged once
};


Cache& TheCache() {
    static Cache cache;
    return cache;
}

// A picture or sound the game asks for and the assets do not have: a
// warning line, once, as an unreadable file gets one.
void ReportMissing(const std::string& what) {
    if (TheCache().reportedMissing.insert(what).second) eng::Log::Warning("missing " + what + " in the assets");
}

void EnsureClips() {
    Cache& c = TheCache();
    if (c.clipsLoaded) return;
    // Set before the load, so a folder that yields no clips is not read again at each request.
    c.clipsLoaded = true;
    for (const auto& clip : eng::Resources::LoadAllAudioClips("Sounds")) {
        if (clip) c.AudioClips[clip->name()] = clip;
    }
}

}  // namespace

const std::map<std::string, std::string>& Res::TextureDirectName() {
    static const std::map<std::string, std::string> table{
        {"ChessPiece", "Textures/Game"},
        {"ChessBoard", "Textures/Game/ChessBoards"},
        {"ThemeIcon", "Textures/Setting"},
    };
    return table;
}

eng::SpritePtr Res::GetSprite(const std::string& directoryName, const std::string& name) {
    if (directoryName.empty() || name.empty()) return nullptr;
    EnsureClips();
    Cache& c = TheCache();
    auto dir = c.Textures.find(directoryName);
    if (dir == c.Textures.end()) {
        auto path = TextureDirectName().find(directoryName);
        // An unknown directory is not cached, so each request for it logs the error again.
        if (path == TextureDirectName().end()) {
            eng::Log::Error("reading " + directoryName + " error");
            return nullptr;
        }
        std::map<std::string, eng::SpritePtr> sprites;
        for (const auto& sprite : eng::Resources::LoadAllSprites(path->second)) {
            if (sprite) sprites[sprite->name()] = sprite;
        }
        ++c.directoryLoads;
        // An empty result is kept too, so the directory is read and counted once.
        dir = c.Textures.emplace(directoryName, std::move(sprites)).first;
    }
    auto it = dir->second.find(name);
    if (it != dir->second.end()) return it->second;
    ReportMissing("picture " + dir->first + "/" + name);
    return nullptr;
}

// Theme 2, 'n' and white give "2_wN@2x". The cast to unsigned char is needed because toupper is
// undefined for negative char values.
std::string Res::GetPieceUIPath(int theme, char pieceType, bool isWhite) {
    std::string name = std::to_string(theme);
    name += '_';
    name += isWhite ? 'w' : 'b';
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(pieceType)));
    name += "@2x";
    return name;
}

eng::AudioClipPtr Res::GetAudioClip(const std::string& name) {
    EnsureClips();
    auto& clips = TheCache().AudioClips;
    auto it = clips.find(name);
    if (it != clips.end()) return it->second;
    ReportMissing("sound Sounds/" + name);
    return nullptr;
}

int Res::DirectoryLoads() { return TheCache().directoryLoads; }

// Also clears the load count and the names already reported, so a missing file is warned about
// again.
void Res::Reset() { TheCache() = Cache{}; }
