/*
 * Writes each sample game as PGN, has chess.js under node parse it, and compares what comes back
 * with the replay it was written from. ReadBack passes the text through a temporary file and sorts
 * the script's printed lines into a Readback by their first word. The test needs node and the
 * installed chess.js package, so it looks for both before playing a game.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "notation/PgnWriter.h"
#include "../common/MissingTool.h"
#include "NotationTestUtil.h"

namespace {

const std::string kJsDir = CHESS_SOURCE_DIR "/tests/notation/js";

struct Readback {
    std::map<std::string, std::string> tags;
    std::vector<std::string> coords, san;
    std::string fen, error, raw;
};

// Runs the independent parser on the text and collects what it printed.
Readback ReadBack(const std::string& pgn, const std::string& name) {
    const std::string path = testing::TempDir() + "notation_" + name + ".pgn";
    {
        // The inner block closes the stream, so the text is flushed to disk before node opens the
        // file.
        std::ofstream out(path, std::ios::binary);
        out << pgn;
    }
    Readback r;
    const std::string command = "node '" + kJsDir + "/readback.js' '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        r.error = "popen failed";
        return r;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) r.raw += buffer;
    pclose(pipe);
    std::remove(path.c_str());

    std::istringstream lines(r.raw);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind, a;
        words >> kind >> a;
        std::string rest;
        std::getline(words, rest);
        // Reading a stops at the blank after it, so that blank leads rest. Only one is removed:
        // "move e2e4 e4" gives a = "e2e4" and rest = "e4".
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (kind == "tag") {
            r.tags[a] = rest;
        } else if (kind == "move") {
            r.coords.push_back(a);
            r.san.push_back(rest);
        } else if (kind == "fen") {
            // The first blank split the FEN after its board field, so the two parts are joined
            // again.
            r.fen = a + " " + rest;
        } else {
            // Any other line counts as an error, which catches node's own messages too, as the
            // command sends stderr into the pipe.
            r.error += line + "\n";
        }
    }
    return r;
}

TEST(ChessJsReadback, ParserReadsOurPgnBackToTheSameMoves) {
    if (std::system("node --version >/dev/null 2>&1") != 0)
        CHESS_MISSING_TOOL("node is not installed: the PGN read-back by chess.js is not checked");
    if (!std::filesystem::exists(kJsDir + "/node_modules/chess.js/package.json"))
        CHESS_MISSING_TOOL("chess.js is not installed (npm ci --prefix tests/notation/js): the PGN read-back is not checked");

    for (const auto& game : notation_test::kGames) {
        SCOPED_TRACE(game.name);
        // A replay that stopped early would make the later comparisons meaningless, hence the
        // assert on Complete.
        const GameReplay replay(game.start, notation_test::Coords(game.moves));
        ASSERT_TRUE(replay.Complete());
        PgnWriter::Tags tags;
        tags.White = "Player";
        tags.Black = "Computer";
        const std::string pgn = PgnWriter::Write(replay, tags);
        const Readback r = ReadBack(pgn, game.name);
        ASSERT_EQ(r.error, "") << pgn << "\n" << r.raw;

        std::vector<std::string> coords;
        for (const Move& m : replay.Moves()) coords.push_back(m.ToCoordinate());
        EXPECT_EQ(r.coords, coords) << pgn;
        // Its own text for each move, check and mate marks included.
        EXPECT_EQ(r.san, replay.San()) << pgn;
        EXPECT_EQ(notation_test::WithoutEnPassant(r.fen), notation_test::WithoutEnPassant(replay.FinalFen()));
        // A missing tag makes at() throw, which fails the test instead of comparing an empty
        // string.
        EXPECT_EQ(r.tags.at("White"), "Player");
        EXPECT_EQ(r.tags.at("Result"), PgnWriter::ResultToken(replay, PgnWriter::Result::FromPosition));
        if (replay.StartIsStandard()) {
            EXPECT_EQ(r.tags.count("FEN"), 0u);
        } else {
            EXPECT_EQ(r.tags.at("SetUp"), "1");
            EXPECT_EQ(r.tags.at("FEN"), replay.StartFen());
        }
    }
}

}  // namespace
