// Reading and writing positions, the lenient reader's limits and the validity check.
#include <gtest/gtest.h>

#include "RulesTestUtil.h"
#include "engine/Log.h"

using rules_test::Capture;
using rules_test::KnownPositions;
using rules_test::Started;

// Loading must leave exactly one entry in the repetition table, the loaded position itself, and no
// moves to take back. The hash kept in CurrentHash must equal the one worked out from the board.
TEST(Fen, RoundTripsOfKnownPositions) {
    for (const auto& p : KnownPositions()) {
        ChessMng e = Started(p.fen);
        EXPECT_EQ(e.GenerateFEN(), p.fen);
        EXPECT_EQ(e.CurrentHash, e.GetHashBoard());
        EXPECT_EQ(e.historyHash.Count(e.CurrentHash), 1);
        EXPECT_EQ(e.historyHash.Size(), 1u);
        EXPECT_TRUE(e.History.empty());
    }
}

TEST(Fen, WrittenAfterDoubleStep) {
    ChessMng e = Started(ChessMng::DefaultPos);
    ASSERT_TRUE(e.ExecuteMove(*e.MoveFromCoordinate("e2e4"), true));
    // Squares are numbered sixteen to a rank: e3 is 2 * 16 + 4 = 36.
    EXPECT_EQ(e.EnPassant, 36);
    // The square is written after any double step, here though no black pawn could capture on e3.
    // The move number stays 1 until Black has moved.
    EXPECT_EQ(e.GenerateFEN(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    ASSERT_TRUE(e.ExecuteMove(*e.MoveFromCoordinate("g8f6"), true));
    EXPECT_EQ(e.EnPassant, -1);
    EXPECT_EQ(e.GenerateFEN(), "rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 1 2");
}

TEST(Fen, LenientFields) {
    ChessMng e;
    // Only the small letter is read as White, so "W" gives Black the move. CheckFen refuses the
    // same text with BadSideToMove.
    ASSERT_TRUE(e.Load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR W KQkq - 0 1"));
    EXPECT_FALSE(e.Turn);
    // The order of the castling letters does not matter to the reader.
    ASSERT_TRUE(e.Load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w qkQK - 0 1"));
    EXPECT_TRUE(e.wKingsideCastle && e.wQueensideCastle && e.bKingsideCastle && e.bQueensideCastle);
    // Unknown castling letters are passed over and give no right; they do not make the load fail.
    ASSERT_TRUE(e.Load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w xyz - 0 1"));
    EXPECT_EQ(e.CheckCastling(), "-");
    ASSERT_TRUE(e.Load(std::string(ChessMng::DefaultPos) + "\n"));
    EXPECT_EQ(e.GenerateFEN(), ChessMng::DefaultPos);
    ASSERT_TRUE(e.Load(std::string(ChessMng::DefaultPos) + " extra fields"));
    EXPECT_EQ(e.GenerateFEN(), ChessMng::DefaultPos);
}

TEST(Fen, MissingCountersReadZeroAndOne) {
    ChessMng e;
    // The texts end right after the en passant field, after a blank, after a line end and after
    // the half-move counter. All must read as "0 1", and the strict check must accept them too.
    for (const char* text : {"4k3/8/8/8/4P3/8/8/4K3 b - e3", "4k3/8/8/8/4P3/8/8/4K3 b - e3 ",
                             "4k3/8/8/8/4P3/8/8/4K3 b - e3\r\n", "4k3/8/8/8/4P3/8/8/4K3 b - e3 0"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(e.Load(text));
        EXPECT_EQ(e.GenerateFEN(), "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
        EXPECT_EQ(ChessMng::CheckFen(text), FenProblem::None);
    }
    // A lone number after the en passant field is the half-move counter, not the move number.
    ASSERT_TRUE(e.Load("4k3/8/8/8/8/8/8/4K3 w - - 7"));
    EXPECT_EQ(e.HalfRound, 7);
    EXPECT_EQ(e.Round, 1);
}

// Load accepts ranks of the wrong length, which CheckFen reports as RankLength. These cases fix
// where the pieces then land, so a change to the reader's square counting shows here.
TEST(Fen, ShiftedAndDroppedPieces) {
    ChessMng e;
    // "9" runs one square past the rank: the next rank starts a file later,
    // so the queen lands on b6, not a6; a piece right after "9" is dropped.
    ASSERT_TRUE(e.Load("4k3/9/Q7/8/8/8/8/4K3 w - - 0 1"));
    EXPECT_EQ(e.Board[ChessMng::Squares.at("b6")], Piece(true, 'q'));
    EXPECT_FALSE(e.Board[ChessMng::Squares.at("a6")]);
    // The shift carries on to every later rank: the king moves from e1 to g1.
    ASSERT_TRUE(e.Load("4k3/9Q/8/8/8/8/8/4K3 w - - 0 1"));
    // "9Q" takes ten squares, two more than a rank has, so the king lands two files further on.
    // The queen itself is lost.
    EXPECT_EQ(e.GenerateFEN(), "4k3/8/8/8/8/8/8/6K1 w - - 0 1");
    // A rank with too many pieces: the ninth falls off the board, not onto a7.
    ASSERT_TRUE(e.Load("4k3/4p3/RRRRRRRRR/8/8/8/8/4K3 w - - 0 1"));
    // Counted over the whole board, so a ninth rook landing on any square at all would show.
    int rooks = 0;
    for (const Piece& p : e.Board) rooks += p == Piece(true, 'r');
    EXPECT_EQ(rooks, 8);
    EXPECT_FALSE(e.Board[ChessMng::Squares.at("a5")]);
    // Two white kings: the first one stays.
    ASSERT_TRUE(e.Load("K6K/8/8/8/8/8/8/k7 w - - 0 1"));
    // Kings[0] is the white king's square and must agree with the board, so the second king may
    // neither replace it nor stay on h8.
    EXPECT_EQ(e.Kings[0], ChessMng::Squares.at("a8"));
    EXPECT_FALSE(e.Board[ChessMng::Squares.at("h8")]);
    // Unknown letters are left out; the squares still count.
    ASSERT_TRUE(e.Load("4k3/8/8/8/8/8/8/xZ2K3 w - - 0 1"));
    // The two unknown letters count one square each: with the "2" that makes four, and the king
    // stands on e1.
    EXPECT_EQ(e.GenerateFEN(), "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    // No kings at all loads an empty board with both king squares at a1.
    ASSERT_TRUE(e.Load("8/8/8/8/8/8/8/8 w - - 0 1"));
    EXPECT_EQ(e.Kings[0], 0);
    EXPECT_EQ(e.Kings[1], 0);
}

TEST(Fen, RightsAndEnPassantThatDoNotFitAreDropped) {
    ChessMng e;
    // White king on d1 with a queen's side right would castle a rook from off the board.
    ASSERT_TRUE(e.Load("r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1"));
    // With the king on d1 both white rights go, though both rooks stand in their corners; Black's
    // rights are kept.
    EXPECT_EQ(e.CheckCastling(), "kq");
    ASSERT_TRUE(e.Load("4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1"));
    // Kings on their squares are not enough: without rooks all four rights go.
    EXPECT_EQ(e.CheckCastling(), "-");
    // e3 with white to move follows no double step of black.
    ASSERT_TRUE(e.Load("4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1"));
    EXPECT_EQ(e.EnPassant, -1);
    ASSERT_TRUE(e.Load("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1"));
    // The same pawn and square with Black to move fit a double step from e2 to e4, so the square
    // is kept.
    EXPECT_EQ(e.EnPassant, 36);
}

TEST(Fen, RefusedTextKeepsThePosition) {
    // A counter may be left out, but one that is there must be a number in range. 99999999999 does
    // not fit in 32 bits; 2000000001 would, and is refused all the same. "E3" shows that the en
    // passant field takes small letters only.
    const std::vector<std::string> bad = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1a",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -1 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 99999999999",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 2000000001 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq E3 0 1",
        "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/8/8/8/8/k6K w - - 0 1",
        "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",  // white to move could take the king
    };
    for (const std::string& fen : bad) {
        // Castling first gives the position a history, changed rights and a second table entry. A
        // refused load that cleared any of these before finding the fault would show in the
        // comparison, which a freshly loaded position might hide.
        ChessMng e = Started("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 7");
        ASSERT_TRUE(e.ExecuteMove(*e.MoveFromCoordinate("e1g1"), true));
        const auto before = Capture(e);
        // Load is tried first and compared on its own, so that a change made by it is not put down
        // to GameStart.
        EXPECT_FALSE(e.Load(fen)) << fen;
        EXPECT_EQ(Capture(e), before) << fen;
        // Cleared in each round, so that the line found below comes from this GameStart and not
        // from an earlier text.
        eng::Log::Clear();
        EXPECT_FALSE(e.GameStart(fen)) << fen;
        EXPECT_EQ(Capture(e), before) << fen;
        EXPECT_TRUE(eng::Log::Has("error: FEN refused, position kept", true)) << fen;
    }
}

TEST(Fen, AnyTextLeavesAWholePosition) {
    // Long placements, huge counts and stray characters: the reader stays on
    // the board and the result writes back as a FEN that reads the same.
    const std::vector<std::string> odd = {
        std::string(200, 'Q') + " w - - 0 1",
        std::string(200, '9') + "K w - - 0 1",
        "/////////////////////////k w - - 0 1",
        "pppppppp/PPPPPPPP/8/8/8/8/8/8 b KQkq - 0 1",
        " rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "k\x01\xff\x80K w - - 0 1",
    };
    // Either answer of GameStart will do. When the text is refused, the checks below run on the
    // position a new ChessMng holds, which must be writable and readable as well.
    for (const std::string& fen : odd) {
        ChessMng e;
        if (e.GameStart(fen)) {
            // Checked only after a successful start.
            EXPECT_EQ(e.CurrentHash, e.GetHashBoard());
        }
        const std::string written = e.GenerateFEN();
        ChessMng again;
        // What GenerateFEN writes must be accepted by Load and come out the same the second time,
        // even if the text it came from was malformed.
        ASSERT_TRUE(again.Load(written)) << written;
        EXPECT_EQ(again.GenerateFEN(), written);
        (void)e.GetMove(true, -1);
    }
}

TEST(FenValidity, KnownPositionsAreValid) {
    for (const auto& p : KnownPositions()) {
        // Starts out as a text other than the empty one, so the check below proves that success
        // clears the reason and does not merely leave it alone.
        std::string reason = "unset";
        EXPECT_TRUE(ChessMng::CheckFenValid(p.fen, &reason)) << p.fen << ": " << reason;
        EXPECT_EQ(reason, "");
    }
    EXPECT_TRUE(ChessMng::CheckFenValid("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1"));
    EXPECT_TRUE(ChessMng::CheckFenValid(std::string(ChessMng::DefaultPos) + "\n"));
}

// CheckFen is stricter than Load: "W" as the side to move and ranks of the wrong length load but
// are reported here. Castling rights that do not fit the board are the exception, since both let
// them pass.
TEST(FenValidity, EachKindOfFaultHasItsReason) {
    struct Case {
        const char* fen;
        FenProblem problem;
    };
    // Each text names the one problem that is reported, even where it has more. With 24 queens
    // White has too many pieces and also attacks the king on e8 while having the move; the piece
    // count wins, so the order of the checks is part of what is tested.
    const Case cases[] = {
        {"", FenProblem::TooFewFields},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", FenProblem::TooFewFields},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0", FenProblem::None},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", FenProblem::None},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 x", FenProblem::BadFullMoveNumber},
        {"rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenProblem::RankCount},
        {"rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenProblem::RankCount},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenProblem::RankLength},
        {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenProblem::RankLength},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1", FenProblem::RankLength},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1", FenProblem::UnknownLetter},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq - 0 1", FenProblem::WhiteNoKing},
        {"rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", FenProblem::BlackNoKing},
        {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", FenProblem::WhiteManyKings},
        {"k3k3/8/8/8/8/8/8/4K3 w - - 0 1", FenProblem::BlackManyKings},
        {"4k3/8/8/8/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/4K3 w - - 0 1", FenProblem::WhiteTooManyPieces},
        {"qqqqkqqq/qqqqqqqq/qqqqqqqq/8/8/8/8/4K3 w - - 0 1", FenProblem::BlackTooManyPieces},
        {"4k3/8/8/8/8/1P6/PPPPPPPP/4K3 w - - 0 1", FenProblem::WhiteTooManyPawns},
        {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", FenProblem::BlackTooManyPawns},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", FenProblem::PawnOnFirstRank},
        {"p3k3/8/8/8/8/8/8/4K3 w - - 0 1", FenProblem::PawnOnEighthRank},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR W KQkq - 0 1", FenProblem::BadSideToMove},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", FenProblem::BadSideToMove},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkx - 0 1", FenProblem::BadCastlingField},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KK - 0 1", FenProblem::BadCastlingField},
        // Rights whose king or rook is not on its square are dropped on loading.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w KQkq - 0 1", FenProblem::None},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1KNR w Q - 0 1", FenProblem::None},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1", FenProblem::BadEnPassantField},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1", FenProblem::BadEnPassantSquare},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e4 0 1", FenProblem::BadEnPassantSquare},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3 0 1", FenProblem::BadEnPassantSquare},
        {"rnbqkbnr/pppppppp/8/8/8/4P3/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", FenProblem::BadEnPassantSquare},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1", FenProblem::BadHalfMoveCounter},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -1 1", FenProblem::BadHalfMoveCounter},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 10000 1", FenProblem::BadHalfMoveCounter},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0", FenProblem::BadFullMoveNumber},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1.5", FenProblem::BadFullMoveNumber},
        {"4k3/8/8/8/8/8/8/4K2R b - - 0 1", FenProblem::None},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", FenProblem::SideNotToMoveInCheck},
        {"4k3/8/8/8/8/8/3p4/4K3 b - - 0 1", FenProblem::SideNotToMoveInCheck},
    };
    for (const Case& c : cases) {
        // New for each case, so a reason left over from the case before cannot pass for this one.
        std::string reason;
        EXPECT_EQ(ChessMng::CheckFen(c.fen), c.problem) << c.fen;
        // CheckFenValid must say yes exactly when CheckFen finds None, so the two cannot drift
        // apart.
        EXPECT_EQ(ChessMng::CheckFenValid(c.fen, &reason), c.problem == FenProblem::None) << c.fen;
        if (c.problem != FenProblem::None) {
            // The reason is compared only for faulty texts; that it is empty on success is tested
            // with the known positions.
            EXPECT_EQ(reason, FenProblemText(c.problem)) << c.fen;
        }
    }
    // The loop compares the reason with FenProblemText itself and would not notice a wrong
    // wording, so three texts are fixed word for word here.
    EXPECT_STREQ(FenProblemText(FenProblem::BlackNoKing), "Black has no king");
    EXPECT_STREQ(FenProblemText(FenProblem::PawnOnFirstRank), "A pawn stands on the first rank");
    EXPECT_STREQ(FenProblemText(FenProblem::SideNotToMoveInCheck), "The side not to move is in check");
}
