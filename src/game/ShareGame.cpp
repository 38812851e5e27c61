/*
 * Hands a game's text out by one of two routes and shows a short notice over a screen. Sharing
 * tries the browser's share function first in an Emscripten build and falls back to the clipboard;
 * other builds go straight to the clipboard. Saving writes a temporary file and renames it, so a
 * failed write never leaves a half-written file under the final name. Notices need AddNoticeLine
 * first, since ShowNotice fills and reveals the node it made.
 */
#include "game/ShareGame.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "panelcore/UiKit.h"
#include "panelcore/WaitExtantion.h"

#ifdef __EMSCRIPTEN__
extern "C" int chess_share_text(const char* text, const char* fileName);
#endif

namespace {
constexpr float kNoticeSeconds = 3.0f;
}  // namespace

ShareWay ShareGameText(const std::string& text, const std::string& fileName) {
#ifdef __EMSCRIPTEN__
    // Zero means no sheet was asked for, and the text falls through to the clipboard below.
    if (chess_share_text(text.c_str(), fileName.c_str()) != 0) {
        eng::Log::Info("share: the share sheet was asked for " + fileName);
        return ShareWay::Sheet;
    }
#else
    (void)fileName;
#endif
    eng::Device::SetClipboard(text);
    eng::Log::Info("share: the game was copied to the clipboard");
    return ShareWay::Clipboard;
}

bool CanSaveGameFile() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return !eng::Device::DataFolder().empty();
#endif
}

std::string SaveGameFile(const std::string& text, const std::string& fileName) {
    namespace fs = std::filesystem;
    const std::string folder = eng::Device::DataFolder();
    if (folder.empty()) {
        eng::Log::Error("share: there is no data folder to save the game in");
        return "";
    }
    std::error_code ec;
    const fs::path dir = fs::path(folder) / "games";
    // An error here is not checked by itself: the stream below then fails to open, which is
    // logged.
    fs::create_directories(dir, ec);
    // A second game saved in the same second gets a number of its own.
    fs::path path = dir / fileName;
    // With game.pgn taken the loop tries game-2.pgn, then game-3.pgn.
    for (int n = 2; fs::exists(path, ec) && n < 100; ++n)
        path = dir / (fs::path(fileName).stem().string() + "-" + std::to_string(n) + ".pgn");
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered text must go out before the check, or a failed write could pass unnoticed; the
        // block's end closes the file before the rename.
        out.flush();
        if (!out) {
            eng::Log::Error("share: the game could not be written to " + part.string());
            fs::remove(part, ec);
            return "";
        }
    }
    fs::rename(part, path, ec);
    if (ec) {
        eng::Log::Error("share: the game could not be written to " + path.string() + ": " + ec.message());
        fs::remove(part, ec);
        return "";
    }
    eng::Log::Info("share: the game was saved as " + path.string());
    return path.string();
}

eng::Node* AddNoticeLine(eng::Node* parent, float y) {
    eng::Node* notice = UiKit::Rect(parent, "Notice", 40, y, 640, 72, UiKit::SurfaceRaised(), 36);
    UiKit::Label(notice, "Text", 16, 0, 608, 72, "", UiKit::CaptionSize - 2, true, UiKit::TextPrimary());
    notice->SetActive(false);
    return notice;
}

void ShowNotice(eng::SceneObject* owner, eng::Node* notice, const std::string& text) {
    if (!notice) return;
    // The label is looked up as the first child, so AddNoticeLine must add it before any other.
    if (eng::Node* t = notice->GetChild(0); t && t->text()) t->text()->text = text;
    notice->SetActive(true);
    // A later notice keeps its own full time: the count tells them apart.
    static int shown = 0;
    const int mine = ++shown;
    // Shown at 0 s and again at 2 s, the first wait ends at 3 s with mine 1 against shown 2 and
    // does nothing; the second hides the line at 5 s.
    WaitExtantion::Wait(owner, kNoticeSeconds, [notice, mine] {
        if (mine == shown) notice->SetActive(false);
    });
}
