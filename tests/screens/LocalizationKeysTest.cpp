// Every text the code asks for exists in each shipped language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <vector>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>
#include "../common/ReadFile.h"

namespace fs = std::filesystem;

namespace {

using testfiles::ReadFile;

// (file, key) pairs that the sources of a folder name: every string literal
// that is a key of the screens' file ("Home.", "Setup.", ...), of the UI
// file ("GameEnd.", "Challenge.", "Play.", "UI.", "Rules.") or of the game
// page's file ("Game."). Literals ending in '.' are prefixes completed in
// code and are listed by the test itself.
bool IsKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_'; }

std::set<std::pair<std::string, std::string>> KeysUsedIn(const fs::path& folder) {
    const std::vector<std::string> screens = {"Home.",    "Menu.",  "Setup.",   "Result.", "Puzzles.",
                                              "Settings.", "Support.", "Stats.", "Confirm.", "Themes.",
                                              "Alert.",   "Loading.", "More.",  "Clipboard.", "Common."};
    const std::vector<std::string> ui = {"GameEnd.", "Challenge.", "Play.", "UI.", "Rules."};
    const std::string game = "Game.";
    // The analysis, its play-on card and the licences have a file of their own.
    const std::vector<std::string> analysis = {"Analysis.", "PlayFrom.", "Licences."};
    std::set<std::pair<std::string, std::string>> keys;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        const std::string text = ReadFile(entry.path());
        // Every string literal made only of key characters.
        for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
            size_t close = open + 1;
            while (close < text.size() && IsKeyChar(text[close])) ++close;
            if (close >= text.size() || text[close] != '"') continue;
            const std::string literal = text.substr(open + 1, close - open - 1);
            open = close;
            if (literal.empty() || literal.back() == '.') continue;
            for (const auto& p : screens)
                if (literal.rfind(p, 0) == 0) keys.emplace("Screens", literal);
            for (const auto& p : ui)
                if (literal.rfind(p, 0) == 0) keys.emplace("UI", literal);
            if (literal.rfind(game, 0) == 0) keys.emplace("Game", literal);
            for (const auto& p : analysis)
                if (literal.rfind(p, 0) == 0) keys.emplace("Analysis", literal);
        }
    }
    return keys;
}

}  // namespace

TEST(LocalizationKeys, EveryKeyTheScreensAndTheGamePageUseIsInEveryLanguage) {
    const fs::path src = fs::path(CHESS_SOURCE_DIR) / "src";
    auto keys = KeysUsedIn(src / "screens");
    for (const char* folder : {"app", "game"})
        for (const auto& k : KeysUsedIn(src / folder)) keys.insert(k);
    // Keys the screens build from parts.
    keys.erase({"Screens", "Setup.Level"});
    for (int i = 1; i <= 5; ++i) keys.emplace("Screens", "Setup.Level" + std::to_string(i));
    keys.erase({"Screens", "Setup.Rating"});
    for (int i = 1; i <= 5; ++i) keys.emplace("Screens", "Setup.Rating" + std::to_string(i));
    keys.erase({"Screens", "Themes.Name"});
    for (int i = 1; i <= 4; ++i) keys.emplace("Screens", "Themes.Name" + std::to_string(i));
    for (const char* p : {"TooFewFields", "RankCount", "RankLength", "UnknownLetter", "WhiteNoKing", "BlackNoKing",
                          "WhiteManyKings", "BlackManyKings", "WhiteTooManyPieces", "BlackTooManyPieces",
                          "WhiteTooManyPawns", "BlackTooManyPawns", "PawnOnFirstRank", "PawnOnEighthRank",
                          "BadSideToMove", "BadCastlingField", "CastlingPiecesMissing", "BadEnPassantField",
                          "BadEnPassantSquare", "BadHalfMoveCounter", "BadFullMoveNumber", "SideNotToMoveInCheck"})
        keys.emplace("Screens", std::string("Clipboard.Problem.") + p);
    keys.erase({"Screens", "Clipboard.Pgn."});
    for (const char* p : {"Empty", "TooLong", "BadFen", "BadTag", "Unclosed", "Unreadable", "UnknownPiece", "Illegal",
                          "Ambiguous"})
        keys.emplace("Screens", std::string("Clipboard.Pgn.") + p);
    // The lookups the game end screen and statistics make.
    for (const char* k : {"GameEnd.Checkmate", "GameEnd.TimeOut", "GameEnd.YouWins", "GameEnd.COMWins",
                          "GameEnd.Player1Wins", "GameEnd.Player2Wins", "GameEnd.Draw", "GameEnd.Stalemate",
                          "GameEnd.InsufficientMaterial", "GameEnd.Threefold", "GameEnd.FiftyMove",
                          "GameEnd.ChallengeComplete", "GameEnd.ChallengeDesc", "GameEnd.ChallengeFail",
                          "GameEnd.ChallengeFailDesc", "Challenge.OneMoveDown", "Challenge.TwoMoveDown", "UI.OK",
                          "UI.Retry", "Play.Difficulty", "Rules.Title", "Rules.Text"})
        ASSERT_TRUE(keys.count({"UI", k})) << "the scan no longer sees " << k;
    for (const char* k : {"Game.Thinking", "Game.HintThinking", "Game.NoMoves", "Game.PgnCopied", "Game.Queen"})
        ASSERT_TRUE(keys.count({"Game", k})) << "the scan no longer sees " << k;
    ASSERT_GT(keys.size(), 60u);

    for (const char* lang : {"English", "Chinese", "Traditional"}) {
        for (const char* file : {"UI", "Screens", "Game", "Analysis"}) {
            const fs::path path = fs::path(CHESS_ASSETS_DIR) / "Localization" / lang / (std::string(file) + ".json");
            auto json = nlohmann::ordered_json::parse(ReadFile(path), nullptr, false);
            ASSERT_TRUE(json.is_object()) << path;
            for (const auto& [f, key] : keys) {
                if (f != file) continue;
                EXPECT_TRUE(json.contains(key)) << lang << "/" << file << ".json lacks " << key;
                if (json.contains(key)) {
                    EXPECT_FALSE(json[key].get<std::string>().empty()) << lang << " " << key;
                }
            }
        }
    }
}

TEST(LocalizationKeys, ScreenKeysDoNotShadowOtherFiles) {
    // A key in two files of a language would be looked up from the wrong one
    // by key alone and warned about at start-up.
    for (const char* lang : {"English", "Chinese", "Traditional"}) {
        // The set starts empty for each language, because the same key is meant to appear once in
        // each of the three.
        std::set<std::string> seen;
        for (const auto& entry : fs::directory_iterator(fs::path(CHESS_ASSETS_DIR) / "Localization" / lang)) {
            auto json = nlohmann::ordered_json::parse(ReadFile(entry.path()), nullptr, false);
            ASSERT_TRUE(json.is_object()) << entry.path();
            // insert reports false when an earlier file of this language already had the key. A
            // key repeated inside one file does not show here, since the parser merges it into one
            // member.
            for (const auto& item : json.items()) EXPECT_TRUE(seen.insert(item.key()).second) << lang << " " << item.key();
        }
    }
}
