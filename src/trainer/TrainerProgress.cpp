/*
 * Turns the trainer's record into XML text and back, moves it in and out of the key-value store,
 * and keeps its lists of seen puzzles and moved ratings. Reading goes element by element: the
 * small parsers throw FieldError on a bad value, and FromXml() catches it there, so one damaged
 * element does not cost the others. Read() and Save() wrap this for the store, and a text with
 * unread parts is set aside before a later Save() can replace it. Lists are written oldest first,
 * and trimming drops entries from the front.
 */
#include "trainer/TrainerProgress.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include <pugixml.hpp>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "storage/StoredText.h"
#include "trainer/TrainerPuzzle.h"

namespace {

// A type of its own, so that FromXml() catches refused values only and lets other exceptions, such
// as a failed allocation, pass through.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Trim(std::string_view t) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    return std::string(t);
}

// Splits at whitespace of any length; an empty or blank text gives an empty list, so an empty Seen
// or Graph element reads as an empty list.
std::vector<std::string> Words(std::string_view t) {
    std::vector<std::string> out;
    std::istringstream in{std::string(t)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Quotes at most 40 bytes of the text, which keeps the log line short when a long field is
// refused. As it never returns, Bool() needs no return after calling it.
[[noreturn]] void Bad(const std::string& text, const char* what) {
    throw FieldError("'" + text.substr(0, 40) + "' is " + what);
}

long long Int(const std::string& raw, long long low, long long high) {
    const std::string t = Trim(raw);
    long long v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be used up: "12x" stops at the x and is refused. A number too large for
    // long long also ends here, not at the range check.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) Bad(t, "not a whole number");
    if (v < low || v > high) Bad(t, "out of range");
    return v;
}

double Real(const std::string& raw, double low, double high) {
    const std::string t = Trim(raw);
    // strtod, not from_chars: the browser build's library has no floating
    // from_chars. A leading space, which strtod would skip, is refused.
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const double v = t.empty() || std::isspace(static_cast<unsigned char>(t[0])) ? 0 : std::strtod(t.c_str(), &end);
    // When strtod was not called, end is still null and differs from the end of the text, so that
    // case is refused here too. The isfinite test catches "inf" and "nan", which strtod accepts.
    if (t.empty() || end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) Bad(t, "not a number");
    if (v < low || v > high) Bad(t, "out of range");
    return v;
}

bool Bool(const std::string& raw) {
    const std::string t = Trim(raw);
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    Bad(t, "not true or false");
}

// Ids stand between spaces in the record, so one that held a space could not be read back as a
// single word.
std::string Id(const std::string& raw) {
    const std::string t = Trim(raw);
    if (t.empty() || t.size() > 16 || t.find_first_of(" \t,") != std::string::npos) Bad(t, "not a puzzle id");
    return t;
}

std::string Real(double v) {
    // The shortest text that reads back as the same number (what to_chars
    // gives, which the browser build's library lacks for floating numbers).
    char buf[64];
    // Tries more digits until the text reads back equal; 17 are enough for any finite double. For
    // 1500, one digit gives "2e+03", which is another number, and two give "1.5e+03", which is
    // kept.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

// The same bounds as for the player's three fields in FromXml().
GlickoRating Rating(const std::string& r, const std::string& d, const std::string& v) {
    return {Real(r, -2000, 6000), Real(d, 1, 500), Real(v, 0.0001, 1)};
}

void Put(pugi::xml_node root, const char* name, const std::string& value) {
    root.append_child(name).text().set(value.c_str());
}

}  // namespace

std::string TrainerProgress::ToXml() const {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child("TrainerData");
    Put(root, "Rating", Real(player.rating));
    Put(root, "Deviation", Real(player.deviation));
    Put(root, "Volatility", Real(player.volatility));
    Put(root, "Attempts", std::to_string(attempts));
    Put(root, "Solved", std::to_string(solved));
    Put(root, "Streak", std::to_string(streak));
    Put(root, "BestStreak", std::to_string(bestStreak));
    Put(root, "Theme", theme);
    Put(root, "Current", current);
    // Joins with single spaces and none at the ends, the form Words() takes apart again.
    auto joined = [](const auto& items, auto text) {
        std::string out;
        for (const auto& item : items) {
            if (!out.empty()) out += ' ';
            out += text(item);
        }
        return out;
    };
    Put(root, "Seen", joined(seen, [](const std::string& id) { return id; }));
    // Each attempt gets an element of its own, so a damaged one is lost alone, whereas Seen and
    // Graph stand or fall as a whole.
    for (const TrainerAttemptRecord& a : history)
        Put(root, "Attempt",
            a.id + " " + (a.solved ? "1" : "0") + " " + std::to_string(a.ratingAfter) + " " +
                std::to_string(a.puzzleRating));
    Put(root, "Graph", joined(graph, [](int r) { return std::to_string(r); }));
    for (const TrainerPuzzleRating& p : puzzles)
        Put(root, "Puzzle",
            p.id + " " + Real(p.rating.rating) + " " + Real(p.rating.deviation) + " " + Real(p.rating.volatility));
    Put(root, "DailyDate", dailyDate);
    Put(root, "DailySolved", dailySolved ? "true" : "false");
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

TrainerProgress TrainerProgress::FromXml(const std::string& xml, int* unreadFields, bool* whole) {
    TrainerProgress o;
    int errors = 0;
    if (whole) *whole = true;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    pugi::xml_node root = doc.document_element();
    if (!parsed || std::string_view(root.name()) != "TrainerData") {
        eng::Log::Error(std::string("TrainerData cannot be read (") +
                        (parsed ? "no TrainerData element" : parsed.description()) + "), starting afresh");
        if (whole) *whole = false;
        // Counted as one unread field, so that Read() keeps a copy of this text too.
        if (unreadFields) *unreadFields = 1;
        return o;
    }
    const auto& themes = TrainerThemes();
    for (pugi::xml_node c : root.children()) {
        if (c.type() != pugi::node_element) continue;
        const std::string name = c.name();
        const std::string text = c.text().get();
        // Values are converted before they are assigned, so a throw leaves the member as it was.
        try {
            if (name == "Rating") o.player.rating = Real(text, -2000, 6000);
            else if (name == "Deviation") o.player.deviation = Real(text, 1, 500);
            else if (name == "Volatility") o.player.volatility = Real(text, 0.0001, 1);
            else if (name == "Attempts") o.attempts = static_cast<int>(Int(text, 0, 2000000000));
            else if (name == "Solved") o.solved = static_cast<int>(Int(text, 0, 2000000000));
            else if (name == "Streak") o.streak = static_cast<int>(Int(text, 0, 2000000000));
            else if (name == "BestStreak") o.bestStreak = static_cast<int>(Int(text, 0, 2000000000));
            else if (name == "Theme") {
                const std::string t = Trim(text);
                // An empty theme is valid and means no filter; only a name missing from the list
                // is an error.
                if (!t.empty() && std::find(themes.begin(), themes.end(), t) == themes.end()) Bad(t, "not a theme");
                o.theme = t;
            } else if (name == "Current") {
                o.current = Trim(text).empty() ? std::string() : Id(text);
            } else if (name == "Seen") {
                // Collected in a local list first: one bad id throws before o.seen is touched.
                std::vector<std::string> ids;
                for (const std::string& w : Words(text)) ids.push_back(Id(w));
                // Keeps the newest SeenSize ids: of 405, the first 5 are dropped.
                if (ids.size() > SeenSize) ids.erase(ids.begin(), ids.end() - SeenSize);
                o.seen = std::move(ids);
            } else if (name == "Attempt") {
                const std::vector<std::string> w = Words(text);
                // The count is checked first because the words are then read by index.
                if (w.size() != 4) Bad(text, "not an attempt (id, result, rating, puzzle rating)");
                TrainerAttemptRecord a{Id(w[0]), Bool(w[1]), static_cast<int>(Int(w[2], -2000, 6000)),
                                       static_cast<int>(Int(w[3], -2000, 6000))};
                o.history.push_back(a);
                if (o.history.size() > HistorySize) o.history.erase(o.history.begin());
            } else if (name == "Graph") {
                std::vector<int> g;
                for (const std::string& w : Words(text)) g.push_back(static_cast<int>(Int(w, -2000, 6000)));
                if (g.size() > GraphSize) g.erase(g.begin(), g.end() - GraphSize);
                o.graph = std::move(g);
            } else if (name == "Puzzle") {
                const std::vector<std::string> w = Words(text);
                if (w.size() != 4) Bad(text, "not a puzzle rating (id, rating, deviation, volatility)");
                // When an id occurs twice, the later element replaces the earlier rating.
                o.SetPuzzleRating(Id(w[0]), Rating(w[1], w[2], w[3]));
            } else if (name == "DailyDate") {
                const std::string t = Trim(text);
                // Checks only the shape of YYYY-MM-DD: ten characters with dashes at indexes 4 and
                // 7.
                if (!t.empty() && (t.size() != 10 || t[4] != '-' || t[7] != '-')) Bad(t, "not a date");
                o.dailyDate = t;
            } else if (name == "DailySolved") {
                o.dailySolved = Bool(text);
            }
            // Unknown elements (from a later version) are passed over.
        } catch (const FieldError& e) {
            ++errors;
            eng::Log::Error("TrainerData " + name + " cannot be read (" + e.what() + "), using its initial value");
        }
    }
    if (unreadFields) *unreadFields = errors;
    return o;
}

TrainerProgress TrainerProgress::Read(eng::KeyValueStore& store) {
    // A missing entry is a normal first start; passing its empty text to FromXml() would log an
    // error and count as unreadable.
    if (!store.HasKey(Key)) return TrainerProgress();
    const std::string text = store.GetString(Key);
    int unread = 0;
    TrainerProgress record = FromXml(text, &unread);
    if (unread > 0) storage_detail::KeepUnreadableCopy(store, Key, text);
    return record;
}

bool TrainerProgress::Save(eng::KeyValueStore& store) const {
    store.SetString(Key, ToXml());
    // SetString() alone is not enough; the result reported is that of the store's own Save().
    if (store.Save()) return true;
    eng::Log::Error("TrainerData was not saved: " + store.LastError());
    return false;
}

// A start that is returned is not stored; a puzzle enters the list only through SetPuzzleRating().
GlickoRating TrainerProgress::PuzzleRating(const std::string& id, const GlickoRating& start) const {
    for (const TrainerPuzzleRating& p : puzzles)
        if (p.id == id) return p.rating;
    return start;
}

// Replaces an existing entry, so an id occurs once at most. The list has no size limit, unlike
// seen, history and graph.
void TrainerProgress::SetPuzzleRating(const std::string& id, const GlickoRating& r) {
    for (TrainerPuzzleRating& p : puzzles)
        if (p.id == id) {
            p.rating = r;
            return;
        }
    puzzles.push_back({id, r});
}

bool TrainerProgress::SeenLately(const std::string& id) const {
    return std::find(seen.begin(), seen.end(), id) != seen.end();
}

void TrainerProgress::MarkSeen(const std::string& id) {
    // Removing the id first moves a repeated puzzle to the newest place: marking a in "a b c"
    // gives "b c a". Without this, duplicates would use up room in the limited list.
    seen.erase(std::remove(seen.begin(), seen.end(), id), seen.end());
    seen.push_back(id);
    if (seen.size() > SeenSize) seen.erase(seen.begin(), seen.end() - SeenSize);
}
