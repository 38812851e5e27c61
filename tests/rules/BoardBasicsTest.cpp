// Square numbering, pieces, moves, undo records and the fixed tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <type_traits>

#include "../common/TempFolder.h"
#include "RulesTestUtil.h"
#include "engine/Log.h"
#include "engine/TextResources.h"
#include "rules/Helper.h"
#include "rules/Squares.h"

using rules_test::Started;

// Squares are numbered rank * 16 + file, so eight numbers after each rank lie off the board. 119
// is 7 * 16 + 7, the h8 corner; 8 would be a ninth file on the first rank and 120 one on the last.
// The negative and 128 cases cover steps that leave the board at either end.
TEST(Squares, ConversionsAndBounds) {
    EXPECT_FALSE(Helper::CheckInBound(8));
    EXPECT_FALSE(Helper::CheckInBound(120));
    EXPECT_FALSE(Helper::CheckInBound(128));
    EXPECT_FALSE(Helper::CheckInBound(-1));
    EXPECT_FALSE(Helper::CheckInBound(-128));
    EXPECT_TRUE(Helper::CheckInBound(0));
    EXPECT_TRUE(Helper::CheckInBound(119));
    // On h8 the screen numbering and the plain 0..63 numbering agree, so this corner cannot tell
    // them apart. The e4 checks below do that for the screen cells.
    EXPECT_EQ(Helper::Index128ToUIBoard(119), 63);
    EXPECT_EQ(Helper::Index128To64(119), 63);
    EXPECT_EQ(Helper::Index64To128(63), 119);
    // Mirroring turns the rank over and keeps the file: a1 (0) becomes a8 (7 * 16 = 112), and h8
    // (119) becomes h1 (7).
    EXPECT_EQ(ChessMng::ReverseIndex(0), 112);
    EXPECT_EQ(ChessMng::ReverseIndex(119), 7);
    EXPECT_EQ(Helper::GetAlge(0), "a1");
    EXPECT_EQ(Helper::GetAlge(52), "e4");
    EXPECT_EQ(Helper::GetAlge(119), "h8");
    EXPECT_EQ(Helper::GetGrid(4, 3), "e4");
    // Index 52 is 3 * 16 + 4, so file 4 and rank 3. The screen counts up the files, which makes it
    // cell 4 * 8 + 3 = 35, and GetGrid must name that cell e4 as well.
    EXPECT_EQ(Helper::GetGrid(Helper::Index128ToUIBoard(52)), "e4");
    EXPECT_EQ(Helper::IntToABC(7), "h");
    for (int sq = 0; sq < 64; ++sq) {
        const int idx = Helper::Index64To128(sq);
        EXPECT_TRUE(Helper::CheckInBound(idx));
        EXPECT_EQ(Helper::Index128To64(idx), sq);
        EXPECT_EQ(ChessMng::Squares.at(Helper::GetAlge(idx)), idx);
    }
    // The loop found 64 different indices under their names, so a size of 64 means the map holds
    // no further names.
    EXPECT_EQ(ChessMng::Squares.size(), 64u);
}

// The three numberings as types: none is made from a bare int or from
// another without a conversion, and the conversions agree with the names.
static_assert(!std::is_convertible_v<int, BoardIndex> && !std::is_convertible_v<int, ViewCell>);
// is_convertible looks at implicit conversion only. Building a BoardIndex explicitly from an int
// stays possible, as the next test does; what must not compile is passing one numbering where
// another is expected.
static_assert(!std::is_convertible_v<ViewCell, BoardIndex> && !std::is_convertible_v<BoardIndex, ViewCell>);
static_assert(!std::is_convertible_v<std::string, SquareName> && !std::is_convertible_v<SquareName, BoardIndex>);

TEST(Squares, TypedNumberingsConvertThroughTheNames) {
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file) {
            const BoardIndex square(rank * 16 + file);
            const ViewCell cell = ToViewCell(square);
            // Screen cells run up a file before moving to the next one, while board indices run
            // along a rank. For e4, index 52 becomes cell 35.
            EXPECT_EQ(cell.value, file * 8 + rank);
            EXPECT_EQ(ToBoardIndex(cell), square);
            EXPECT_EQ(Helper::GetGrid(cell.value), NameOf(square).text);
            EXPECT_EQ(BoardIndexOf(NameOf(square)), square);
        }
    // Each text breaks one rule: nothing at all, no rank, a file past h, ranks 9 and 0, a
    // character too many, and a capital file letter. The answer is an empty optional rather than
    // an index that happens to fit.
    for (const char* bad : {"", "e", "i1", "a9", "a0", "e22", "E2"})
        EXPECT_FALSE(BoardIndexOf(SquareName(bad)).has_value()) << bad;
}

TEST(Squares, AbbreviationsAndMoveTypes) {
    EXPECT_EQ(Helper::GetAbbr(PieceType::Knight), 'N');
    EXPECT_EQ(Helper::GetAbbr(PieceType::Pawn), 'P');
    EXPECT_EQ(Helper::GetAbbr(PieceType::King), 'K');
    Move m;
    m.moveType = MoveType::Capture | MoveType::Promotion;
    EXPECT_TRUE(Helper::CheckMoveType(m, MoveType::Promotion));
    // The kinds are bit flags and a mask matches when one flag is shared. The move has Capture but
    // not Normal, so the combined mask passes here and Normal alone fails on the next line.
    EXPECT_TRUE(ChessMng::CheckMoveType(m, MoveType::Normal | MoveType::Capture));
    EXPECT_FALSE(Helper::CheckMoveType(m, MoveType::Normal));
}

TEST(Pieces, TextForms) {
    EXPECT_EQ(Piece(true, 'p').ToString(), "wp");
    EXPECT_EQ(Piece(false, 'k').ToString(), "bk");
    EXPECT_FALSE(Piece());
    // A piece counts as present whatever its colour. The black queen has a false colour flag and
    // must still test true, unlike the default piece above.
    EXPECT_TRUE(Piece(false, 'q'));
}

TEST(Moves, EqualityIgnoresKindAndCapture) {
    // 96 is a7 and 112 is a8. Colour, kind and captured piece may differ between equal moves, but
    // the promotion letter may not: the same two squares give four different moves for q, r, n and
    // b.
    Move a{true, 96, 112, MoveType::Normal | MoveType::Promotion, 'q', '\0', 'p'};
    Move b = a;
    b.moveType = MoveType::Capture | MoveType::Promotion;
    b.CapturePiece = 'r';
    b.color = false;
    EXPECT_TRUE(a == b);
    for (char p : {'r', 'n', 'b'}) {
        Move c = a;
        c.promotion = p;
        EXPECT_TRUE(a != c);
    }
    EXPECT_TRUE(Move::Empty().IsEmpty());
    EXPECT_FALSE(a.IsEmpty());
}

TEST(Moves, TextForms) {
    ChessMng e = Started("4k3/8/8/8/3Pp3/8/8/4K2R b K d3 0 1");
    Move ep = e.BuildMove(ChessMng::Squares.at("e4"), ChessMng::Squares.at("d3"), MoveType::EnPassant);
    // The text names d3, where the capturing pawn lands, and not d4, where the captured pawn
    // stands.
    EXPECT_EQ(ep.ToString(), "pe4xd3");
    EXPECT_EQ(ep.ToCoordinate(), "e4d3");
    // The position has Black to move and nothing has been executed, so the side is switched by
    // hand before a white king move is built.
    e.Turn = true;
    Move castle = e.BuildMove(4, 6, MoveType::KSideCastle);
    EXPECT_EQ(castle.ToString(), "Ke1-g1");
    Move promo{true, 96, 112, MoveType::Capture | MoveType::Promotion, 'q', 'r', 'p'};
    // The coordinate form leaves out the capture and appends only the promotion letter, unlike
    // ToString, which marks a capture with x.
    EXPECT_EQ(promo.ToCoordinate(), "a7a8q");
}

TEST(UndoRecords, KeepTheirOwnKingSquares) {
    ChessMng e = Started("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const Move m = e.BuildMove(4, 5, MoveType::Normal);
    // The record is taken before the move is executed, so it must hold the king on e1 (4) after
    // the engine's own entry has moved to f1 (5). ExecuteMove files a record of its own in
    // History, and that one has to equal this one.
    HistoryMove r(m, e);
    e.ExecuteMove(m, false);
    EXPECT_EQ(e.Kings[0], 5);
    EXPECT_EQ(r.Kings[0], 4);
    EXPECT_EQ(e.History.back().Kings[0], 4);
    EXPECT_TRUE(r.SameAs(e.History.back()));
}

TEST(Tables, AttackAndLineRows) {
    auto row = [](const std::array<int, 239>& t, int r) {
        std::vector<int> out;
        // 239 is not a multiple of 16: the last row, 14, starts at 224 and has 15 entries, so the
        // end is capped to stay inside the array.
        for (int i = r * 16; i < std::min(239, r * 16 + 16); ++i) out.push_back(t[static_cast<std::size_t>(i)]);
        return out;
    };
    EXPECT_EQ(row(ChessMng::ATTACKS, 0), (std::vector<int>{20, 0, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 20, 0}));
    EXPECT_EQ(row(ChessMng::ATTACKS, 6), (std::vector<int>{0, 0, 0, 0, 0, 2, 53, 56, 53, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(row(ChessMng::ATTACKS, 7),
              (std::vector<int>{24, 24, 24, 24, 24, 24, 56, 0, 56, 24, 24, 24, 24, 24, 24, 0}));
    EXPECT_EQ(row(ChessMng::ATTACKS, 8), (std::vector<int>{0, 0, 0, 0, 0, 2, 53, 56, 53, 2, 0, 0, 0, 0, 0, 0}));
    // LINES gives the step that leads from one square to the other. Entry 0 stands for squares 119
    // apart, a1 to h8, which is seven steps of 17; entry 7 is 112 apart, seven steps of 16.
    EXPECT_EQ(row(ChessMng::LINES, 0), (std::vector<int>{17, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 15, 0}));
    EXPECT_EQ(row(ChessMng::LINES, 6), (std::vector<int>{0, 0, 0, 0, 0, 0, 17, 16, 15, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(row(ChessMng::LINES, 7), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0, -1, -1, -1, -1, -1, -1, -1, 0}));
    EXPECT_EQ(row(ChessMng::LINES, 8),
              (std::vector<int>{0, 0, 0, 0, 0, 0, -15, -16, -17, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ChessMng::pieceZobristIndex.at('p'), 0);
    // 704 is 11 * 64, so the block for K begins after eleven blocks of 64 squares.
    EXPECT_EQ(ChessMng::pieceZobristIndex.at('K'), 704);
    EXPECT_EQ(ChessMng::PawnMove.at("b")[2], -17);
    EXPECT_EQ(ChessMng::PieceMove.at('n').front(), -18);
}

TEST(Tables, StateFieldsLieInRecordOrder) {
    // The engine's state is the one an undo record copies; the four rights
    // are read and written as one word.
    ChessMng e;
    // Gives the byte distance of a field from the start of the engine object, so the checks below
    // compare places in memory and not values.
    auto at = [&](const void* p) { return reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(&e); };
    EXPECT_EQ(at(&e.wKingsideCastle), at(&e.Turn) + 1);
    EXPECT_EQ(at(&e.bQueensideCastle), at(&e.Turn) + 4);
    EXPECT_EQ(at(&e.HalfRound), at(&e.EnPassant) + 4);
    EXPECT_EQ(at(&e.Round), at(&e.EnPassant) + 8);
}

TEST(Tables, HashKeysAreSignExtendedNonZeroAndDistinct) {
    std::set<std::int64_t> seen;
    for (std::int64_t k : ChessMng::zobristKeys) {
        EXPECT_NE(k, 0);
        // A key must survive being cut to 32 bits and widened again with its sign. A positive
        // 2147483648 would come back as -2147483648 and fail. Zobrist hashing combines keys with
        // XOR, where a zero key would change nothing and two equal keys would cancel out.
        EXPECT_EQ(k, static_cast<std::int64_t>(static_cast<std::int32_t>(k)));
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 789u);
}

TEST(Tables, RandomKeyTableText) {
    std::optional<std::string> text;
    // The generator may return nothing, so it gets up to five tries. The ASSERT below stops the
    // test before an empty optional is read.
    for (int tries = 0; tries < 5 && !text; ++tries) text = Helper::GetRandomZobrist();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(std::count(text->begin(), text->end(), ','), 789);
    EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 14);
    for (std::int64_t k : Helper::GenerateHash(1000)) {
        EXPECT_GE(k, -2147483647);
        EXPECT_LT(k, 2147483647);
    }
}

TEST(Puzzles, ChallengeTextOrError) {
    // The text root is shared by the whole process, so it is remembered here and put back at the
    // end for the tests that follow.
    const std::string root = eng::TextResources::Root();
    const testfiles::TempFolder folder("rules-challenge");
    const std::string dir = folder.path().string();
    std::filesystem::create_directories(dir + "/ChallengeData/1");
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before GetChallengeFEN reads it. Puzzle 102 is looked up as folder 1, file 2.
        std::ofstream(dir + "/ChallengeData/1/2.txt") << "4k3/8/8/8/8/8/8/4K2R w K - 0 1";
    }
    eng::TextResources::SetRoot(dir);
    EXPECT_EQ(Helper::GetChallengeFEN(102), "4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    // The log is emptied first so that the line checked below can only come from the failed load
    // of puzzle 103.
    eng::Log::Clear();
    try {
        Helper::GetChallengeFEN(103);
        ADD_FAILURE() << "no error for a missing puzzle";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Load text error in : ChallengeData/1/3");
    }
    EXPECT_TRUE(eng::Log::Has("error: Load text error in : ChallengeData/1/3", true));
    eng::TextResources::SetRoot(root);
}
