/*
 * Answers the game's questions about its surroundings from a single state object, and passes some
 * requests on to SDL or, in a browser, to functions of the page. Setters write the state and
 * getters read it; two switches in it, both off at first, decide whether clipboard text and page
 * addresses leave the program. Locale and tag parsing meet in LanguageFromLocale, so one table
 * settles the language words. Clipboard answers from a page are queued and run later from
 * RunArrivedAnswers, inside a frame. Nothing here takes a lock, so calls must not come from
 * several threads at once.
 */
#include "engine/Device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

// The page's side (src/engine/web/platform.js). Texts handed back are the
// caller's to free.
extern "C" {
char* chess_web_language();
void chess_web_clipboard_write(const char* text);
void chess_web_clipboard_ask(int id);
char* chess_web_system_info();
}
#endif

#include "engine/Engine.h"
#include "engine/Log.h"

namespace eng {
namespace {
struct DeviceState {
    int width = 720, height = 1280;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    // Indexed in the order portrait, upside down, left, right; SetAllowedRotations and
    // RotationAllowed must agree on it.
    bool allowed[4] = {true, false, false, false};
    std::string languageOverride;
    std::string analysisEngine;
    std::string dataFolder;
    std::string clipboard;
    bool systemClipboard = false;
    std::string lastUrl;
    bool openUrls = false;
    std::vector<std::function<void()>> answers;
};
// Built on the first call, so code that runs before main can use it whatever the order of static
// initialisers.
DeviceState& State() {
    static DeviceState s;
    return s;
}
// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which plain char can give for non-ASCII text.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

int Device::ScreenWidth() { return State().width; }
int Device::ScreenHeight() { return State().height; }
// Records the size for the getters; the window itself is not resized here.
void Device::SetScreenSize(int width, int height) {
    State().width = width;
    State().height = height;
}

ScreenOrientation Device::Orientation() { return State().orientation; }

// Writes the same SDL hint as SetAllowedRotations, so the later call wins. AutoRotation writes no
// hint and leaves the one in force.
void Device::SetOrientation(ScreenOrientation orientation) {
    State().orientation = orientation;
    const char* hint = "Portrait";
    switch (orientation) {
        case ScreenOrientation::Portrait: hint = "Portrait"; break;
        case ScreenOrientation::PortraitUpsideDown: hint = "PortraitUpsideDown"; break;
        case ScreenOrientation::LandscapeLeft: hint = "LandscapeLeft"; break;
        case ScreenOrientation::LandscapeRight: hint = "LandscapeRight"; break;
        case ScreenOrientation::AutoRotation: hint = nullptr; break;
    }
    if (hint) SDL_SetHint(SDL_HINT_ORIENTATIONS, hint);
}

void Device::SetAllowedRotations(bool portrait, bool upsideDown, bool left, bool right) {
    auto& a = State().allowed;
    a[0] = portrait;
    a[1] = upsideDown;
    a[2] = left;
    a[3] = right;
    // SDL takes a list separated by spaces: portrait and left give "Portrait LandscapeLeft ". With
    // nothing allowed the list is empty and the earlier hint stays.
    std::string hint;
    if (portrait) hint += "Portrait ";
    if (upsideDown) hint += "PortraitUpsideDown ";
    if (left) hint += "LandscapeLeft ";
    if (right) hint += "LandscapeRight ";
    if (!hint.empty()) SDL_SetHint(SDL_HINT_ORIENTATIONS, hint.c_str());
}

bool Device::RotationAllowed(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Portrait: return State().allowed[0];
        case ScreenOrientation::PortraitUpsideDown: return State().allowed[1];
        case ScreenOrientation::LandscapeLeft: return State().allowed[2];
        case ScreenOrientation::LandscapeRight: return State().allowed[3];
        case ScreenOrientation::AutoRotation: return true;
    }
    // Reached only by a value outside the enum; a case for each name ends in its own return.
    return false;
}

std::string Device::LanguageFromLocale(const std::string& language, const std::string& country) {
    std::string lang = Lower(language), ctry = Lower(country);
    // "zh-Hant", "zh_TW" and the like.
    std::string script;
    // Whatever follows the first separator counts as the script, so "zh_TW" gives "zh" and "tw",
    // which is why regions are compared with script below. A full "zh-Hant-TW" would leave
    // "hant-tw" and match nothing; LanguageFromTag takes such tags apart first.
    if (auto dash = lang.find_first_of("-_"); dash != std::string::npos) {
        script = lang.substr(dash + 1);
        lang = lang.substr(0, dash);
    }
    if (lang == "zh") {
        if (script == "hant" || ctry == "tw" || ctry == "hk" || ctry == "mo" || script == "tw" || script == "hk")
            return "Traditional";
        return "Chinese";
    }
    static const std::pair<const char*, const char*> kNames[] = {
        {"en", "English"},    {"fr", "French"},     {"de", "German"},    {"es", "Spanish"},   {"it", "Italian"},
        {"pt", "Portuguese"}, {"ru", "Russian"},    {"ja", "Japanese"},  {"ko", "Korean"},    {"nl", "Dutch"},
        {"sv", "Swedish"},    {"no", "Norwegian"},  {"nb", "Norwegian"}, {"da", "Danish"},    {"fi", "Finnish"},
        {"pl", "Polish"},     {"cs", "Czech"},      {"tr", "Turkish"},   {"ar", "Arabic"},    {"he", "Hebrew"},
        {"el", "Greek"},      {"hu", "Hungarian"},  {"ro", "Romanian"},  {"uk", "Ukrainian"}, {"th", "Thai"},
        {"vi", "Vietnamese"}, {"id", "Indonesian"}, {"hi", "Hindi"},
    };
    // Exact match on the lower-case code; a code outside the table, or an empty one, ends as
    // "English".
    for (auto& [code, name] : kNames)
        if (lang == code) return name;
    return "English";
}

// Traced for "zh-Hant-TW": language "zh", script "hant", region "tw", passed on as "zh-hant" and
// "tw", which gives "Traditional".
std::string Device::LanguageFromTag(const std::string& tag) {
    // language[-script][-region][-...]: a script has four letters, a region
    // two letters or three digits.
    std::string language, script, region;
    std::size_t start = 0;
    // After the last part start is tag.size() + 1, which ends the loop. A start equal to the size
    // is still valid for substr and gives an empty part, as for an empty tag.
    for (int part = 0; start <= tag.size(); ++part) {
        std::size_t end = tag.find_first_of("-_", start);
        if (end == std::string::npos) end = tag.size();
        std::string sub = Lower(tag.substr(start, end - start));
        // Parts are told apart by length and order: a four-letter part after the region is
        // ignored, and so are parts of other lengths.
        if (part == 0) language = sub;
        else if (sub.size() == 4 && script.empty() && region.empty()) script = sub;
        else if ((sub.size() == 2 || sub.size() == 3) && region.empty()) region = sub;
        start = end + 1;
    }
    // The script outranks the region: "zh-Hans-HK" is simplified, though HK alone would make it
    // "Traditional".
    if (language == "zh" && script == "hans") return "Chinese";
    return LanguageFromLocale(script.empty() ? language : language + "-" + script, region);
}

std::string Device::SystemLanguage() {
    // The override is returned as it was given, without a look at the table.
    if (!State().languageOverride.empty()) return State().languageOverride;
#ifdef __EMSCRIPTEN__
    // The browser's language tag; SDL's locale list splits tags with a
    // script ("zh-Hant-TW") wrongly.
    if (char* tag = chess_web_language()) {
        const std::string language = LanguageFromTag(tag);
        std::free(tag);
        return language;
    }
#endif
    std::string result = "English";
    // SDL lists the locales by preference and just the first is used. Its country may be null, and
    // the whole list is freed with one call.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) result = LanguageFromLocale(locales[0].language, locales[0].country ? locales[0].country : "");
        SDL_free(locales);
    }
    return result;
}

void Device::SetLanguageOverride(const std::string& language) { State().languageOverride = language; }
const std::string& Device::LanguageOverride() { return State().languageOverride; }
void Device::SetAnalysisEngine(const std::string& path) { State().analysisEngine = path; }
const std::string& Device::AnalysisEngine() { return State().analysisEngine; }
void Device::SetDataFolder(const std::string& folder) { State().dataFolder = folder; }
const std::string& Device::DataFolder() { return State().dataFolder; }

std::string Device::GetClipboard() {
#ifdef __EMSCRIPTEN__
    return State().clipboard;
#endif
    if (State().systemClipboard) {
        if (char* text = SDL_GetClipboardText()) {
            std::string s = text;
            SDL_free(text);
            return s;
        }
        return "";
    }
    return State().clipboard;
}

void Device::SetClipboard(const std::string& text) {
    // The copy in memory is kept even when the system clipboard is in use: in a browser it is what
    // GetClipboard answers.
    State().clipboard = text;
#ifdef __EMSCRIPTEN__
    if (State().systemClipboard) {
        chess_web_clipboard_write(text.c_str());
    }
    return;
#endif
    if (State().systemClipboard) SDL_SetClipboardText(text.c_str());
}

void Device::UseSystemClipboard(bool use) { State().systemClipboard = use; }

#ifdef __EMSCRIPTEN__
namespace {
// A read's id is its index here. Slots are emptied but not erased, since erasing one would shift
// the ids of reads still waiting.
std::vector<Device::ClipboardReader>& PendingReads() {
    static std::vector<Device::ClipboardReader> reads;
    return reads;
}
}  // namespace

// The page's answer to ReadClipboard: refused is 1 when the browser said no.
extern "C" EMSCRIPTEN_KEEPALIVE void chess_web_clipboard_read(int id, const char* text, int refused) {
    auto& reads = PendingReads();
    if (id < 0 || static_cast<std::size_t>(id) >= reads.size() || !reads[static_cast<std::size_t>(id)]) return;
    Device::ClipboardReader done = std::move(reads[static_cast<std::size_t>(id)]);
    // A moved-from std::function has no guaranteed state, so the slot is emptied by hand; a second
    // answer with this id then stops at the check above.
    reads[static_cast<std::size_t>(id)] = nullptr;
    if (refused) Log::Warning("the browser did not let the game read the clipboard");
    // The answer runs in a later frame, so it carries its own copy of the text. A null text
    // becomes "".
    std::string value = text ? text : "";
    Device::QueueAnswer([done = std::move(done), value] { done(value); });
}
#endif

void Device::ReadClipboard(ClipboardReader done) {
    if (!done) return;
#ifdef __EMSCRIPTEN__
    if (State().systemClipboard) {
        auto& reads = PendingReads();
        int id = static_cast<int>(reads.size());
        // Stored before the page is asked, so an answer that came during the call itself would
        // already find its reader.
        reads.push_back(std::move(done));
        chess_web_clipboard_ask(id);
        return;
    }
#endif
    done(GetClipboard());
}

void Device::QueueAnswer(std::function<void()> answer) { State().answers.push_back(std::move(answer)); }

void Device::RunArrivedAnswers() {
    if (State().answers.empty()) return;
    std::vector<std::function<void()>> ready;
    // Answers may queue further answers. The swap sends those to a fresh list for the next call
    // and keeps this loop's vector from growing under it.
    ready.swap(State().answers);
    for (auto& answer : ready)
        if (answer) answer();
}

bool Device::OpenURL(const std::string& url) {
    std::string lower = Lower(url);
    bool web = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
    if (!web || url.find_first_of(" \t\r\n\"'") != std::string::npos) {
        Log::Warning("not a web page address: " + url);
        return false;
    }
    State().lastUrl = url;
    Log::Info("open page " + url);
    // With opening switched off the call still reports success, and LastOpenedURL tells what would
    // have been opened.
    if (!State().openUrls) return true;
    return SDL_OpenURL(url.c_str()) == 0;
}

std::string Device::LastOpenedURL() { return State().lastUrl; }
void Device::SetOpenURLEnabled(bool enabled) { State().openUrls = enabled; }

SystemInfo Device::GetSystemInfo() {
    SystemInfo info;
#ifdef __EMSCRIPTEN__
    // What a person knows the device by: the browser and its system, phone,
    // tablet or desktop, and the model with what is known of it.
    if (char* text = chess_web_system_info()) {
        std::string lines = text;
        std::free(text);
        const std::size_t a = lines.find('\n');
        // If the first newline is missing, a + 1 would wrap round to 0, so b takes over npos. With
        // fewer than two newlines the SDL values below are used. For "A\nB\nC" a is 1 and b is 3,
        // and the middle part is substr(2, 1), "B".
        const std::size_t b = a == std::string::npos ? a : lines.find('\n', a + 1);
        if (b != std::string::npos) {
            info.operatingSystem = lines.substr(0, a);
            info.deviceType = lines.substr(a + 1, b - a - 1);
            info.deviceModel = lines.substr(b + 1);
            return info;
        }
    }
#endif
    info.operatingSystem = SDL_GetPlatform();
    bool handheld = info.operatingSystem == "Android" || info.operatingSystem == "iOS";
    info.deviceType = handheld ? "Handheld" : "Desktop";
    info.deviceModel = info.operatingSystem + " " + std::to_string(SDL_GetCPUCount()) + "-core " +
                       std::to_string(SDL_GetSystemRAM()) + " MB";
    return info;
}

void Device::Quit() {
    // Does nothing without an engine. RequestQuit sends the notices at once, and the loop ends
    // after the current step.
    if (Engine* e = Engine::Current()) e->RequestQuit();
}

}  // namespace eng
