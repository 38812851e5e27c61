#pragma once
// The game's debug log: one line per event at information, warning or error
// level. Lines go to stderr (unless echo is off) and to an in-memory sink that
// tests and the headless runner read. Safe to call from any thread.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Every line written so far, as "<level>: <text>" with level one of
    // "info", "warning", "error".
    static std::vector<std::string> Lines();
    // True when some line equals "<level>: <text>" or, with contains, holds text.
    static bool Has(std::string_view text, bool contains = false);
    static void Clear();
    static void SetEcho(bool echo);
    static const char* LevelName(LogLevel level);

    // The in-memory sink keeps at most this many of the newest lines.
    static constexpr std::size_t kMaxLines = 20000;
    static constexpr std::size_t kDropBlock = 2000;
};

}  // namespace eng
