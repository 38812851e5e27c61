#pragma once
// Device services: screen, orientation, language, clipboard, web pages,
// system information and quitting. The application runner sets them up; in
// tests and headless runs they answer from memory.
#include <functional>
#include <string>

namespace eng {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

struct SystemInfo {
    std::string operatingSystem;  // "Linux", "Android", ...; in a browser "Chrome 131 on Android 14"
    std::string deviceType;       // "Desktop" or "Handheld"; in a browser "Phone", "Tablet" or "Desktop"
    std::string deviceModel;      // in a browser the phone's name where told, the cores, the memory where known
};

class Device {
public:
    // Size of the window (the screen) in pixels.
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);  // the engine keeps it current

    static ScreenOrientation Orientation();
    static void SetOrientation(ScreenOrientation orientation);
    // Which orientations automatic rotation may choose.
    static void SetAllowedRotations(bool portrait, bool portraitUpsideDown, bool landscapeLeft, bool landscapeRight);
    static bool RotationAllowed(ScreenOrientation orientation);

    // The system language as one English word: "English", "Chinese"
    // (simplified), "Traditional" (traditional Chinese), "French", ...;
    // "English" when unknown. --lang overrides it.
    static std::string SystemLanguage();
    static void SetLanguageOverride(const std::string& language);  // empty: none
    static const std::string& LanguageOverride();
    // The analysis engine program chosen on the command line (empty: the default).
    static void SetAnalysisEngine(const std::string& path);
    static const std::string& AnalysisEngine();
    // The folder of the saved data (the store and the games saved as files);
    // empty when the game runs without one.
    static void SetDataFolder(const std::string& folder);
    static const std::string& DataFolder();
    // Maps a locale (language code, country code) to that word.
    static std::string LanguageFromLocale(const std::string& language, const std::string& country);
    // Maps a language tag as browsers give it ("zh-CN", "zh-Hant-TW",
    // "en_US") to that word: Chinese script Hant or region TW, HK, MO is
    // "Traditional", other Chinese is "Chinese".
    static std::string LanguageFromTag(const std::string& tag);

    // The clipboard: the system's when a window runs, else one in memory.
    // In a browser the page's clipboard is written too, and GetClipboard
    // answers what this program last wrote (the page can only be read
    // asynchronously: ReadClipboard).
    static std::string GetClipboard();
    static void SetClipboard(const std::string& text);
    static void UseSystemClipboard(bool use);
    // Reads the clipboard for an action the player asked for and calls done
    // with its text ("" when it is empty or reading was refused). Where the
    // clipboard can be read at once done runs before ReadClipboard returns;
    // in a browser it runs at the start of a later frame, once the page has
    // answered.
    using ClipboardReader = std::function<void(const std::string& text)>;
    static void ReadClipboard(ClipboardReader done);
    // Runs the answers that arrived since the last frame (the engine calls
    // it each frame; the browser platform queues them).
    static void RunArrivedAnswers();
    static void QueueAnswer(std::function<void()> answer);

    // Opens an http(s) page in the browser (logged; headless runs only log).
    // Other schemes are refused with a warning line. False when not opened.
    static bool OpenURL(const std::string& url);
    static std::string LastOpenedURL();
    static void SetOpenURLEnabled(bool enabled);

    static SystemInfo GetSystemInfo();

    // Asks the application to quit: the quit notices run, then it ends.
    static void Quit();
};

}  // namespace eng
