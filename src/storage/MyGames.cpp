/*
 * Keeps the list of finished games as one JSON text in the key-value store. Add and the two
 * removals read the whole list, alter that copy and pass it to Store, which replaces the entry
 * and, when asked, saves the store. On the way in a game is checked field by field, so a damaged
 * one costs only itself; once left out, it is also gone from the entry after the next change that
 * is stored.
 */
#include "storage/MyGames.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace {

using nlohmann::json;

// The order must follow MyGame::Opponent: Write uses the enum value as index here, and ReadGame
// casts the index back to the enum.
constexpr const char* kOpponents[] = {"computer", "two", "puzzle"};
constexpr const char* kResults[] = {"1-0", "0-1", "1/2-1/2", "*"};

// "e2e4", "e7e8q": two squares and a promotion letter.
bool CoordinateMove(const std::string& w) {
    auto file = [](char c) { return c >= 'a' && c <= 'h'; };
    auto rank = [](char c) { return c >= '1' && c <= '8'; };
    // The length is tested first so that the indexing below stays in range. Only the form is
    // checked, not the rules of chess: "e2e2" passes.
    if (w.size() != 4 && w.size() != 5) return false;
    if (!file(w[0]) || !rank(w[1]) || !file(w[2]) || !rank(w[3])) return false;
    return w.size() == 4 || std::string_view("nbrq").find(w[4]) != std::string_view::npos;
}

std::string Join(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

// The pointer leads into o, so it holds only while o lives unchanged.
const json* Field(const json& o, const char* name) {
    auto it = o.find(name);
    return it == o.end() ? nullptr : &*it;
}

// A field that is there but does not read takes its initial value, with a log line.
template <typename T, typename Check>
void ReadField(const json& o, const char* name, T& out, Check ok) {
    const json* f = Field(o, name);
    if (!f) return;
    try {
        // get throws when the JSON type does not fit T. That and a refused value both end at the
        // warning below with out untouched, while an absent field returned silently above.
        T v = f->get<T>();
        if (ok(v)) {
            out = std::move(v);
            return;
        }
    } catch (const json::exception&) {
    }
    eng::Log::Warning(std::string("my games: the field ") + name + " does not read; its initial value is kept");
}

// The game's identity (start and moves) must read, or the game is left out.
bool ReadGame(const json& g, MyGame& out) {
    if (!g.is_object()) return false;
    const json* start = Field(g, "start");
    const json* moves = Field(g, "moves");
    if (!start || !start->is_string() || start->get_ref<const std::string&>().empty()) return false;
    if (!moves || !moves->is_string()) return false;
    out.startFen = start->get<std::string>();
    std::istringstream in(moves->get<std::string>());
    // Words are split at white space. One bad word rejects the whole game, since the moves after
    // it would no longer follow from the position; an empty text is a valid game without moves.
    for (std::string w; in >> w;) {
        if (!CoordinateMove(w)) return false;
        out.moves.push_back(w);
    }
    auto any = [](const auto&) { return true; };
    ReadField(g, "when", out.when, [](std::int64_t v) { return v >= 0; });
    // Starts empty, so a missing or refused name matches no entry in the loop below and
    // out.opponent keeps its initial value.
    std::string opponent;
    ReadField(g, "opponent", opponent, [](const std::string& v) {
        return std::find(std::begin(kOpponents), std::end(kOpponents), v) != std::end(kOpponents);
    });
    for (int i = 0; i < 3; ++i)
        if (opponent == kOpponents[i]) out.opponent = static_cast<MyGame::Opponent>(i);
    ReadField(g, "level", out.level, [](int v) { return v >= 0 && v <= 1000; });
    ReadField(g, "white", out.playerWhite, any);
    ReadField(g, "result", out.result, [](const std::string& v) {
        return std::find(std::begin(kResults), std::end(kResults), v) != std::end(kResults);
    });
    ReadField(g, "end", out.end, [](const std::string& v) {
        // The unsigned char matters: isalpha is undefined for negative char values. An empty text
        // passes, as all_of holds for no elements.
        return v.size() < 32 && std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isalpha(c); });
    });
    ReadField(g, "clock", out.clockSeconds, [](int v) { return v >= 0 && v <= 24 * 3600; });
    ReadField(g, "increment", out.increment, [](int v) { return v >= 0 && v <= 3600; });
    return true;
}

}  // namespace

std::optional<int> MyGame::PlayerScore() const {
    if (result == "1/2-1/2") return 0;
    // The text is from white's side, so it is turned round for a black player: "1-0" with
    // playerWhite false gives -1.
    if (result == "1-0") return playerWhite ? 1 : -1;
    if (result == "0-1") return playerWhite ? -1 : 1;
    return std::nullopt;
}

std::string MyGames::Write(const std::vector<MyGame>& games) {
    // Made an array explicitly: a default json is null, and with no games Read would then find no
    // list and log an error.
    json list = json::array();
    for (const MyGame& g : games)
        list.push_back({{"when", g.when},
                        {"opponent", kOpponents[static_cast<int>(g.opponent)]},
                        {"level", g.level},
                        {"white", g.playerWhite},
                        {"result", g.result},
                        {"end", g.end},
                        {"clock", g.clockSeconds},
                        {"increment", g.increment},
                        {"start", g.startFen},
                        {"moves", Join(g.moves)}});
    return json{{"version", 1}, {"games", list}}.dump();
}

std::vector<MyGame> MyGames::Read(const std::string& text) {
    std::vector<MyGame> games;
    if (text.empty()) return games;
    // The false turns off exceptions; a text that does not parse comes back as a discarded value,
    // tested next.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        eng::Log::Error("my games: the record is not readable; the list starts anew");
        return games;
    }
    const json* list = Field(doc, "games");
    if (!list || !list->is_array()) {
        eng::Log::Error("my games: the record holds no list of games; the list starts anew");
        return games;
    }
    for (const json& g : *list) {
        MyGame game;
        if (ReadGame(g, game)) games.push_back(std::move(game));
        else eng::Log::Warning("my games: a game's record does not read; left out");
        // Only games that read count towards the limit. As the newest come first, stopping here
        // drops the oldest.
        if (games.size() == kMaxGames) break;
    }
    return games;
}

std::vector<MyGame> MyGames::List() const { return Read(store_->GetString(kKey)); }

bool MyGames::Store(const std::vector<MyGame>& games, bool save) {
    // The entry changes in the store even when save is false; writing the store out is then left
    // to the caller.
    store_->SetString(kKey, Write(games));
    if (!save) return true;
    if (!store_->Save()) {
        eng::Log::Error("my games: the store could not be written: " + store_->LastError());
        return false;
    }
    return true;
}

bool MyGames::Add(const MyGame& game, bool save) {
    std::vector<MyGame> games = List();
    games.insert(games.begin(), game);
    // With 100 games kept, the insertion makes 101 and the cut takes the last, which is the
    // oldest.
    if (games.size() > kMaxGames) games.resize(kMaxGames);
    return Store(games, save);
}

bool MyGames::Remove(const MyGame& game, bool save) {
    std::vector<MyGame> games = List();
    // Equality compares every field, so of two identical records only the newer goes. Without a
    // match nothing is written.
    auto it = std::find(games.begin(), games.end(), game);
    if (it == games.end()) return false;
    games.erase(it);
    return Store(games, save);
}

bool MyGames::RemoveAt(std::size_t index) {
    std::vector<MyGame> games = List();
    // The index counts the games that read, as List() gives them, so it fits only while the list
    // has not changed since the caller fetched it.
    if (index >= games.size()) return false;
    games.erase(games.begin() + static_cast<std::ptrdiff_t>(index));
    return Store(games, true);
}

// The entry is kept with an empty list, not removed.
bool MyGames::Clear() { return Store({}, true); }
