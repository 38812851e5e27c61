/*
 * Turns GameData and PlayerData into XML text and back through a pugixml tree. Writing builds the
 * tree with the Put helpers and prints it once it is complete. Reading checks the root name, then
 * matches child elements by name, so a wrong document gives no object while a bad field costs only
 * that field. Field errors go into a thread-local counter, which Deserialize clears before a read
 * and hands out afterwards. Element names are literals in both writers and readers, so the two
 * sides must change together.
 */
#include "storage/SerializerManager.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "engine/FloatText.h"
#include "engine/Log.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"

namespace {

// A stored text that cannot be read; the message names what and where.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- values as text ---------------------------------------------------------

template <class Int>
std::string FormatInt(Int value) {
    // Even the longest 64-bit value, -9223372036854775808, takes 20 characters, so the buffer
    // cannot run out and ec needs no check.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
}

// The shortest text that reads back to exactly the same float.
std::string FormatFloat(float value) { return eng::FormatFloat(value); }

std::string_view TrimXmlSpace(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

[[noreturn]] void Bad(std::string_view element, std::string_view text, std::string_view what) {
    throw ReadError("the element " + std::string(element) + " holds '" + std::string(text.substr(0, 40)) + "', " +
                    std::string(what));
}

template <class Int>
Int ParseInt(std::string_view element, std::string_view raw) {
    std::string_view text = TrimXmlSpace(raw);
    std::string_view digits = text;
    // from_chars takes a minus sign but no plus, so one plus is removed by hand.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    Int value{};
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // An empty text and a lone '+' end here, and so does a number too large for Int, such as
    // 3000000000 read into 32 bits.
    if (digits.empty() || ec == std::errc::result_out_of_range) Bad(element, raw, "not a number in range");
    // The end test rejects trailing text such as '12a'. The last test rejects '+-5', which would
    // read as -5 once its plus is gone.
    if (ec != std::errc() || end != digits.data() + digits.size() || (digits.front() == '-' && text.front() == '+'))
        Bad(element, raw, "not a decimal number");
    return value;
}

bool ParseBool(std::string_view element, std::string_view raw) {
    std::string_view text = TrimXmlSpace(raw);
    // The comparison is case-sensitive, so 'True' is rejected. 1 and 0 are accepted although
    // PutBool writes only the words.
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    Bad(element, raw, "not true or false");
}

float ParseFloat(std::string_view element, std::string_view raw) {
    std::string_view text = TrimXmlSpace(raw);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    // Tells how much of the text the number took; anything left over, as in '1.5x', makes the
    // field unreadable.
    std::size_t used = 0;
    std::errc ec = eng::ParseFloat(text, &value, &used);
    if (text.empty() || ec != std::errc() || used != text.size() || !std::isfinite(value))
        Bad(element, raw, "not a finite number");
    return value;
}

// A character field is stored as the decimal number of its code.
char ParseChar(std::string_view element, std::string_view raw) {
    // Reading through int first means that a code like 300 is refused instead of being cut down by
    // the cast. 81 gives 'Q'.
    int code = ParseInt<int>(element, raw);
    if (code < 0 || code > std::numeric_limits<char>::max()) Bad(element, raw, "not a character code");
    return static_cast<char>(code);
}

// The view points into the document's own memory and is valid only while the xml_document lives,
// so the readers copy the texts they keep into std::string.
std::string_view TextOf(const pugi::xml_node& node) { return node.text().get(); }
bool Is(const pugi::xml_node& node, const char* name) { return std::string_view(node.name()) == name; }

// ---- writing ------------------------------------------------------------------

void Put(pugi::xml_node parent, const char* name, std::string_view value) {
    // The text goes to pugixml as a C string, which would end at the first NUL and lose the rest.
    // Throwing makes the whole record fail in WriteLogged instead.
    if (value.find('\0') != std::string_view::npos)
        throw WriteError(std::string("the text of ") + name + " holds a NUL character");
    pugi::xml_node node = parent.append_child(name);
    // An empty value leaves an element without content, which reads back as an empty text and so
    // stays distinct from a null one. The copy supplies the terminating NUL that a string_view
    // does not promise.
    if (!value.empty()) node.text().set(std::string(value).c_str());
}
void PutInt(pugi::xml_node parent, const char* name, std::int64_t value) { Put(parent, name, FormatInt(value)); }
void PutBool(pugi::xml_node parent, const char* name, bool value) { Put(parent, name, value ? "true" : "false"); }
void PutFloat(pugi::xml_node parent, const char* name, float value) { Put(parent, name, FormatFloat(value)); }
void PutChar(pugi::xml_node parent, const char* name, char value) {
    PutInt(parent, name, static_cast<unsigned char>(value));
}
void PutText(pugi::xml_node parent, const char* name, const std::optional<std::string>& value) {
    if (value) Put(parent, name, *value);  // a null text writes no element
}

pugi::xml_node NewDocument(pugi::xml_document& doc, const char* root) {
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    return doc.append_child(root);
}

std::string Text(const pugi::xml_document& doc) {
    std::ostringstream out;
    // format_no_declaration only turns off the declaration pugixml would add by itself; the one
    // appended by NewDocument is a node of the tree and is still printed.
    doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string text = out.str();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void WriteMove(pugi::xml_node parent, const Move& m) {
    pugi::xml_node node = parent.append_child("move");
    PutBool(node, "color", m.color);
    PutInt(node, "from", m.from);
    PutInt(node, "to", m.to);
    PutInt(node, "moveType", m.moveType);
    PutChar(node, "promotion", m.promotion);
    PutChar(node, "CapturePiece", m.CapturePiece);
    PutChar(node, "Piece", m.Piece);
}

void WriteHistoryMove(pugi::xml_node root, const HistoryMove& h) {
    pugi::xml_node node = root.append_child("MoveStackforRestore");
    WriteMove(node, h.move);
    pugi::xml_node kings = node.append_child("kings");
    // The entries carry no index: their order in the text is their position in Kings.
    for (std::int32_t k : h.Kings) PutInt(kings, "int", k);
    PutBool(node, "turn", h.Turn);
    PutBool(node, "wKingsideCastle", h.wKingsideCastle);
    PutBool(node, "wQueensideCastle", h.wQueensideCastle);
    PutBool(node, "bKingsideCastle", h.bKingsideCastle);
    PutBool(node, "bQueensideCastle", h.bQueensideCastle);
    PutInt(node, "EnPassant", h.EnPassant);
    PutInt(node, "HalfRound", h.HalfRound);
    PutInt(node, "Round", h.Round);
}

// ---- reading --------------------------------------------------------------------

pugi::xml_node OpenRoot(pugi::xml_document& doc, const std::string& xml, const char* root) {
    // Texts are read back exactly as written: white space alone is kept when
    // it is an element's whole text, and line ends are not rewritten.
    const unsigned flags = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size(), flags, pugi::encoding_utf8);
    if (!result)
        throw ReadError(std::string(result.description()) + " at offset " + FormatInt(result.offset));
    pugi::xml_node node = doc.document_element();
    // Unknown elements are skipped later on, so without this check a PlayerData text would pass as
    // a GameData record full of initial values.
    if (!Is(node, root)) throw ReadError("<" + std::string(node.name()) + "> was not expected, <" + root + "> was");
    return node;
}

// An absent child keeps Move's initial value, an unknown one is ignored, and of a repeated one the
// last counts. A bad value is not caught here: the ReadError passes through ReadHistoryMove and
// costs the whole undo record.
Move ReadMove(const pugi::xml_node& node) {
    Move m;
    for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element) continue;
        std::string_view name = c.name(), text = TextOf(c);
        if (name == "color") m.color = ParseBool(name, text);
        else if (name == "from") m.from = ParseInt<std::int32_t>(name, text);
        else if (name == "to") m.to = ParseInt<std::int32_t>(name, text);
        else if (name == "moveType") m.moveType = ParseInt<std::int32_t>(name, text);
        else if (name == "promotion") m.promotion = ParseChar(name, text);
        else if (name == "CapturePiece") m.CapturePiece = ParseChar(name, text);
        else if (name == "Piece") m.Piece = ParseChar(name, text);
    }
    return m;
}

HistoryMove ReadHistoryMove(const pugi::xml_node& node) {
    HistoryMove h;
    bool kingsSeen = false;
    for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element) continue;
        std::string_view name = c.name(), text = TextOf(c);
        if (name == "move") {
            h.move = ReadMove(c);
        } else if (name == "kings") {
            std::size_t n = 0;
            for (pugi::xml_node k : c.children("int")) {
                // Tested before the write, so a third entry cannot land beyond the array.
                if (n == h.Kings.size()) throw ReadError("kings holds more than two entries");
                h.Kings[n++] = ParseInt<std::int32_t>("int", TextOf(k));
            }
            if (n != h.Kings.size()) throw ReadError("kings holds fewer than two entries");
            kingsSeen = true;
        } else if (name == "turn") h.Turn = ParseBool(name, text);
        else if (name == "wKingsideCastle") h.wKingsideCastle = ParseBool(name, text);
        else if (name == "wQueensideCastle") h.wQueensideCastle = ParseBool(name, text);
        else if (name == "bKingsideCastle") h.bKingsideCastle = ParseBool(name, text);
        else if (name == "bQueensideCastle") h.bQueensideCastle = ParseBool(name, text);
        else if (name == "EnPassant") h.EnPassant = ParseInt<std::int32_t>(name, text);
        else if (name == "HalfRound") h.HalfRound = ParseInt<std::int32_t>(name, text);
        else if (name == "Round") h.Round = ParseInt<std::int32_t>(name, text);
    }
    // kings is the one element that must be present; anything else missing from an undo record
    // keeps its initial value.
    if (!kingsSeen) throw ReadError("a MoveStackforRestore without kings");
    return h;
}

// A setting outside its range cannot come from the game itself; it is read
// as its initial value so that nothing downstream indexes with it.
// How many fields of the record being read could not be read.
thread_local int fieldErrors = 0;

// Both bounds are included: with the limits 1 and 4, a Theme of 4 passes and 7 is replaced. The
// error goes into the same counter as parse failures, so Deserialize reports both together.
int InRange(const char* name, int value, int low, int high, int initial) {
    if (value >= low && value <= high) return value;
    ++fieldErrors;
    eng::Log::Error(std::string("GameData ") + name + " " + FormatInt(value) + " is out of range, using " +
                    FormatInt(initial));
    return initial;
}

// Reads one field with read; a field that cannot be read (not a value of its
// type, or a number beyond the type's range) keeps the initial value the
// record was made with, with an error line, and the other fields are read on.
template <class Read>
bool ReadField(const char* record, std::string_view name, Read&& read) {
    try {
        // The parser throws before the assignment inside read happens, which is why a failed field
        // is left untouched.
        read();
        return true;
    } catch (const ReadError& e) {
        // Only ReadError gets here; other exceptions, such as running out of memory, go on to
        // ReadLogged and end the whole read.
        ++fieldErrors;
        eng::Log::Error(std::string(record) + " " + std::string(name) + " cannot be read (" + e.what() +
                        "), using its initial value");
    }
    return false;
}

// A count of games or launches: a whole number from 0 to the int limit.
int ParseCount(std::string_view element, std::string_view raw) {
    const int value = ParseInt<int>(element, raw);
    if (value < 0) Bad(element, raw, "not a count");
    return value;
}

// Turns an exception that escapes the reader into an empty result. Errors of single fields already
// stop in ReadField, so what arrives here concerns the whole document, such as malformed XML or a
// wrong root name.
template <class T>
std::optional<T> ReadLogged(const std::string& xml, T (*read)(const std::string&)) {
    try {
        return read(xml);
    } catch (const std::exception& e) {
        // The reading itself failed, so there is no object to name.
        eng::Log::Error(std::string("Deserialize  found error There is an error in XML document: ") + e.what());
    }
    return std::nullopt;
}

// Gives an empty string when write throws, never a partial text. StoreRecordText builds on this:
// it takes an empty text as the sign to leave the stored entry alone.
template <class T>
std::string WriteLogged(const T& o, const char* className, std::string (*write)(const T&)) {
    try {
        return write(o);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Serialize ") + className + " found error " + e.what());
    }
    return "";
}

std::string WriteGameData(const GameData& o) {
    pugi::xml_document doc;
    pugi::xml_node root = NewDocument(doc, "GameData");
    PutInt(root, "Theme", o.Theme);
    PutBool(root, "SoundOpen", o.SoundOpen);
    PutBool(root, "MoveTips", o.MoveTips);
    PutInt(root, "PvPTimerSetting", o.PvPTimerSetting);
    PutInt(root, "PvETimerSetting", o.PvETimerSetting);
    PutInt(root, "PvEDifficultySetting", o.PvEDifficultySetting);
    PutBool(root, "PvEPlayerColorSetting", o.PvEPlayerColorSetting);
    PutInt(root, "PvPAddTimeSetting", o.PvPAddTimeSetting);
    PutInt(root, "PvEAddTimeSetting", o.PvEAddTimeSetting);
    PutBool(root, "IsOnePlayer", o.IsOnePlayer);
    PutFloat(root, "Timer1", o.Timer1);
    PutFloat(root, "Timer2", o.Timer2);
    PutBool(root, "CanRestore", o.CanRestore);
    PutBool(root, "IsFlip", o.IsFlip);
    // Each undo record is its own element directly under the root, with no list element around
    // them. Their order in the text is the order of the stack, which ReadGameData rebuilds with
    // push_back.
    for (const HistoryMove& h : o.MoveStackforRestore) WriteHistoryMove(root, h);
    PutText(root, "FenforRestore", o.FenforRestore);
    PutText(root, "CapturedPieceForRestore", o.CapturedPieceForRestore);
    PutBool(root, "CheckPromotion", o.CheckPromotion);
    PutInt(root, "HashRestore", o.HashRestore);
    PutText(root, "HashDictRestore", o.HashDictRestore);
    PutBool(root, "IsChallenge", o.IsChallenge);
    PutInt(root, "ChallengeID", o.ChallengeID);
    PutInt(root, "ChallengeMovecount", o.ChallengeMovecount);
    PutInt(root, "TimerSetting", o.TimerSetting());
    PutInt(root, "AddTimeSetting", o.AddTimeSetting());
    PutInt(root, "Difficulty", o.Difficulty());
    PutBool(root, "PlayerColor", o.PlayerColor());
    return Text(doc);
}

// Works in three passes: the elements are read one by one, a broken undo stack then cancels the
// saved game, and finally the settings are checked against their ranges.
GameData ReadGameData(const std::string& xml) {
    pugi::xml_document doc;
    pugi::xml_node root = OpenRoot(doc, xml, "GameData");
    GameData o;
    bool savedGameBroken = false;
    for (pugi::xml_node c : root.children()) {
        if (c.type() != pugi::node_element) continue;
        std::string_view name = c.name(), text = TextOf(c);
        // The lambdas delay the parsing until a name has matched, so it runs inside ReadField's
        // try block and an unknown element is never parsed.
        auto integer = [&] { return ParseInt<int>(name, text); };
        auto boolean = [&] { return ParseBool(name, text); };
        // False only when a ReadError was caught; an unknown name matches no branch, changes
        // nothing and counts as read.
        const bool read = ReadField("GameData", name, [&] {
        if (name == "Theme") o.Theme = integer();
        else if (name == "SoundOpen") o.SoundOpen = boolean();
        else if (name == "MoveTips") o.MoveTips = boolean();
        else if (name == "PvPTimerSetting") o.PvPTimerSetting = integer();
        else if (name == "PvETimerSetting") o.PvETimerSetting = integer();
        else if (name == "PvEDifficultySetting") o.PvEDifficultySetting = integer();
        else if (name == "PvEPlayerColorSetting") o.PvEPlayerColorSetting = boolean();
        else if (name == "PvPAddTimeSetting") o.PvPAddTimeSetting = integer();
        else if (name == "PvEAddTimeSetting") o.PvEAddTimeSetting = integer();
        else if (name == "IsOnePlayer") o.IsOnePlayer = boolean();
        else if (name == "Timer1") o.Timer1 = ParseFloat(name, text);
        else if (name == "Timer2") o.Timer2 = ParseFloat(name, text);
        else if (name == "CanRestore") o.CanRestore = boolean();
        else if (name == "IsFlip") o.IsFlip = boolean();
        else if (name == "MoveStackforRestore") o.MoveStackforRestore.push_back(ReadHistoryMove(c));
        else if (name == "FenforRestore") o.FenforRestore = std::string(text);
        else if (name == "CapturedPieceForRestore") o.CapturedPieceForRestore = std::string(text);
        else if (name == "CheckPromotion") o.CheckPromotion = boolean();
        else if (name == "HashRestore") o.HashRestore = ParseInt<std::int64_t>(name, text);
        else if (name == "HashDictRestore") o.HashDictRestore = std::string(text);
        else if (name == "IsChallenge") o.IsChallenge = boolean();
        else if (name == "ChallengeID") o.ChallengeID = integer();
        else if (name == "ChallengeMovecount") o.ChallengeMovecount = integer();
        else if (name == "TimerSetting") o.SetTimerSetting(integer());
        else if (name == "AddTimeSetting") o.SetAddTimeSetting(integer());
        else if (name == "Difficulty") o.SetDifficulty(integer());
        else if (name == "PlayerColor") o.SetPlayerColor(boolean());
        });
        // One undo record that cannot be read breaks the whole saved game.
        if (!read && name == "MoveStackforRestore") savedGameBroken = true;
    }
    // Good records around the bad one have been pushed already, and undoing across the gap would
    // not follow the game, so the whole stack goes. This waits until after the loop because a
    // later CanRestore element could otherwise set the flag to true again.
    if (savedGameBroken) {
        eng::Log::Error("GameData: the saved game cannot be resumed without all its moves");
        o.CanRestore = false;
        o.MoveStackforRestore.clear();
    }
    // A freshly made record supplies the fallback values. Checking after the loop looks at the
    // final value of each setting, so a repeated element is checked once.
    const GameData initial;
    o.Theme = InRange("Theme", o.Theme, 1, 4, initial.Theme);
    o.PvPTimerSetting = InRange("PvPTimerSetting", o.PvPTimerSetting, 1, 5, initial.PvPTimerSetting);
    o.PvETimerSetting = InRange("PvETimerSetting", o.PvETimerSetting, 1, 5, initial.PvETimerSetting);
    o.PvEDifficultySetting = InRange("PvEDifficultySetting", o.PvEDifficultySetting, 1, 5, initial.PvEDifficultySetting);
    o.PvPAddTimeSetting = InRange("PvPAddTimeSetting", o.PvPAddTimeSetting, 1, 5, initial.PvPAddTimeSetting);
    o.PvEAddTimeSetting = InRange("PvEAddTimeSetting", o.PvEAddTimeSetting, 1, 5, initial.PvEAddTimeSetting);
    o.ChallengeMovecount = InRange("ChallengeMovecount", o.ChallengeMovecount, 0, 2, initial.ChallengeMovecount);
    // The private settings are reached through the properties; their
    // getters answer the stored value while IsChallenge is false.
    const bool challenge = o.IsChallenge;
    // Without this the checks below could see a challenge's own value and store it over the
    // player's setting. The flag is part of the record, so it is put back afterwards.
    o.IsChallenge = false;
    o.SetTimerSetting(InRange("TimerSetting", o.TimerSetting(), 1, 5, initial.TimerSetting()));
    o.SetAddTimeSetting(InRange("AddTimeSetting", o.AddTimeSetting(), 1, 5, initial.AddTimeSetting()));
    o.SetDifficulty(InRange("Difficulty", o.Difficulty(), 1, 5, initial.Difficulty()));
    o.IsChallenge = challenge;
    // Besides 0, the valid numbers form two blocks with a gap between them, which a single InRange
    // call cannot express.
    const bool knownPuzzle = (o.ChallengeID >= 100 && o.ChallengeID <= 109) || (o.ChallengeID >= 200 && o.ChallengeID <= 209);
    // With the limits 0 and 0, InRange refuses each value that gets here, so it serves for the log
    // line, the count and the result 0. For example, 150 becomes 0 while 205 is kept.
    if (o.ChallengeID != 0 && !knownPuzzle) o.ChallengeID = InRange("ChallengeID", o.ChallengeID, 0, 0, 0);
    return o;
}

std::string WritePlayerData(const PlayerData& o) {
    pugi::xml_document doc;
    pugi::xml_node root = NewDocument(doc, "PlayerData");
    PutBool(root, "isFirstGame", o.isFirstGame);
    PutInt(root, "launchCount", o.launchCount);
    PutText(root, "ChallengeForRestore", o.ChallengeForRestore);
    // The arrays are flattened: each slot is a sibling element with the array's name, and its
    // index is given only by its order among them.
    for (int v : o.P1LvTotalGame) PutInt(root, "P1LvTotalGame", v);
    for (int v : o.P1LvGameWon) PutInt(root, "P1LvGameWon", v);
    for (int v : o.P1LvGameDrawn) PutInt(root, "P1LvGameDrawn", v);
    for (int v : o.P1LvWinStreak) PutInt(root, "P1LvWinStreak", v);
    PutInt(root, "Player2TotalGame", o.Player2TotalGame);
    PutInt(root, "ChallengeTotalGame", o.ChallengeTotalGame);
    Put(root, "userID", o.userID);
    PutBool(root, "IsRated", o.IsRated);
    return Text(doc);
}

PlayerData ReadPlayerData(const std::string& xml) {
    pugi::xml_document doc;
    pugi::xml_node root = OpenRoot(doc, xml, "PlayerData");
    PlayerData o;
    // Pairs an element name with the array it fills and the number of such elements met so far,
    // which serves as the next index.
    struct Array {
        const char* name;
        PlayerData::LevelCounts* values;
        std::size_t read = 0;
    };
    Array arrays[] = {{"P1LvTotalGame", &o.P1LvTotalGame},
                      {"P1LvGameWon", &o.P1LvGameWon},
                      {"P1LvGameDrawn", &o.P1LvGameDrawn},
                      {"P1LvWinStreak", &o.P1LvWinStreak}};
    for (pugi::xml_node c : root.children()) {
        if (c.type() != pugi::node_element) continue;
        std::string_view name = c.name(), text = TextOf(c);
        // The result is ignored because a failed field affects no other one here, unlike a lost
        // undo record in GameData.
        ReadField("PlayerData", name, [&] {
            if (name == "isFirstGame") o.isFirstGame = ParseBool(name, text);
            else if (name == "launchCount") o.launchCount = ParseCount(name, text);
            else if (name == "ChallengeForRestore") o.ChallengeForRestore = std::string(text);
            else if (name == "Player2TotalGame") o.Player2TotalGame = ParseCount(name, text);
            else if (name == "ChallengeTotalGame") o.ChallengeTotalGame = ParseCount(name, text);
            else if (name == "userID") o.userID = std::string(text);
            else if (name == "IsRated") o.IsRated = ParseBool(name, text);
            else {
                for (Array& a : arrays) {
                    if (name != a.name) continue;
                    // Each element is a field of its own: the one after the
                    // fifth is left out, a bad one keeps its place at 0.
                    if (a.read == a.values->size())
                        throw ReadError("there are more than five " + std::string(a.name) + " elements");
                    // The index moves on before the parse can throw. The texts 3, x, 5 therefore
                    // give 3, 0, 5; advancing afterwards would put the 5 in the second slot.
                    const std::size_t at = a.read++;
                    (*a.values)[at] = ParseCount(name, text);
                }
            }
        });
    }
    return o;
}

}  // namespace

std::string SerializerManager::Serialize(const GameData& o) { return WriteLogged(o, "GameData", WriteGameData); }
std::string SerializerManager::Serialize(const PlayerData& o) { return WriteLogged(o, "PlayerData", WritePlayerData); }

template <>
std::optional<GameData> SerializerManager::Deserialize<GameData>(const std::string& xml, int* unreadFields) {
    // The counter outlives a call, so without this reset the errors of an earlier read on the same
    // thread would be added in.
    fieldErrors = 0;
    auto read = ReadLogged(xml, ReadGameData);
    // Set even when no record is returned. Malformed XML or a wrong root leaves the count at 0, so
    // the empty optional, not the count, tells that nothing was read.
    if (unreadFields) *unreadFields = fieldErrors;
    return read;
}
template <>
std::optional<PlayerData> SerializerManager::Deserialize<PlayerData>(const std::string& xml, int* unreadFields) {
    fieldErrors = 0;
    auto read = ReadLogged(xml, ReadPlayerData);
    if (unreadFields) *unreadFields = fieldErrors;
    return read;
}
