#pragma once
// The application runner and the headless script interpreter.
//
//   int main(int argc, char** argv) {
//       return eng::RunApplication(argc, argv, [](eng::Engine& engine) {
//           engine.RegisterScene("Game", BuildGameScene);
//           engine.LoadScene("Game");
//       });
//   }
//
// Command line: [--data-dir DIR] [--assets DIR] [--lang NAME] [--headless]
// [--script FILE] [--size WxH] [--analysis-engine PATH]. The runner finds the assets (--assets, next
// to the program, ../share/chess or ../share/chess/assets, and the source
// tree unless the program is installed in a bin folder; when none is found
// it names the folders tried on stderr and in a message box, exit 1), sets
// TextResources' root, opens the key-value store in the data folder
// (default: see DataFolder.h; SDL's preference path where the system does
// not follow the XDG base directories) and installs it as
// KeyValueStore::Instance(), sets the device language, opens the window (or,
// headless, an offscreen software renderer with a virtual clock at 60
// frames a second), calls setup, then runs frames or the script.
//
// Script lines ('#' starts a comment): wait S, back, pause, resume, quit,
// clipboard TEXT, screenshot FILE, press NAME, dump FILE, and the commands
// other parts add with ScriptRunner::AddCommand. A line that cannot be done
// stops the run with exit status 1 and a message naming the line. When the
// script ends the quit notices run and the program exits 0.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace eng {

struct AppOptions {
    std::string dataDir;
    std::string assetsDir;
    std::string language;
    bool headless = false;
    std::string script;
    std::string analysisEngine;  // --analysis-engine PATH: the UCI program that analyses games
    int width = 450, height = 800;
    bool sizeGiven = false;  // --size: the window's kept place is neither used nor kept in this run
    bool help = false;  // --help or -h: the usage is printed, nothing runs
};

// Parses the command line; false with a message on bad arguments.
bool ParseAppOptions(int argc, char** argv, AppOptions* options, std::string* error);

using SetupFn = std::function<void(Engine&)>;
int RunApplication(int argc, char** argv, SetupFn setup);
int RunApplication(const AppOptions& options, SetupFn setup);

class ScriptRunner {
public:
    // A command gets its arguments (the words after the name; `rest` is the
    // line after the name, unsplit) and answers false with a reason when it
    // cannot be done.
    struct Args {
        std::vector<std::string> words;
        std::string rest;
    };
    using Command = std::function<bool(Engine&, const Args&, std::string& error)>;
    // Registers (or replaces) a command. Commands are global: register them
    // in the setup function.
    static void AddCommand(const std::string& name, Command command);
    static bool HasCommand(const std::string& name);
    // Adds keys to the dump's JSON object (called in order of registration,
    // before the engine's own keys buttons, texts, clipboard, logLines).
    using DumpProvider = std::function<void(nlohmann::ordered_json&)>;
    static void AddDumpProvider(DumpProvider provider);
    // Finds a canvas point for a thing named in tests (a board square, ...);
    // false when it does not know the name or the thing is not shown.
    using Locator = std::function<bool(Engine&, const std::string& what, Vec2* canvasPoint)>;
    static void AddLocator(Locator locator);
    // Where a tap reaches the button of that name, else where a locator
    // puts the named thing; false when neither knows it.
    static bool Locate(Engine& engine, const std::string& what, Vec2* canvasPoint);
    // Removes every added command, provider and locator (tests).
    static void ClearRegistrations();

    // The dump object now.
    static nlohmann::ordered_json Dump(Engine& engine);
    // Runs one line; false with a message on failure. Sets *quit for `quit`.
    static bool RunLine(Engine& engine, const std::string& line, std::string& error, bool* quit);
    // Runs a whole script text; answers the exit status (0, or 1 with the
    // message naming the line written to stderr and the log).
    static int RunScript(Engine& engine, const std::string& text);
};

}  // namespace eng
