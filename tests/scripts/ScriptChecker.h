#pragma once
// Reads an end-to-end script and checks the dumps it writes.
//
// A script is a list of `chess --headless --script` lines. Lines starting with
// '#' are comments to the game; the checker reads these among them:
//   #expect PATH OP JSON   a check on the last `dump FILE` above it
//   #restart               end this process; the rest runs in a new one on the
//                          same data directory
//   #args ARG...           extra command-line arguments for every process
//   #exit N                the exit status the last process must give (default 0)
// PATH walks the dump: keys and array indices separated by '/', an element of
// an array of objects chosen by `field=value` (pieces/square=e1/sprite), or
// "." for the whole dump. OP is one of
//   ==  !=     JSON equality
//   has lacks  an array holding an element (objects match on the given fields)
//              or a string holding a substring
//   len        the size of an array, object or string
//   >= <=      numbers
//   like       a string equal to the JSON string, where '*' stands for any
//              run of characters within a line
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ScriptExpectation {
    int line = 0;
    std::string dumpFile;
    std::string path;
    std::string op;
    nlohmann::json value;
};

struct ScriptPlan {
    std::vector<std::string> segments;  // script text per process
    std::vector<std::string> args;
    std::vector<ScriptExpectation> expects;
    int exitCode = 0;
};

// Parses the script; on a malformed directive returns nothing and sets error.
std::optional<ScriptPlan> ParseScript(const std::string& text, std::string& error);

// Finds PATH in the dump; nothing when a step is missing.
std::optional<nlohmann::json> ResolvePath(const nlohmann::json& dump, const std::string& path);

// Empty when the expectation holds, else a message naming what was found.
std::string CheckExpectation(const nlohmann::json& dump, const ScriptExpectation& e);
