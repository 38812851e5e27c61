/*
 * Reads text files below one root folder, which is kept in a function-local static and can be
 * replaced through SetRoot. Load probes several file names for one resource, LoadAll gathers the
 * files of a folder, and both read through ReadFile, where a missing or unreadable file becomes an
 * empty optional.
 */
#include "TextResources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace eng {
namespace {
std::string& RootRef() {
#ifdef CHESS_ASSETS_DIR
    static std::string root = CHESS_ASSETS_DIR;
#else
    static std::string root = "assets";
#endif
    return root;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file copies nothing here and still gives an empty string, not nullopt.
    ss << in.rdbuf();
    return ss.str();
}

bool IsTextExtension(const std::string& ext) { return ext == ".txt" || ext == ".json" || ext == ".xml"; }
}  // namespace

void TextResources::SetRoot(std::string root) { RootRef() = std::move(root); }
const std::string& TextResources::Root() { return RootRef(); }

std::optional<std::string> TextResources::Load(const std::string& name) {
    // Names are relative resource names; anything that climbs out of the
    // assets folder is not a resource.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return std::nullopt;
    fs::path base = fs::path(Root()) / name;
    for (const char* ext : {".txt", ".json", ".xml"}) {
        // The extension is appended, not substituted: "a.b" is tried as "a.b.txt". The first hit
        // wins, so a .txt hides a .json of the same name.
        if (auto text = ReadFile(fs::path(base.string() + ext))) return text;
    }
    return ReadFile(base);
}

std::vector<std::pair<std::string, std::string>> TextResources::LoadAll(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    if (folder.find("..") != std::string::npos) return out;
    fs::path dir = fs::path(Root()) / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        if (!IsTextExtension(entry.path().extension().string())) continue;
        if (auto text = ReadFile(entry.path())) out.emplace_back(entry.path().stem().string(), std::move(*text));
    }
    // Directory order is unspecified. a.txt and a.json both come out as "a" and are then ordered
    // by their text.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace eng
