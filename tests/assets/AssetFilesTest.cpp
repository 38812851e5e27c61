// The shipped assets as the game looks them up: every piece, board, theme
// picture, result picture and icon in its folder with the size the views
// expect, one clean 16-bit clip for every sound type at a common loudness,
// and the language files with every key the code asks for in each language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "../common/ReadFile.h"

namespace {

// Checks the asset files from their raw bytes and text, without an image or sound library.
// ReadPngHeader and ReadWav decode just the fields the tests compare and report a file they cannot
// read through an ok flag, which the tests assert before using the rest. The language tests parse
// the JSON files and hold them against two lists of keys: the table kCodeKeys, which also gives
// the placeholders, and the literal names that KeysUsedInSources collects from the source tree.
// The tests share only constants, so they can run in any order.
const std::string kAssets = CHESS_ASSETS_DIR;

std::string ReadFile(const std::string& relative) { return testfiles::ReadFile(kAssets + "/" + relative); }

// Does no bounds check, so the caller must make sure that four bytes exist at the offset. The
// casts through uint8_t matter where char is signed: a byte of 0x80 or more would otherwise be
// sign-extended and set all the higher bits. The bytes 00 00 02 D0 give 2 * 256 + 208 = 720.
std::uint32_t BigEndian32(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// The figures mean something only when ok is true; otherwise they stay zero.
struct PngHeader {
    bool ok = false;
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
};

PngHeader ReadPngHeader(const std::string& relative) {
    const std::string b = ReadFile(relative);
    PngHeader h;
    // 33 bytes are the 8-byte signature plus a whole IHDR chunk: length 4, type 4, data 13,
    // checksum 4. PNG requires IHDR to come first, so its data starts at byte 16 and the fixed
    // offsets below hold.
    if (b.size() < 33 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return h;
    h.ok = true;
    h.width = BigEndian32(b, 16);
    h.height = BigEndian32(b, 20);
    h.bitDepth = std::uint8_t(b[24]);
    h.colourType = std::uint8_t(b[25]);
    return h;
}

TEST(AssetImages, FortyEightPieceImagesWithTransparencyInTheirBoxes) {
    for (int theme = 1; theme <= 4; ++theme) {
        for (const char* colour : {"w", "b"}) {
            // A std::string and not a bare literal, whose array would also yield its closing null
            // character as a seventh kind.
            for (const char kind : std::string("PNBRQK")) {
                const std::string name = std::to_string(theme) + "_" + colour + kind + "@2x";
                const PngHeader h = ReadPngHeader("Textures/Game/" + name + ".png");
                ASSERT_TRUE(h.ok) << name;
                // In PNG, colour type 6 is RGB with alpha.
                EXPECT_EQ(h.colourType, 6) << name << " needs an alpha channel";
                EXPECT_EQ(h.bitDepth, 8) << name;
                EXPECT_EQ(h.width, 180u) << name;
                // the three-dimensional pieces stand in tall 1 : 2 boxes
                EXPECT_EQ(h.height, theme == 4 ? 360u : 180u) << name;
            }
        }
    }
}

TEST(AssetImages, BoardsThemePicturesResultsSplashAndIcons) {
    struct Expect {
        std::string path;
        std::uint32_t width, height;
    };
    std::vector<Expect> all;
    for (int t = 1; t <= 4; ++t) {
        all.push_back({"Textures/Game/ChessBoards/Board" + std::to_string(t) + ".png", 720, 720});
        all.push_back({"Textures/Setting/Theme" + std::to_string(t) + ".png", 240, 240});
    }
    for (const char* r : {"ResultWin", "ResultDraw", "ResultLoss", "ResultTimeOut"})
        all.push_back({std::string("Textures/UI/") + r + ".png", 256, 256});
    all.push_back({"Textures/Splash/SplashBackground.png", 720, 1280});
    all.push_back({"Textures/Splash/Logo.png", 560, 300});
    for (const char* icon :
         {"IconHint", "IconUndo", "IconHistory", "IconTheme", "IconSettings", "IconMenu", "IconLock", "IconCheck",
          "IconSoundOn", "IconSoundOff", "IconBack", "IconClose", "IconStatistics", "IconRules", "IconPrivacy",
          "IconSupport", "IconClipboard", "IconCopy", "IconPlay", "IconResume", "IconOnePlayer", "IconTwoPlayers",
          "IconComputer", "IconPuzzle", "IconClock", "IconFlip", "IconStar", "IconHome", "IconRetry",
          "IconChevronDown", "IconLoading", "TurnGlow"})
        all.push_back({std::string("Textures/UI/") + icon + ".png", 96, 96});
    for (const char* mark : {"MarkMove", "MarkCapture", "MarkCheck"})
        all.push_back({std::string("Textures/UI/") + mark + ".png", 90, 90});
    for (const Expect& e : all) {
        const PngHeader h = ReadPngHeader(e.path);
        // An unreadable file ends the test here, while wrong sizes are only noted, so one run can
        // list several of them.
        ASSERT_TRUE(h.ok) << e.path;
        EXPECT_EQ(h.width, e.width) << e.path;
        EXPECT_EQ(h.height, e.height) << e.path;
    }
}

// ------------------------------------------------------------------ sounds
struct Clip {
    // Set only once a data chunk has been read after a PCM fmt chunk.
    bool ok = false;
    int channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

// Walks the RIFF chunks from byte 12 and skips those it does not know, so extra chunks before the
// samples do no harm. The 44 bytes asked for are the smallest usual header: 12 for RIFF and WAVE,
// 24 for fmt and 8 for the head of data.
Clip ReadWav(const std::string& relative) {
    const std::string b = ReadFile(relative);
    Clip c;
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return c;
    // Neither reader checks bounds; the size test above and the loop conditions below have to
    // cover them.
    auto le16 = [&](std::size_t at) { return int(std::uint8_t(b[at])) | (int(std::uint8_t(b[at + 1])) << 8); };
    auto le32 = [&](std::size_t at) { return std::uint32_t(le16(at)) | (std::uint32_t(le16(at + 2)) << 16); };
    std::size_t at = 12;
    bool format = false;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const std::uint32_t size = le32(at + 4);
        if (id == "fmt ") {
            if (le16(at + 8) != 1) return c;  // PCM only
            c.channels = le16(at + 10);
            c.rate = int(le32(at + 12));
            c.bits = le16(at + 22);
            format = true;
        } else if (id == "data" && format) {
            // The first condition drops an odd last byte, the second stops at the end of a file
            // shorter than its chunk claims. Samples are read as 16-bit whatever c.bits says, so
            // the test has to check the bit depth as well.
            for (std::size_t i = 0; i + 1 < size && at + 8 + i + 1 < b.size(); i += 2)
                c.samples.push_back(std::int16_t(le16(at + 8 + i)));
            c.ok = true;
            return c;
        }
        // Chunks start at even offsets, and the padding byte is not counted in the size: a chunk
        // of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return c;
}

// Loudness as the RMS of the loudest 50 ms, in decibels below full scale.
double LoudestWindowDb(const Clip& c) {
    // A twentieth of a second: 2205 samples at 44100 Hz.
    const std::size_t window = std::size_t(c.rate) / 20;
    double best = 0, sum = 0;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const double v = c.samples[i] / 32768.0;
        sum += v * v;
        // From here on, the sample that leaves the window is taken out, so sum covers the last
        // window samples without adding them all up again.
        if (i >= window) {
            const double old = c.samples[i - window] / 32768.0;
            sum -= old * old;
        }
        // Counts full windows only; at 44100 Hz the first is complete at i = 2204.
        if (i + 1 >= window) best = std::max(best, sum / double(window));
    }
    // A clip shorter than the window is averaged over its own length; the lower limit of 1 avoids
    // dividing by zero for an empty one.
    if (c.samples.size() < window) best = sum / double(std::max<std::size_t>(c.samples.size(), 1));
    // best is a mean square, so 10 * log10 gives the same as 20 * log10 of the RMS: 0.25 gives
    // about -6 dB. The floor turns silence into -120 dB instead of minus infinity.
    return 10.0 * std::log10(std::max(best, 1e-12));
}

TEST(AssetSounds, EverySoundTypeHasAShortCleanClipOfCommonLoudness) {
    const std::vector<std::string> types = {"MovePromote", "MoveCapture", "MoveError", "Move", "Undo",
                                            "Check",       "Win",         "Lose",      "Draw", "TimeOut"};
    std::map<std::string, double> loudness;
    for (const std::string& t : types) {
        const Clip c = ReadWav("Sounds/" + t + ".wav");
        ASSERT_TRUE(c.ok) << t;
        EXPECT_EQ(c.bits, 16) << t;
        EXPECT_EQ(c.channels, 1) << t;
        EXPECT_EQ(c.rate, 44100) << t;
        // Samples divided by rate is the length only for one channel, which is checked above.
        const double seconds = double(c.samples.size()) / c.rate;
        EXPECT_GT(seconds, 0.05) << t;
        EXPECT_LT(seconds, 2.0) << t;
        int peak = 0;
        for (std::int16_t s : c.samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 32000) << t << " clips";
        // A clip that stops far from zero jumps to silence, and that jump is heard as a click; 300
        // is about 1% of full scale.
        EXPECT_LT(std::abs(int(c.samples.back())), 300) << t << " ends with a click";
        loudness[t] = LoudestWindowDb(c);
    }
    // Compares by loudness, since the map itself is ordered by name. The map cannot be empty here,
    // as the assertion above ends the test at the first unreadable clip.
    const auto [low, high] = std::minmax_element(loudness.begin(), loudness.end(),
                                                 [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_LT(high->second - low->second, 3.0) << high->first << " is much louder than " << low->first;
}

// --------------------------------------------------------------- languages
// Every key the code looks up in the "UI" file, with its placeholders.
const std::map<std::string, std::set<std::string>> kCodeKeys = {
    {"UI.OK", {}},
    {"UI.Retry", {}},
    {"Play.Player", {}},
    {"Play.COM", {}},
    {"Play.Challenge", {}},
    {"Play.Level", {}},
    {"Play.Win", {}},
    {"Play.Difficulty", {}},
    {"Challenge.OneMoveDown", {}},
    {"Challenge.TwoMoveDown", {}},
    {"GameEnd.Checkmate", {}},
    {"GameEnd.YouWins", {}},
    {"GameEnd.COMWins", {}},
    {"GameEnd.Player1Wins", {}},
    {"GameEnd.Player2Wins", {}},
    {"GameEnd.TimeOut", {}},
    {"GameEnd.Draw", {}},
    {"GameEnd.Stalemate", {}},
    {"GameEnd.InsufficientMaterial", {}},
    {"GameEnd.Threefold", {}},
    {"GameEnd.FiftyMove", {}},
    {"GameEnd.ChallengeComplete", {}},
    {"GameEnd.ChallengeDesc", {"{0}", "{1}"}},
    {"GameEnd.ChallengeFail", {}},
    {"GameEnd.ChallengeFailDesc", {}},
    {"Rules.Title", {}},
    {"Rules.Text", {}},
};

std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> out;
    // Only digits between braces count: "{0} of {1}" gives both, while "{}", "{name}" and an
    // unclosed "{1" give nothing. The search resumes one character on, so "{{0}" still yields
    // "{0}". Being a set, the result ignores order and repeats.
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        std::size_t end = open + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end > open + 1 && end < text.size() && text[end] == '}') out.insert(text.substr(open, end - open + 1));
    }
    return out;
}

TEST(AssetLanguages, ConfigurationNamesTheThreeLanguageFolders) {
    const auto config = nlohmann::ordered_json::parse(ReadFile("LocalizationConfig.json"));
    ASSERT_TRUE(config.is_object());
    ASSERT_TRUE(config.contains("Default"));
    EXPECT_EQ(config["Default"], "English");
    // As a set, it takes a language named by both Default and another member once.
    std::set<std::string> names;
    for (const auto& [member, value] : config.items()) names.insert(value.get<std::string>());
    EXPECT_EQ(names, (std::set<std::string>{"English", "Chinese", "Traditional"}));
}

TEST(AssetLanguages, EveryLanguageHasEveryKeyOnceWithItsPlaceholders) {
    std::map<std::string, std::set<std::string>> keysByLanguage;
    for (const std::string lang : {"English", "Chinese", "Traditional"}) {
        // The raw text is kept because the parsed object holds a repeated key only once, so a
        // duplicate can be seen only here.
        const std::string raw = ReadFile("Localization/" + lang + "/UI.json");
        ASSERT_FALSE(raw.empty()) << lang;
        const auto ui = nlohmann::ordered_json::parse(raw);
        ASSERT_TRUE(ui.is_object()) << lang;
        for (const auto& [key, value] : ui.items()) {
            ASSERT_TRUE(value.is_string()) << lang << " " << key;
            EXPECT_FALSE(value.get<std::string>().empty()) << lang << " " << key;
            // a key written twice would stop the language service from loading
            const std::string quoted = "\"" + key + "\":";
            // The colon must follow the closing quote directly; a blank between them would give a
            // count of 0 and fail the test.
            std::size_t count = 0;
            for (std::size_t at = raw.find(quoted); at != std::string::npos; at = raw.find(quoted, at + 1)) ++count;
            EXPECT_EQ(count, 1u) << lang << " " << key;
            keysByLanguage[lang].insert(key);
        }
        for (const auto& [key, placeholders] : kCodeKeys) {
            // Must come before the lookup below: operator[] on a const JSON object may not be
            // given a key it lacks.
            ASSERT_TRUE(ui.contains(key)) << lang << " lacks " << key;
            // The sets must be equal, so an extra placeholder fails just as a missing one does.
            EXPECT_EQ(Placeholders(ui[key].get<std::string>()), placeholders) << lang << " " << key;
        }
    }
    // Equality works both ways: a key that only a translation has fails too.
    EXPECT_EQ(keysByLanguage["Chinese"], keysByLanguage["English"]);
    EXPECT_EQ(keysByLanguage["Traditional"], keysByLanguage["English"]);
}

// Keys the sources look up in the "UI" file by a literal name.
std::set<std::string> KeysUsedInSources() {
    std::set<std::string> keys;
    const std::string marker = "\"UI\",";
    const std::filesystem::path src = std::filesystem::path(CHESS_SOURCE_DIR) / "src";
    // Without a source tree the set stays empty, and the test that uses it has no keys to look up.
    if (!std::filesystem::exists(src)) return keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = text.str();
        // "UI", then blanks, then the key as a literal
        for (std::size_t at = code.find(marker); at != std::string::npos; at = code.find(marker, at + 1)) {
            std::size_t p = at + marker.size();
            while (p < code.size() && std::isspace(static_cast<unsigned char>(code[p]))) ++p;
            // A key passed in a variable is skipped; only a literal right after the marker is
            // taken, so "UI", "Play.Win" gives Play.Win.
            if (p >= code.size() || code[p] != '"') continue;
            const std::size_t close = code.find('"', p + 1);
            if (close == std::string::npos) continue;
            const std::string key = code.substr(p + 1, close - p - 1);
            // Literals with other characters, such as blanks or backslashes, are not taken for
            // keys.
            if (!key.empty() && key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.") ==
                                    std::string::npos)
                keys.insert(key);
        }
    }
    return keys;
}

TEST(AssetLanguages, EveryKeyTheSourcesLookUpExistsInEachLanguage) {
    const std::set<std::string> used = KeysUsedInSources();
    for (const std::string lang : {"English", "Chinese", "Traditional"}) {
        const auto ui = nlohmann::ordered_json::parse(ReadFile("Localization/" + lang + "/UI.json"));
        // Expects rather than asserts, so one run names all the missing keys.
        for (const std::string& key : used) EXPECT_TRUE(ui.contains(key)) << lang << " lacks " << key;
    }
}

TEST(AssetLanguages, RulesCoverEveryRuleTheGameApplies) {
    const auto en = nlohmann::ordered_json::parse(ReadFile("Localization/English/UI.json"));
    const std::string rules = en["Rules.Text"];
    // The search is case-sensitive, so the English text must spell the topics just like this, with
    // "En passant" capitalised.
    for (const char* topic : {"king", "queen", "rook", "bishop", "knight", "pawn", "Castling", "En passant",
                              "Promotion", "Check", "Checkmate", "Stalemate", "threefold", "fifty-move",
                              "too few pieces"})
        EXPECT_NE(rules.find(topic), std::string::npos) << topic;
    // The English words cannot be looked for in the translations, so their number of paragraphs is
    // compared instead.
    for (const char* lang : {"Chinese", "Traditional"}) {
        const auto ui = nlohmann::ordered_json::parse(ReadFile(std::string("Localization/") + lang + "/UI.json"));
        const std::string text = ui["Rules.Text"];
        // the same sections, one paragraph each
        auto paragraphs = [](const std::string& s) {
            // Starts at 1 because text without a blank line is one paragraph; two breaks make
            // three. Stepping over both newlines keeps a run of three from counting twice.
            std::size_t n = 1;
            for (std::size_t at = s.find("\n\n"); at != std::string::npos; at = s.find("\n\n", at + 2)) ++n;
            return n;
        };
        EXPECT_EQ(paragraphs(text), paragraphs(rules)) << lang;
    }
}

}  // namespace
