/*
 * Feeds PGN texts to PgnReader::Read and checks the moves, positions, result and problem it
 * reports. The texts come from PgnWriter, from hand-written tables of common, bad and overlong
 * games, and from chess.js run under node. Moves are compared as coordinate texts, and many texts
 * are read a second time with CRLF line ends. WholeUtf8 is a separate check that the excerpts
 * quoted in errors were not cut inside a character. The chess.js test depends on the record layout
 * its script prints and on both node and the package being installed.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "notation/PgnReader.h"
#include "notation/PgnWriter.h"
#include "../common/MissingTool.h"
#include "NotationTestUtil.h"

namespace {

using Problem = PgnReader::Problem;

std::vector<std::string> CoordsOf(const std::vector<Move>& moves) {
    std::vector<std::string> out;
    for (const Move& m : moves) out.push_back(m.ToCoordinate());
    return out;
}

// Puts a '\r' before each '\n' without looking for one already there, so the input should have
// bare '\n' line ends.
std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST(PgnReader, ReadsOurOwnPgnBack) {
    for (const auto& game : notation_test::kGames) {
        SCOPED_TRACE(game.name);
        const GameReplay replay(game.start, notation_test::Coords(game.moves));
        ASSERT_TRUE(replay.Complete());
        PgnWriter::Tags tags;
        // The quotes in the name must be escaped on writing and restored on reading, since the tag
        // is compared with this plain value below.
        tags.White = "Ann \"the rook\" Lee";
        const std::string pgn = PgnWriter::Write(replay, tags);
        for (const std::string& text : {pgn, Crlf(pgn)}) {
            const PgnReader::Game read = PgnReader::Read(text);
            ASSERT_TRUE(read.Ok()) << read.ErrorText() << "\n" << text;
            EXPECT_EQ(CoordsOf(read.moves), CoordsOf(replay.Moves()));
            // Coordinate texts show only squares and promotion, so the moves are also compared
            // through SameFields.
            for (std::size_t i = 0; i < read.moves.size(); ++i)
                EXPECT_TRUE(read.moves[i].SameFields(replay.Moves()[i])) << i;
            EXPECT_EQ(read.startFen, replay.StartFen());
            EXPECT_EQ(read.finalFen, replay.FinalFen());
            EXPECT_EQ(read.result, PgnWriter::ResultToken(replay, PgnWriter::Result::FromPosition));
            // Tag gives a pointer that can be null, so this must stop the test before the next
            // line dereferences it.
            ASSERT_NE(read.Tag("White"), nullptr);
            EXPECT_EQ(*read.Tag("White"), tags.White);
        }
    }
}

// Texts as players paste them: what must be skipped, and the forms other
// writers use.
TEST(PgnReader, SkipsWhatCarriesNoMoveAndTakesCommonForms) {
    struct Case {
        const char* name;
        const char* text;
        const char* coords;
        const char* result;
    };
    // In the nested case the depth goes to 2 and back to 0, and the ')' inside the braces must not
    // count, or the main line would resume too early. The expected result is "*" where neither the
    // moves nor a Result tag gives one.
    const Case cases[] = {
        {"bare move text", "e4 e5 Nf3", "e2e4 e7e5 g1f3", "*"},
        {"comments, glyphs, suffixes", "1. e4!? {best by test; (not really)} e5 $1 2. Nf3 ; rest of line ) {\n"
                                       "2... Nc6?? 3. Bb5+! $14 *",
         "e2e4 e7e5 g1f3 b8c6 f1b5", "*"},
        {"nested variations with comments",
         "1. e4 (1. d4 d5 (1... Nf6 {a ) inside}) 2. c4) 1... c5 (1... e5 2. Nf3 (2. f4)) 2. Nf3 1-0",
         "e2e4 c7c5 g1f3", "1-0"},
        {"numbers glued and black's numbers", "1.e4 1...e5 2.Nf3 2...Nc6", "e2e4 e7e5 g1f3 b8c6", "*"},
        {"missing result, Result tag", "[Result \"1/2-1/2\"]\n\n1. e4 e5", "e2e4 e7e5", "1/2-1/2"},
        {"result ends the game", "1. e4 e5 0-1 [Event \"next\"] 1. d4", "e2e4 e7e5", "0-1"},
        {"next game's tags end the game", "1. e4 e5\n\n[Event \"next\"]\n1. d4 d5", "e2e4 e7e5", "*"},
        {"escape line and byte order mark", "\xEF\xBB\xBF[Event \"x\"]\n% a line for programs\n1. e4", "e2e4", "*"},
        {"zeros for castling, long algebraic, promotion without =",
         "[FEN \"4k3/1P6/8/8/8/8/8/4K2R w K - 0 1\"]\n1. 0-0 Kd7 2. b8N+ Kc7 3. Rf1-f3 Kxb8 4. Rf3e3",
         "e1g1 e8d7 b7b8n d7c7 f1f3 c7b8 f3e3",
         "*"},
        {"promotion with its piece left out is a queen", "[FEN \"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1\"]\n1. b8", "b7b8q",
         "*"},
        {"black to move start", "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 9\"]\n\n9... Kd7 10. O-O-O+ Kc6",
         "e8d7 e1c1 d7c6", "*"},
        {"marks written apart from their moves", "1. e4 !? e5 ? 2. Nf3 !! Nc6 ?! 3. Bb5 ! ??", "e2e4 e7e5 g1f3 b8c6 f1b5",
         "*"},
        {"en passant with its mark", "[FEN \"4k3/8/8/8/4p3/8/3P4/4K3 w - - 0 1\"]\n1. d4 exd3 e.p.", "d2d4 e4d3", "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comments after ';' and lines starting with '%' run to the end of the line, so both kinds
        // of line end are tried.
        for (const std::string& text : {std::string(c.text), Crlf(c.text)}) {
            const PgnReader::Game read = PgnReader::Read(text);
            ASSERT_TRUE(read.Ok()) << read.ErrorText();
            std::string coords;
            for (const std::string& m : CoordsOf(read.moves)) coords += (coords.empty() ? "" : " ") + m;
            EXPECT_EQ(coords, c.coords);
            EXPECT_EQ(read.result, c.result);
        }
    }
    // The set-up start and the last position.
    const PgnReader::Game black =
        PgnReader::Read("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 9\"]\n\n9... Kd7 10. O-O-O+ Kc6");
    EXPECT_EQ(black.startFen, "4k3/8/8/8/8/8/8/R3K3 b Q - 0 9");
    // Black starts at move 9 with the clock at 0. Three moves without a capture or pawn move bring
    // the clock to 3, and the number rises after each black move, so two of them give 11.
    EXPECT_EQ(black.finalFen, "8/8/2k5/8/8/8/8/2KR4 w - - 3 11");
}

// Whether text is whole UTF-8 characters (no cut or stray byte, no
// overlong form or surrogate).
bool WholeUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length n. C0, C1 and anything above F4 get 0, as they could only
        // begin an overlong form or a code above U+10FFFF. The size check on the next line keeps
        // the inner loop from reading past the end.
        std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        // The mask drops the length bits of the lead byte. For E6 A3 8B, n is 3 and the mask is
        // 0x0F, leaving 6; adding six bits from each of the other bytes gives 0x1A3, then 0x68CB.
        std::uint32_t code = n == 1 ? c : c & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            code = code << 6 | (b & 0x3F);
        }
        // Indexed by n: the smallest code that needs that many bytes. E0 80 80 decodes to 0, below
        // 0x800, and is refused as overlong.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

TEST(PgnReader, RefusesBadTextsNamingTheMove) {
    struct Case {
        const char* name;
        std::string text;
        Problem problem;
        // The move at which reading stopped: "3." for White, "1..." for Black. A null shown leaves
        // the excerpt's exact text unchecked, while its length and encoding still are.
        const char* number;
        const char* shown;
        std::size_t movesBefore;
    };
    // The fixed seed and wrapping unsigned arithmetic give the same bytes on each run where
    // unsigned has the same width. The size has to stay within MaxTextSize, or the case would
    // report TooLong instead of Unreadable.
    std::string garbage(1 << 20, '\0');
    unsigned state = 12345;
    for (char& c : garbage) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    garbage[0] = '#';  // not a tag, comment or move start, whatever the seed gives
    // The excerpt limit is 40 bytes. After 38 x's a three-byte character would end at 41, so it is
    // left out; after 37 it ends at exactly 40 and stays, and the next one is dropped. In the case
    // with broken bytes, each of the four after N becomes one '?'. The ambiguous Nd2 can be played
    // by the knights on b1 and f1 alike.
    const Case cases[] = {
        {"illegal move", "1. e4 e5 2. Nf3 Nc6 3. Ke3", Problem::Illegal, "3.", "Ke3", 4},
        {"ambiguous move", "[FEN \"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1\"]\n1. Nd2", Problem::Ambiguous, "1.", "Nd2", 0},
        {"unknown piece letter", "1. e4 Zf6", Problem::UnknownPiece, "1...", "Zf6", 1},
        {"unknown promotion piece", "[FEN \"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1\"]\n1. b8=K", Problem::UnknownPiece, "1.",
         "b8=K", 0},
        {"not a move", "1. e4 e5 2. hello", Problem::Unreadable, "2.", "hello", 2},
        {"pawn push that is a capture", "1. e4 d5 2. d5", Problem::Illegal, "2.", "d5", 2},
        {"move after mate", "1. f3 e5 2. g4 Qh4# 3. a3", Problem::Illegal, "3.", "a3", 4},
        {"unclosed comment", "1. e4 {never closed e5 2. Nf3", Problem::Unclosed, "1...", "{never closed e5 2. Nf3", 1},
        {"unclosed variation", "1. e4 (1. d4 d5 e5", Problem::Unclosed, "1...", "(1. d4 d5 e5", 1},
        {"bad FEN tag", "[FEN \"8/8/8 w - - 0 1\"]\n1. e4", Problem::BadFen, "1.", "8/8/8 w - - 0 1", 0},
        {"broken tag", "[Event \"no end\n1. e4", Problem::BadTag, "1.", "[Event \"no end", 0},
        {"nothing", " \r\n\t", Problem::Empty, "1.", "", 0},
        {"a megabyte of garbage", garbage, Problem::Unreadable, "1.", nullptr, 0},
        {"too long", std::string(PgnReader::MaxTextSize + 1, ' '), Problem::TooLong, "1.", "", 0},
        // The text shown is cut between characters and holds only whole ones.
        {"cut before a character", "1. e4 " + std::string(38, 'x') + "\xE6\xA3\x8B\xE6\xA3\x8B", Problem::Unreadable,
         "1...", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 1},
        {"cut after a character", "1. " + std::string(37, 'x') + "\xE6\xA3\x8B\xE6\xA3\x8B", Problem::Unreadable, "1.",
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\xE6\xA3\x8B", 0},
        {"bytes that are no UTF-8", "1. e4 e5 2. N\xC3\xFF\xE6\xA3", Problem::Unreadable, "2.", "N????", 2},
        {"unclosed comment in Chinese", "1. e4 {" + std::string(13, 'y') + "\xE6\xA3\x8B\xE5\xB1\x80\xE6\xA3\x8B"
         "\xE5\xB1\x80\xE6\xA3\x8B\xE5\xB1\x80\xE6\xA3\x8B\xE5\xB1\x80\xE6\xA3\x8B\xE5\xB1\x80",
         Problem::Unclosed, "1...", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PgnReader::Game read = PgnReader::Read(c.text);
        EXPECT_EQ(read.problem, c.problem) << read.ErrorText();
        EXPECT_EQ(read.moveNumber, c.number);
        if (c.shown != nullptr) {
            EXPECT_EQ(read.moveText, c.shown);
        }
        // size() counts bytes, not characters, so Chinese text reaches the limit after far fewer
        // characters.
        EXPECT_LE(read.moveText.size(), 40u);
        EXPECT_TRUE(WholeUtf8(read.moveText)) << read.moveText;
        EXPECT_TRUE(WholeUtf8(read.ErrorText()));
        // The moves read before the problem are kept, so a caller still has the good part of the
        // game.
        EXPECT_EQ(read.moves.size(), c.movesBefore);
        EXPECT_NE(read.ErrorText().find(read.moveNumber), std::string::npos);
    }
}

// A text that goes on after the rules have drawn the game is read up to the
// draw; a text that stops there is read whole, with its own result.
TEST(PgnReader, AGameThatGoesOnAfterTheRulesEndedItIsReadUpToThatEnd) {
    using End = PgnReader::Game::End;
    // Each pass adds one numbered move, that is two plies: ply 0 gives "1. Nf3 Nf6 ", ply 2 gives
    // "2. Ng1 Ng8 ", and so on up to number 2500.
    std::string shuffle;  // 5,000 plies of knights going out and back
    for (int ply = 0; ply < 5000; ply += 2)
        shuffle += std::to_string(ply / 2 + 1) + (ply % 4 == 0 ? ". Nf3 Nf6 " : ". Ng1 Ng8 ");
    // The knights are home after plies 4 and 8, so with the start itself this is the third
    // occurrence. Eight plies without a capture or pawn move give clock 8 and move number 5.
    const std::string startAgain = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 8 5";
    const struct {
        const char* name;
        std::string text;
        // When the text goes on, end names the rule, before is the number of the first move left
        // unread, and the result becomes a draw even if the text claims 1-0. When the text stops
        // there, end is None, before is empty and the text's own result stands.
        End end;
        const char* before;
        std::size_t moves;
        const char* finalFen;
        const char* result;
    } cases[] = {
        {"the start five times, then more", "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 6. Ng1 Ng8 7. e4 e5 1-0",
         End::ThreefoldRepeat, "5.", 8, startAgain.c_str(), "1/2-1/2"},
        {"a 5,000-ply shuffle", shuffle + "*", End::ThreefoldRepeat, "5.", 8, startAgain.c_str(), "1/2-1/2"},
        {"a word that is no move after the end", "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. hello", End::ThreefoldRepeat,
         "5.", 8, startAgain.c_str(), "1/2-1/2"},
        {"fifty moves", "[FEN \"k7/8/8/8/8/8/8/K6R w - - 99 70\"]\n70. Rh2 Kb7 71. Rh3 *", End::FiftyMoves, "70...", 1,
         "k7/8/8/8/8/8/7R/K7 b - - 100 70", "1/2-1/2"},
        {"too little to mate", "[FEN \"k7/8/8/8/8/8/1q6/K7 w - - 0 1\"]\n1. Kxb2 Ka7 2. Kc3", End::InsufficientMaterial, "1...",
         1, "k7/8/8/8/8/8/1K6/8 b - - 0 1", "1/2-1/2"},
        {"stopping at the repetition", "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 1/2-1/2", End::None, "", 8,
         startAgain.c_str(), "1/2-1/2"},
        {"stopping at it without a result", "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 *", End::None, "", 8,
         startAgain.c_str(), "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PgnReader::Game read = PgnReader::Read(c.text);
        // Being ended by the rules is not a problem, and words after the end, such as "hello",
        // must not become one.
        EXPECT_TRUE(read.Ok()) << read.ErrorText();
        EXPECT_EQ(read.endedBy, c.end);
        EXPECT_EQ(read.endedBefore, c.before);
        EXPECT_EQ(read.moves.size(), c.moves);
        EXPECT_EQ(read.finalFen, c.finalFen);
        EXPECT_EQ(read.result, c.result);
    }
}

TEST(PgnReader, TellsAGameFromAPosition) {
    EXPECT_FALSE(PgnReader::LooksLikePgn(ChessMng::DefaultPos));
    EXPECT_FALSE(PgnReader::LooksLikePgn("  8/8/8/8/8/8/8/8 w - -"));
    EXPECT_FALSE(PgnReader::LooksLikePgn(" \n "));
    EXPECT_TRUE(PgnReader::LooksLikePgn("[Event \"?\"]"));
    EXPECT_TRUE(PgnReader::LooksLikePgn("1. e4 e5"));
    // A slash alone does not make a text a position: here it follows a move, and in "{a/b} e4" it
    // is inside a comment.
    EXPECT_TRUE(PgnReader::LooksLikePgn("1.e4/"));
    EXPECT_TRUE(PgnReader::LooksLikePgn("e4 e5"));
    EXPECT_TRUE(PgnReader::LooksLikePgn("Nf3+ d5"));
    EXPECT_TRUE(PgnReader::LooksLikePgn("O-O"));
    EXPECT_TRUE(PgnReader::LooksLikePgn("{a/b} e4"));
    EXPECT_FALSE(PgnReader::LooksLikePgn("hello"));
    // It has the shape of a move, but Z is no piece letter.
    EXPECT_FALSE(PgnReader::LooksLikePgn("Zf3"));
}

// Games written by an independent program, chess.js, with every kind of move.
TEST(PgnReader, ReadsChessJsGamesToTheSameFinalPosition) {
    const std::string dir = CHESS_SOURCE_DIR "/tests/notation/js";
    if (std::system("node --version >/dev/null 2>&1") != 0)
        CHESS_MISSING_TOOL("node is not installed: chess.js games are not read");
    if (!std::filesystem::exists(dir + "/node_modules/chess.js/package.json"))
        CHESS_MISSING_TOOL("chess.js is not installed (npm ci --prefix tests/notation/js)");

    // The 24 is the number of games asked for and must match the count expected after the loop.
    const std::string command = "node '" + dir + "/randomgames.js' 24 20261224 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    // A non-zero status means the script failed; its message is then in out, because stderr was
    // sent into the same pipe.
    ASSERT_EQ(pclose(pipe), 0) << out;

    // One counter for each of the seven moveType bits.
    int games = 0, kinds[7] = {}, underPromotions = 0;
    std::size_t pos = 0;
    // Each record is a "game " line, the PGN, then a "final " line with the FEN. finalAt is the
    // newline before "final ", so the PGN keeps that newline, and adding 7 skips it and the word
    // with its blank. With finalAt 100 and fenEnd 150, the FEN is the 43 characters from 107.
    while ((pos = out.find("game ", pos)) != std::string::npos) {
        const std::size_t textStart = out.find('\n', pos) + 1;
        const std::size_t finalAt = out.find("\nfinal ", textStart);
        ASSERT_NE(finalAt, std::string::npos);
        const std::string pgn = out.substr(textStart, finalAt + 1 - textStart);
        const std::size_t fenEnd = out.find('\n', finalAt + 1);
        const std::string fen = out.substr(finalAt + 7, fenEnd - finalAt - 7);
        pos = fenEnd;
        ++games;
        SCOPED_TRACE(pgn);
        // Odd games are read as printed and even ones with CRLF, so the run covers both.
        const PgnReader::Game read = PgnReader::Read(games % 2 ? pgn : Crlf(pgn));
        ASSERT_TRUE(read.Ok()) << read.ErrorText();
        EXPECT_EQ(notation_test::WithoutEnPassant(read.finalFen), notation_test::WithoutEnPassant(fen));
        // A move with several bits set counts under each of them.
        for (const Move& m : read.moves)
            for (int bit = 0; bit < 7; ++bit)
                if (m.moveType & (1 << bit)) ++kinds[bit];
        // '\0' marks a move without promotion, so the sum counts only pawns that became something
        // other than a queen.
        for (const Move& m : read.moves) underPromotions += m.promotion != '\0' && m.promotion != ChessMng::Queen;
    }
    EXPECT_EQ(games, 24);
    // Every kind of move occurred: quiet, capture, double step, en passant,
    // promotion, both castlings.
    for (int bit = 0; bit < 7; ++bit) EXPECT_GT(kinds[bit], 0) << "no move of kind " << (1 << bit);
    // Without this, a run of queen promotions alone would satisfy the promotion counter and leave
    // the other pieces untried.
    EXPECT_GT(underPromotions, 0);
}

}  // namespace
