/*
 * Turns the text of a script into a plan and later judges the dumps which the run has written.
 * ParseScript sorts the lines into text for the game, split by process, and directives for the
 * checker, tying each expectation to the nearest dump above it. The caller runs the segments in
 * order, loads the dumps and passes each expectation to CheckExpectation, which finds the value
 * with ResolvePath and compares it through Matches, Holds or Like. No state is kept between calls;
 * the plan carries everything from the first step to the last.
 */
#include "ScriptChecker.h"

#include <sstream>

using nlohmann::json;

namespace {

// Strips '\r' as well, so directives in a script with CRLF line ends are still recognised. A blank
// line gives "".
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Guards the std::stoul in ResolvePath: "", "-1" and "1a" are not indices.
bool IsIndex(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// `value` matches `pattern` when they are equal or, for objects, when every
// field of the pattern matches the value's field.
bool Matches(const json& value, const json& pattern) {
    if (pattern.is_object() && value.is_object()) {
        for (auto it = pattern.begin(); it != pattern.end(); ++it) {
            // Extra fields in the value are ignored at every depth of nested objects. Arrays
            // inside the pattern fall through to the plain comparison at the end, so objects
            // within them must match in full.
            if (!value.contains(it.key()) || !Matches(value.at(it.key()), it.value())) return false;
        }
        return true;
    }
    // Numbers match within an absolute 1e-4, so 1 matches 1.00005 and an integer can match a
    // float.
    if (pattern.is_number() && value.is_number()) {
        double a = pattern.get<double>(), b = value.get<double>();
        return a - b < 1e-4 && b - a < 1e-4;
    }
    return value == pattern;
}

bool Holds(const json& container, const json& item) {
    if (container.is_string() && item.is_string()) {
        return container.get<std::string>().find(item.get<std::string>()) != std::string::npos;
    }
    // Anything but an array, or a string searched for a string, holds nothing, so "lacks" succeeds
    // on a number, null or an object.
    if (!container.is_array()) return false;
    for (const auto& element : container) {
        if (Matches(element, item)) return true;
    }
    return false;
}

// Whether text equals pattern where each '*' of the pattern stands for any run
// of characters within one line (so a date or a clock reading can vary).
bool Like(const std::string& text, const std::string& pattern) {
    // star is the position of the last '*' met, and resume is where in the text the part after it
    // is being tried. For "05 : 05" against "*05", the first "05" uses up the pattern too early,
    // so resume moves on step by step until it reaches 5, where the rest fits to the end.
    size_t t = 0, p = 0, star = std::string::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos && text[resume] != '\n') {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

std::optional<ScriptPlan> ParseScript(const std::string& text, std::string& error) {
    ScriptPlan plan;
    // There is at least one segment from the start, which keeps segments.back() valid below.
    plan.segments.emplace_back();
    // Not reset by #restart, so an expectation after a restart may still refer to a dump of the
    // earlier process.
    std::string lastDump;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        if (line.rfind("#expect", 0) == 0) {
            std::istringstream words(line.substr(7));
            ScriptExpectation e;
            e.line = lineNo;
            // PATH and OP are split at whitespace, so a path cannot contain a space; the JSON is
            // the rest of the line and can.
            if (!(words >> e.path >> e.op)) return fail("#expect needs PATH OP JSON");
            std::string rest;
            std::getline(words, rest);
            rest = Trim(rest);
            if (rest.empty()) return fail("#expect needs a JSON value");
            // The false turns off exceptions, so bad JSON comes back as a discarded value and is
            // reported with its line number.
            e.value = json::parse(rest, nullptr, false);
            if (e.value.is_discarded()) return fail("not JSON: " + rest);
            // Keep in step with the branches in CheckExpectation: an operator listed only here
            // would fail every check that uses it.
            static const char* ops[] = {"==", "!=", "has", "lacks", "len", ">=", "<=", "like"};
            bool known = false;
            for (const char* op : ops) known = known || e.op == op;
            if (!known) return fail("unknown operator " + e.op);
            if (lastDump.empty()) return fail("#expect before any dump");
            // The caller checks after all segments have run, so dumps that are to be checked
            // separately need file names of their own.
            e.dumpFile = lastDump;
            plan.expects.push_back(std::move(e));
            continue;
        }
        if (line == "#restart") {
            plan.segments.emplace_back();
            continue;
        }
        if (line.rfind("#args", 0) == 0) {
            std::istringstream words(line.substr(5));
            std::string w;
            while (words >> w) plan.args.push_back(w);
            continue;
        }
        if (line.rfind("#exit", 0) == 0) {
            // atoi gives 0 when no number follows, and a later #exit replaces an earlier one.
            plan.exitCode = std::atoi(line.substr(5).c_str());
            continue;
        }
        if (line.rfind("dump ", 0) == 0) lastDump = Trim(line.substr(5));
        // Other lines, ordinary comments included, reach the game untrimmed.
        plan.segments.back() += raw + "\n";
    }
    return plan;
}

std::optional<json> ResolvePath(const json& dump, const std::string& path) {
    if (path == ".") return dump;
    // Walks by pointer and copies only the value found. With "pieces/square=e1/sprite" it goes
    // from the object to the array, then to the first element whose square is "e1", then to its
    // sprite.
    const json* cur = &dump;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (cur->is_array()) {
            size_t eq = part.find('=');
            if (IsIndex(part)) {
                size_t i = std::stoul(part);
                if (i >= cur->size()) return std::nullopt;
                cur = &(*cur)[i];
            } else if (eq != std::string::npos) {
                std::string field = part.substr(0, eq), want = part.substr(eq + 1);
                const json* found = nullptr;
                for (const auto& el : *cur) {
                    // Only string fields can select an element, so "rotation=0" finds nothing;
                    // among duplicates the first wins.
                    if (el.is_object() && el.contains(field) && el[field].is_string() &&
                        el[field].get<std::string>() == want) {
                        found = &el;
                        break;
                    }
                }
                if (!found) return std::nullopt;
                cur = found;
            } else {
                return std::nullopt;
            }
        } else if (cur->is_object()) {
            // Must come before the lookup, since operator[] on a const json has no defined result
            // for a missing key.
            if (!cur->contains(part)) return std::nullopt;
            cur = &(*cur)[part];
        } else {
            return std::nullopt;
        }
    }
    return *cur;
}

std::string CheckExpectation(const json& dump, const ScriptExpectation& e) {
    auto found = ResolvePath(dump, e.path);
    const std::string where = "line " + std::to_string(e.line) + " (" + e.dumpFile + ") " + e.path + " " +
                              e.op + " " + e.value.dump() + ": ";
    if (!found) {
        // A missing path satisfies "lacks" but fails every other operator, even "!=".
        if (e.op == "lacks") return "";
        return where + "path not found";
    }
    const json& v = *found;
    bool ok = false;
    // Matches lets extra fields pass, so the sizes are compared too: {"a":1,"b":2} is not ==
    // {"a":1}. This covers the outermost object only. Further down, "len" counts bytes for a
    // string, and operands of the wrong type leave ok false.
    if (e.op == "==") ok = Matches(v, e.value) && (!e.value.is_object() || v.size() == e.value.size());
    else if (e.op == "!=") ok = !Matches(v, e.value);
    else if (e.op == "has") ok = Holds(v, e.value);
    else if (e.op == "lacks") ok = !Holds(v, e.value);
    else if (e.op == "len") ok = e.value.is_number() && (v.is_array() || v.is_object() || v.is_string()) &&
                                 (v.is_string() ? v.get<std::string>().size() : v.size()) ==
                                     e.value.get<size_t>();
    else if (e.op == ">=") ok = v.is_number() && e.value.is_number() && v.get<double>() >= e.value.get<double>();
    else if (e.op == "<=") ok = v.is_number() && e.value.is_number() && v.get<double>() <= e.value.get<double>();
    else if (e.op == "like") ok = v.is_string() && e.value.is_string() &&
                                  Like(v.get<std::string>(), e.value.get<std::string>());
    if (ok) return "";
    std::string shown = v.dump();
    // Long values are cut to 600 bytes, except for "like", where the mismatch may lie anywhere in
    // the text.
    if (shown.size() > 600 && e.op != "like") shown = shown.substr(0, 600) + "...";
    return where + "found " + shown;
}
