#include "engine/Application.h"

#include <SDL.h>

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/Advertising.h"
#include "engine/Audio.h"
#include "engine/DataFolder.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SqliteKeyValueStore.h"
#include "engine/TextResources.h"
#include "engine/WebPlatform.h"

namespace fs = std::filesystem;

namespace eng {
namespace {
constexpr const char* kUsage =
    "usage: chess [--data-dir DIR] [--assets DIR] [--lang NAME] [--headless] [--script FILE] [--size WxH]\n"
    "             [--analysis-engine PATH]";

// Systems whose data folders follow the XDG base directories.
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
constexpr bool kXdg = true;
#else
constexpr bool kXdg = false;
#endif

// The usage and what each option does (--help).
std::string HelpText() {
    std::string data = "SDL's preference folder for the game";
    if (kXdg) {
        data = "$XDG_DATA_HOME/chess-data";
        if (fs::path home = XdgDataHome(); !home.empty()) data += ", here " + (home / "chess-data").string();
    }
    return std::string(kUsage) +
           "\n"
           "\n"
           "  --data-dir DIR   the folder of the saved data (default: " + data + ")\n"
           "  --assets DIR     the game's assets (default: next to the program or in its install folder)\n"
           "  --lang NAME      the language, as the system names it: English, Chinese, Traditional\n"
           "                   (default: the system's language)\n"
           "  --headless       no window: a virtual clock at 60 frames a second; needs --script\n"
           "  --script FILE    runs the script's lines, then exits 0, or 1 naming the first line that\n"
           "                   cannot be done\n"
           "  --size WxH       the window's size (default 450x800; headless 720x1280)\n"
           "  --analysis-engine PATH\n"
           "                   the UCI engine that analyses finished games (default: /usr/games/stockfish)\n"
           "  --help, -h       this text\n";
}

// The folder of the saved data when none is given; empty when there is none.
std::string DefaultDataFolder() {
    if (kXdg) {
        fs::path home = XdgDataHome();
        if (!home.empty()) return XdgDataFolder(home);
    }
    std::string folder;
    if (char* pref = SDL_GetPrefPath("chess", "chess")) {
        folder = pref;
        SDL_free(pref);
    }
    return folder;
}

std::map<std::string, ScriptRunner::Command>& Commands() {
    static std::map<std::string, ScriptRunner::Command> commands;
    return commands;
}
std::vector<ScriptRunner::DumpProvider>& Providers() {
    static std::vector<ScriptRunner::DumpProvider> providers;
    return providers;
}

bool ParseSize(const std::string& s, int* w, int* h) {
    int a = 0, b = 0;
    char x = 0, extra = 0;
    if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (a < 90 || b < 160 || a > 8192 || b > 8192) return false;
    *w = a;
    *h = b;
    return true;
}

bool IsDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// A folder of the game's assets: the fonts, pictures and sounds are there.
bool HasGameFiles(const fs::path& dir) {
    return IsDir(dir / "Fonts") && IsDir(dir / "Textures") && IsDir(dir / "Sounds");
}

// The assets folder: the one given, else next to the program ("assets"), in
// its install folder ("../share/chess", or "../share/chess/assets"), and for a
// program that is not installed (not in a "bin" folder) the source tree.
// *looked lists the folders tried.
std::string FindAssets(const std::string& given, std::vector<std::string>* looked) {
    if (!given.empty()) {
        looked->push_back(given);
        return HasGameFiles(given) ? given : std::string();
    }
    std::vector<fs::path> candidates;
    bool installed = false;
    if (char* base = SDL_GetBasePath()) {
        fs::path b(base);
        SDL_free(base);
        installed = b.parent_path().filename() == "bin";
        candidates.push_back(b / "assets");
        candidates.push_back(b / ".." / "share" / "chess");
        candidates.push_back(b / ".." / "share" / "chess" / "assets");
    }
#ifdef CHESS_ASSETS_DIR
    if (!installed) candidates.emplace_back(CHESS_ASSETS_DIR);
#endif
    for (auto& c : candidates) {
        looked->push_back(fs::weakly_canonical(c).string());
        if (HasGameFiles(c)) return looked->back();
    }
    return {};
}


volatile std::sig_atomic_t terminateRequested = 0;
void OnTerminate(int) { terminateRequested = 1; }

// Seconds as a script writes them: decimal digits with at most one point,
// from 0 to a day (no sign, exponent, hexadecimal, infinity or NaN).
bool DecimalSeconds(const std::string& word, double* seconds) {
    if (word.empty() || word.find_first_not_of("0123456789.") != std::string::npos ||
        word.find('.') != word.rfind('.') || word == ".")
        return false;
    *seconds = std::strtod(word.c_str(), nullptr);
    return *seconds <= 86400;
}

// Resident and peak resident memory of this process in KiB (Linux; 0
// elsewhere).
std::pair<long, long> ResidentKiB() {
    long rss = 0, peak = 0;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") status >> rss;
        else if (key == "VmHWM:") status >> peak;
        status.ignore(1 << 16, '\n');
    }
    return {rss, peak};
}

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The shown button node of that name and a point at which a tap reaches
// it; *exists tells whether such a button is shown at all.
bool FindTappable(Engine& engine, const std::string& name, Vec2* point, bool* exists) {
    Node* found = nullptr;
    *exists = false;
    engine.VisitShown([&](Node& n, float) {
        if (found || n.name != name || !n.button()) return;
        *exists = true;
        if (engine.TapPointFor(&n, point)) found = &n;
    });
    return found != nullptr;
}

std::vector<ScriptRunner::Locator>& Locators() {
    static std::vector<ScriptRunner::Locator> locators;
    return locators;
}

// Taps a canvas point through the same road a real finger takes: SDL mouse
// events when a window is open, injected pointer events otherwise.
void TapAt(Engine& engine, Vec2 p) {
    if (engine.window() && engine.renderer()) {
        Vec2 px = engine.renderer()->CanvasToPixel(p);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(engine.window(), &ww, &wh);
        float fx = px.x * static_cast<float>(ww) / static_cast<float>(engine.renderer()->OutputWidth());
        float fy = px.y * static_cast<float>(wh) / static_cast<float>(engine.renderer()->OutputHeight());
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.windowID = SDL_GetWindowID(engine.window());
        e.button.x = static_cast<Sint32>(fx);
        e.button.y = static_cast<Sint32>(fy);
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    } else {
        engine.Tap(p);
    }
}
}  // namespace

bool ParseAppOptions(int argc, char** argv, AppOptions* o, std::string* error) {
    bool sizeGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = a + " needs a value\n" + kUsage;
                return false;
            }
            *out = argv[++i];
            return true;
        };
        if (a == "--data-dir") {
            if (!value(&o->dataDir)) return false;
            if (o->dataDir.empty()) {
                *error = "--data-dir needs a folder, not an empty name\n" + std::string(kUsage);
                return false;
            }
        } else if (a == "--assets") {
            if (!value(&o->assetsDir)) return false;
        } else if (a == "--lang") {
            if (!value(&o->language)) return false;
        } else if (a == "--script") {
            if (!value(&o->script)) return false;
        } else if (a == "--analysis-engine") {
            if (!value(&o->analysisEngine)) return false;
        } else if (a == "--headless") {
            o->headless = true;
        } else if (a == "--size") {
            std::string s;
            if (!value(&s)) return false;
            if (!ParseSize(s, &o->width, &o->height)) {
                *error = "bad --size " + s + " (WxH, at least 90x160)\n" + kUsage;
                return false;
            }
            sizeGiven = true;
            o->sizeGiven = true;
        } else if (a == "--help" || a == "-h") {
            o->help = true;
        } else {
            *error = "unknown argument " + a + "\n" + kUsage;
            return false;
        }
    }
    if (o->headless && !sizeGiven) {
        o->width = 720;
        o->height = 1280;
    }
    return true;
}

int RunApplication(int argc, char** argv, SetupFn setup) {
    AppOptions options;
    std::string error;
    if (!ParseAppOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    return RunApplication(options, std::move(setup));
}

namespace {
// The script of a run into text: 0, else the exit status of a run that
// cannot start (1: the script cannot be read, 2: a headless run without one).
int ReadScript(const AppOptions& options, std::string& text) {
    if (!options.script.empty()) {
        std::ifstream in(options.script, std::ios::binary);
        std::error_code ec;
        if (!in || fs::is_directory(options.script, ec)) {
            std::fprintf(stderr, "cannot read the script %s\n", options.script.c_str());
            return 1;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    } else if (options.headless) {
        std::fprintf(stderr, "--headless needs --script FILE\n%s\n", kUsage);
        return 2;
    }
    return 0;
}

// The desktop window opens where it was left, at the size it had; a
// browser's canvas is the page's, and --size sets a run's own.
bool KeepsWindowPlace(const AppOptions& options) {
#ifdef __EMSCRIPTEN__
    (void)options;
    return false;
#else
    return !options.headless && !options.sizeGiven;
#endif
}

EngineOptions EngineOptionsFor(const AppOptions& options, const KeyValueStore& store) {
    EngineOptions eo;
    eo.window = !options.headless;
    eo.render = true;
    eo.width = options.width;
    eo.height = options.height;
    eo.virtualClock = !options.script.empty();
    if (KeepsWindowPlace(options)) eo.place = ParseWindowPlace(store.GetString(kWindowPlaceKey));
    return eo;
}

// From the saved data on: the store, the device, the engine and its frames
// (or the script).
int LaunchGame(const AppOptions& options, const std::string& dataDir, const SetupFn& setup) {
    std::shared_ptr<KeyValueStore> store;
#ifndef __EMSCRIPTEN__
    // Two games on one data folder would each write their own records over
    // the other's: the second one says so and ends, and so does a game that
    // cannot take the lock at all (it could not tell).
    std::string why;
    const FolderLock lock = dataDir.empty() ? FolderLock::NoFolder : LockDataFolder(dataDir, &why);
    if (lock == FolderLock::Held || lock == FolderLock::Refused) {
        const std::string message =
            lock == FolderLock::Held
                ? "The game is already running on the data folder " + dataDir +
                      ".\nClose it first, or give another folder with --data-dir DIR."
                : "The game cannot lock its data folder " + dataDir + " (" + why +
                      "), so it could not tell whether another game runs on it.\nRemove that, or give another "
                      "folder with --data-dir DIR.";
        std::fprintf(stderr, "%s\n", message.c_str());
        if (!options.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Chess", message.c_str(), nullptr);
        return 1;
    }
#endif
    // Without a folder, or on one that cannot be used, the store says so at
    // every save, as the game then tells the player.
    store = SqliteKeyValueStore::OpenOrMemory(dataDir);
#ifdef __EMSCRIPTEN__
    if (!options.headless) store = SyncedToIndexedDb(store);
#endif
    KeyValueStore::SetInstance(store);
    Device::SetLanguageOverride(options.language);
    Device::SetAnalysisEngine(options.analysisEngine);
    Device::SetDataFolder(dataDir);
    Advertising::SetInstance(std::make_shared<LoggingAdvertising>());

    std::string scriptText;
    if (const int refused = ReadScript(options, scriptText)) return refused;

    Audio::Open();
    const EngineOptions eo = EngineOptionsFor(options, *store);
    const bool keepPlace = KeepsWindowPlace(options);
#ifdef __EMSCRIPTEN__
    if (eo.window && options.script.empty()) {
        // The page drives the frames from here on; the engine lives as long
        // as the page.
        auto* engine = new Engine(eo);
        Device::SetOpenURLEnabled(true);
        if (setup) setup(*engine);
        return RunInBrowser(*engine);
    }
#endif
    int rc = 0;
    {
        Engine engine(eo);
        if (eo.window && !engine.window()) {
            std::fprintf(stderr, "cannot open the window\n");
            return 1;
        }
        Device::SetOpenURLEnabled(eo.window);
        if (setup) setup(engine);
        if (!options.script.empty()) {
            engine.Step();  // the first frame: Start of the scene objects
            // A run without a window ends on SIGTERM as the window does: the
            // quit notice (the game saves), then exit 0. Installed after the
            // engine, whose SDL would put its own handler in place.
            if (options.headless) std::signal(SIGTERM, OnTerminate);
            rc = ScriptRunner::RunScript(engine, scriptText);
        } else {
            rc = engine.Run();
        }
        engine.RequestQuit();
        if (keepPlace)
            if (auto place = engine.CurrentWindowPlace()) store->SetString(kWindowPlaceKey, FormatWindowPlace(*place));
        // A failed write is logged by the store, which keeps the values and writes them at its next Save.
        (void)store->Save();
    }
    Audio::Close();
    return rc;
}
}  // namespace

int RunApplication(const AppOptions& options, SetupFn setup) {
    std::vector<std::string> looked;
    std::string assets = FindAssets(options.assetsDir, &looked);
    if (assets.empty()) {
        std::string message = "Cannot find the game's assets folder (with Fonts, Textures, Sounds). Looked in:";
        for (auto& dir : looked) message += "\n  " + dir;
        message += "\nReinstall the game or give the folder with --assets DIR.";
        std::fprintf(stderr, "%s\n", message.c_str());
        if (!options.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Chess", message.c_str(), nullptr);
        return 1;
    }
    Log::Info("assets: " + assets);
    TextResources::SetRoot(assets);

    std::string dataDir = options.dataDir.empty() ? DefaultDataFolder() : options.dataDir;
    if (!dataDir.empty()) Log::Info("saved data: " + dataDir);
#ifdef __EMSCRIPTEN__
    if (!options.headless && !dataDir.empty()) {
        // The saved data lives in the browser's IndexedDB: it is read into
        // the folder first, and the game starts when it is there.
        MountSavedData(dataDir, [options, dataDir, setup] { LaunchGame(options, dataDir, setup); });
        return 0;
    }
#endif
    return LaunchGame(options, dataDir, setup);
}

// ---- script

void ScriptRunner::AddCommand(const std::string& name, Command command) { Commands()[name] = std::move(command); }
bool ScriptRunner::HasCommand(const std::string& name) { return Commands().count(name) != 0; }
void ScriptRunner::AddDumpProvider(DumpProvider provider) { Providers().push_back(std::move(provider)); }
void ScriptRunner::AddLocator(Locator locator) { Locators().push_back(std::move(locator)); }
void ScriptRunner::ClearRegistrations() {
    Commands().clear();
    Providers().clear();
    Locators().clear();
}

bool ScriptRunner::Locate(Engine& engine, const std::string& what, Vec2* canvasPoint) {
    bool exists = false;
    if (FindTappable(engine, what, canvasPoint, &exists)) return true;
    for (auto& locator : Locators())
        if (locator && locator(engine, what, canvasPoint)) return true;
    return false;
}

nlohmann::ordered_json ScriptRunner::Dump(Engine& engine) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (auto& p : Providers())
        if (p) p(j);
    auto buttons = nlohmann::ordered_json::array();
    for (Node* n : engine.TappableButtons()) buttons.push_back(n->name);
    j["buttons"] = std::move(buttons);
    auto texts = nlohmann::ordered_json::array();
    engine.VisitShown([&](Node& n, float alpha) {
        Text* t = n.text();
        if (!t || !t->enabled || t->text.empty() || alpha * t->color.a <= 0.001f) return;
        texts.push_back({{"node", n.name}, {"text", t->text}});
    });
    j["texts"] = std::move(texts);
    j["clipboard"] = Device::GetClipboard();
    if (auto place = engine.CurrentWindowPlace()) j["window"] = {place->x, place->y, place->w, place->h};
    j["logLines"] = Log::Lines();
    return j;
}

namespace {

// One built-in line: its name, its arguments, where the reason goes when it
// cannot be done, and where a quit is noted.
struct Line {
    std::string name;
    ScriptRunner::Args args;
    std::string& error;
    bool* quit;

    bool NeedWords(std::size_t n) const {
        if (args.words.size() == n) return true;
        error = name + " needs " + std::to_string(n) + (n == 1 ? " argument" : " arguments");
        return false;
    }
    // The one argument as seconds, from 0 to a day.
    bool Seconds(double& s) const {
        if (!NeedWords(1)) return false;
        if (!DecimalSeconds(args.words[0], &s)) {
            error = "bad number of seconds " + args.words[0];
            return false;
        }
        return true;
    }
};

bool Wait(Engine& engine, const Line& line) {
    double s = 0;
    if (!line.Seconds(s)) return false;
    // A long wait runs a second at a time, so that a quit or SIGTERM during
    // it ends the run there (whole seconds are whole frames: the frames run
    // are the same as in one step).
    for (; s > 1 && !terminateRequested && !engine.QuitRequested(); s -= 1) engine.AdvanceSeconds(1);
    if (!terminateRequested && !engine.QuitRequested()) engine.AdvanceSeconds(s);
    return true;
}

// The window's own loop on the real clock, and what it cost.
bool Live(Engine& engine, const Line& line) {
    double s = 0;
    if (!line.Seconds(s)) return false;
    if (!engine.window()) {
        line.error = "live needs a window";
        return false;
    }
    unsigned long long run = engine.FramesRun(), drawn = engine.FramesDrawn();
    std::clock_t cpu = std::clock();
    engine.RunFor(s);
    double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    auto [rss, peak] = ResidentKiB();
    char report[256];
    std::snprintf(report, sizeof report,
                  "live %.1f s: %llu frames run, %llu drawn; CPU %.0f ms (%.2f %% of a core); resident %.1f MB, "
                  "peak %.1f MB",
                  s, engine.FramesRun() - run, engine.FramesDrawn() - drawn, cpuMs, s > 0 ? cpuMs / (10 * s) : 0.0,
                  static_cast<double>(rss) / 1024, static_cast<double>(peak) / 1024);
    Log::Info(report);
    return true;
}

bool Back(Engine& engine, const Line& line) {
    if (!line.NeedWords(0)) return false;
    engine.PressBackKey();
    engine.Step();
    return true;
}

// A key beside the back key: through the window's own events when there is
// one, straight to the engine otherwise.
bool Key(Engine& engine, const Line& line) {
    static const std::pair<const char*, std::pair<NavKey, SDL_Keycode>> keys[] = {
        {"left", {NavKey::Left, SDLK_LEFT}},
        {"right", {NavKey::Right, SDLK_RIGHT}},
        {"home", {NavKey::Home, SDLK_HOME}},
        {"end", {NavKey::End, SDLK_END}},
    };
    if (!line.NeedWords(1)) return false;
    for (const auto& [name, key] : keys) {
        if (line.args.words[0] != name) continue;
        if (engine.window()) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.windowID = SDL_GetWindowID(engine.window());
            e.key.keysym.sym = key.second;
            SDL_PushEvent(&e);
        } else {
            engine.PressKey(key.first);
        }
        engine.Step();
        return true;
    }
    line.error = "no key named " + line.args.words[0] + " (left, right, home, end)";
    return false;
}

bool PauseOrResume(Engine& engine, const Line& line) {
    if (!line.NeedWords(0)) return false;
    engine.SendPause(line.name == "pause");
    return true;
}

bool Quit(Engine& engine, const Line& line) {
    if (!line.NeedWords(0)) return false;
    engine.RequestQuit();
    if (line.quit) *line.quit = true;
    return true;
}

bool Clipboard(Engine&, const Line& line) {
    Device::SetClipboard(line.args.rest);
    return true;
}

bool Screenshot(Engine& engine, const Line& line) {
    if (!line.NeedWords(1)) return false;
    if (!engine.Screenshot(line.args.words[0])) {
        line.error = "cannot write " + line.args.words[0];
        return false;
    }
    return true;
}

bool Press(Engine& engine, const Line& line) {
    const std::string& button = line.args.rest;
    if (line.args.words.empty()) {
        line.error = "press needs a button name";
        return false;
    }
    Vec2 point;
    bool exists = false;
    if (!FindTappable(engine, button, &point, &exists)) {
        line.error = exists ? "the button " + button + " does not take a tap now"
                            : "no button named " + button + " is shown";
        return false;
    }
    TapAt(engine, point);
    engine.Step();
    return true;
}

bool DumpTo(Engine& engine, const Line& line) {
    if (!line.NeedWords(1)) return false;
    std::ofstream out(line.args.words[0], std::ios::binary | std::ios::trunc);
    // Texts that are not UTF-8 (a clipboard, a log line) are written with
    // their bad bytes replaced; the file is checked once it is closed, where
    // a full device says so.
    if (out)
        out << ScriptRunner::Dump(engine).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
    if (out.is_open()) out.close();
    if (!out) {
        line.error = "cannot write " + line.args.words[0];
        return false;
    }
    return true;
}

using BuiltIn = bool (*)(Engine&, const Line&);
const std::map<std::string, BuiltIn>& BuiltIns() {
    static const std::map<std::string, BuiltIn> table = {
        {"wait", Wait},           {"live", Live}, {"back", Back},           {"key", Key}, {"pause", PauseOrResume},
        {"resume", PauseOrResume}, {"quit", Quit}, {"clipboard", Clipboard}, {"screenshot", Screenshot},
        {"press", Press},         {"dump", DumpTo},
    };
    return table;
}

// The arguments after the command's name: an inline comment ('#' after a
// space) cut off, except from the clipboard's text.
ScriptRunner::Args ParseArgs(const std::string& name, std::string rest) {
    if (name != "clipboard") {
        std::size_t hash = rest.find(" #");
        if (rest.rfind('#', 0) == 0) rest.clear();
        else if (hash != std::string::npos) rest = Trim(rest.substr(0, hash));
    }
    ScriptRunner::Args args;
    args.rest = rest;
    std::istringstream ws(rest);
    for (std::string w; ws >> w;) args.words.push_back(w);
    return args;
}

}  // namespace

bool ScriptRunner::RunLine(Engine& engine, const std::string& rawLine, std::string& error, bool* quit) {
    std::string text = Trim(rawLine);
    if (text.empty() || text[0] == '#') return true;
    std::size_t sp = text.find_first_of(" \t");
    std::string name = text.substr(0, sp);
    Line line{name, ParseArgs(name, sp == std::string::npos ? "" : Trim(text.substr(sp))), error, quit};
    if (auto builtIn = BuiltIns().find(name); builtIn != BuiltIns().end()) return builtIn->second(engine, line);
    auto it = Commands().find(name);
    if (it == Commands().end()) {
        error = "unknown command " + name;
        return false;
    }
    return it->second(engine, line.args, error);
}

int ScriptRunner::RunScript(Engine& engine, const std::string& text) {
    // A byte-order mark before the first line is not part of it.
    std::istringstream in(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string error;
        bool quit = false;
        if (!RunLine(engine, line, error, &quit)) {
            std::string message = "script line " + std::to_string(number) + " \"" + Trim(line) + "\": " + error;
            Log::Error(message);
            std::fprintf(stderr, "%s\n", message.c_str());
            return 1;
        }
        if (quit || engine.QuitRequested()) break;
        if (terminateRequested) {
            Log::Info("terminated by a signal");
            engine.RequestQuit();
            break;
        }
    }
    return 0;
}

}  // namespace eng
