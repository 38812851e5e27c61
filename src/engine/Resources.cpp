/*
 * Turns resource names into files below the assets root and hands out shared sprites and clips. A
 * folder call filters and sorts its files through FilesUnder, then looks each one up in a cache
 * keyed by its path; single sprites use the same cache as folders do. Text calls go straight to
 * TextResources. ClearCache drops only the caches' own references, so sprites and clips that
 * callers still hold stay alive.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/TextResources.h"

namespace fs = std::filesystem;

namespace eng {
namespace {
std::map<std::string, SpritePtr>& SpriteCache() {
    static std::map<std::string, SpritePtr> cache;
    return cache;
}
std::map<std::string, AudioClipPtr>& ClipCache() {
    static std::map<std::string, AudioClipPtr> cache;
    return cache;
}

// An empty name passes and stands for the assets root itself. Two dots are refused anywhere, so
// "a..b" is turned down as well as "../a".
bool SafeName(const std::string& name) {
    return name.find("..") == std::string::npos && (name.empty() || name.front() != '/');
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Files directly under a folder of the assets with one of the extensions,
// sorted by name.
std::vector<fs::path> FilesUnder(const std::string& folder, std::initializer_list<const char*> exts) {
    std::vector<fs::path> out;
    if (!SafeName(folder)) return out;
    fs::path dir = fs::path(TextResources::Root()) / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        std::string ext = Lower(entry.path().extension().string());
        for (const char* e : exts)
            if (ext == e) out.push_back(entry.path());
    }
    // Names compare as text, so "10_x" comes before "2_x". With equal stems, such as a.wav and
    // a.ogg, the order of the two is left open.
    std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) { return a.stem() < b.stem(); });
    return out;
}

SpritePtr SpriteFromFile(const fs::path& file) {
    std::string key = file.string();
    auto& cache = SpriteCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    SpritePtr s = Sprite::LoadFile(key, file.stem().string());
    // Only a sprite that loaded is remembered; after a failure the next call tries the file again.
    if (s) cache[key] = s;
    return s;
}
}  // namespace

std::vector<SpritePtr> Resources::LoadAllSprites(const std::string& folder) {
    std::vector<SpritePtr> out;
    for (const auto& f : FilesUnder(folder, {".png"}))
        if (SpritePtr s = SpriteFromFile(f)) out.push_back(std::move(s));
    return out;
}

SpritePtr Resources::LoadSprite(const std::string& path) {
    if (path.empty() || !SafeName(path)) return nullptr;
    fs::path file = fs::path(TextResources::Root()) / (path + ".png");
    std::error_code ec;
    // Answers a missing file quietly; passing it on to Sprite::LoadFile would log a warning.
    if (!fs::is_regular_file(file, ec)) return nullptr;
    return SpriteFromFile(file);
}

std::vector<AudioClipPtr> Resources::LoadAllAudioClips(const std::string& folder) {
    std::vector<AudioClipPtr> out;
    auto& cache = ClipCache();
    for (const auto& f : FilesUnder(folder, {".wav", ".ogg"})) {
        std::string key = f.string();
        auto it = cache.find(key);
        // The key keeps the extension, so a.wav and a.ogg become two clips that share the name
        // "a".
        if (it == cache.end()) it = cache.emplace(key, std::make_shared<AudioClip>(f.stem().string(), key)).first;
        out.push_back(it->second);
    }
    return out;
}

std::optional<std::string> Resources::LoadText(const std::string& path) { return TextResources::Load(path); }

std::vector<std::pair<std::string, std::string>> Resources::LoadAllTexts(const std::string& folder) {
    return TextResources::LoadAll(folder);
}

void Resources::ClearCache() {
    SpriteCache().clear();
    ClipCache().clear();
}

}  // namespace eng
