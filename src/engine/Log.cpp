/*
 * Formats each message as one line, prints it to stderr while echo is on and appends it to a
 * process-wide list. The mutex, list and flag are function-local statics, so logging already works
 * while other static objects are being constructed. Each access to the list or the flag is made
 * under the mutex.
 */
#include "Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& Sink() {
    static std::vector<std::string> lines;
    return lines;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    std::string line = LevelName(level);
    line += ": ";
    line.append(text);
    std::lock_guard lock(LogMutex());
    if (Echo()) std::fprintf(stderr, "%s\n", line.c_str());
    auto& sink = Sink();
    // A long session must not grow without end: past the limit the oldest
    // lines go, a block at a time so that writing stays cheap.
    if (sink.size() >= Log::kMaxLines) sink.erase(sink.begin(), sink.begin() + Log::kDropBlock);
    // At 20000 lines a write first drops 2000 and leaves 18001, so the next drop is 2000 writes
    // away.
    sink.push_back(std::move(line));
}

std::vector<std::string> Log::Lines() {
    std::lock_guard lock(LogMutex());
    // Returns a copy made under the lock, so the caller can read it while other threads write.
    return Sink();
}

bool Log::Has(std::string_view text, bool contains) {
    std::lock_guard lock(LogMutex());
    for (const auto& line : Sink()) {
        // The exact match skips only the first ": ", which ends the level name, so a text holding
        // ": " itself still matches.
        if (contains ? line.find(text) != std::string::npos
                     : std::string_view(line).substr(line.find(": ") + 2) == text)
            return true;
    }
    return false;
}

void Log::Clear() {
    std::lock_guard lock(LogMutex());
    Sink().clear();
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(LogMutex());
    Echo() = echo;
}

}  // namespace eng
