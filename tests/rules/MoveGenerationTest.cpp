// Move lists and their order, castling conditions and the attack test.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "RulesTestUtil.h"

using rules_test::Coordinates;
using rules_test::KnownPositions;
using rules_test::ReferenceAttack;
using rules_test::Started;
using Texts = std::vector<std::string>;

// The list runs up the board index, so the knights on b1 (index 1) and g1 (index 6) come before
// the pawns of the second rank. Within a piece the direction order counts: from b1, +33 gives c3
// before +31 gives a3, while +18 would be d2, held by an own pawn. A pawn's single step comes
// before its double step.
TEST(MoveOrder, StartPosition) {
    ChessMng e = Started(ChessMng::DefaultPos);
    EXPECT_EQ(Coordinates(e.GetMove(true, -1)),
              (Texts{"b1c3", "b1a3", "g1h3", "g1f3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
                     "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"}));
    EXPECT_TRUE(e.GetAttackMove(true).empty());
    const MoveList moves = e.GetMove(true, -1);
    EXPECT_EQ(moves[0].moveType, MoveType::Normal);
    EXPECT_EQ(moves[0].Piece, 'n');
    EXPECT_TRUE(moves[0].color);
    // Index 5 is a2a4: after four knight moves and a2a3 comes the first double step, which carries
    // its own type instead of Normal.
    EXPECT_EQ(moves[5].moveType, MoveType::LongMove);
}

// The b7 pawn can step to b8 or take a rook on c8 or a8. The order is the step, then +17 (c8),
// then +15 (a8), and each target is given four times as q, r, n, b. So index 4 is the first
// capture, b7c8q.
TEST(MoveOrder, PromotionsAndCaptureOrder) {
    ChessMng e = Started("r1r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(Coordinates(e.GetMove(true, ChessMng::Squares.at("b7"))),
              (Texts{"b7b8q", "b7b8r", "b7b8n", "b7b8b", "b7c8q", "b7c8r", "b7c8n", "b7c8b", "b7a8q", "b7a8r",
                     "b7a8n", "b7a8b"}));
    const MoveList moves = e.GetMove(true, ChessMng::Squares.at("b7"));
    // The type is a set of bits: a promotion keeps the bit for how the pawn got there, so tests
    // for captures must mask and not compare for equality.
    EXPECT_EQ(moves[0].moveType, MoveType::Normal | MoveType::Promotion);
    EXPECT_EQ(moves[4].moveType, MoveType::Capture | MoveType::Promotion);
    EXPECT_EQ(moves[4].CapturePiece, 'r');
    // Piece stays the pawn that moved; the new piece is named by promotion alone.
    EXPECT_EQ(moves[4].Piece, 'p');
    EXPECT_EQ(moves[4].promotion, 'q');

    // Captures and promotions only: a quiet promotion counts, other quiet moves do not.
    ChessMng q = Started("k7/4P3/8/8/8/2p5/1P6/4K3 w - - 0 1");
    // Pieces are again taken by board index, b2 before e7, so the capture leads here. The list is
    // not sorted with promotions first.
    EXPECT_EQ(Coordinates(q.GetAttackMove(false)), (Texts{"b2c3", "e7e8q", "e7e8r", "e7e8n", "e7e8b"}));
}

// The order of a piece's moves is part of what is checked: a change to the direction tables
// reorders the lists even when the set of moves stays the same.
TEST(MoveOrder, PieceWalksFollowTheDirectionTables) {
    ChessMng e = Started("4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1");
    const Texts queen = Coordinates(e.GetMove(false, ChessMng::Squares.at("d4")));
    // -17 (c3, b2, a1), then -16 (d3, d2, d1), -15 (e3, f2, g1), then +1 ...
    ASSERT_GE(queen.size(), 9u);
    EXPECT_EQ(Texts(queen.begin(), queen.begin() + 9),
              (Texts{"d4c3", "d4b2", "d4a1", "d4d3", "d4d2", "d4d1", "d4e3", "d4f2", "d4g1"}));
    // On d4 a queen has 14 squares on rank and file and 13 on the diagonals. The kings on e1 and
    // e8 stand off these lines, so nothing shortens a walk.
    EXPECT_EQ(queen.size(), 27u);
    ChessMng n = Started("4k3/8/8/8/3N4/8/8/4K3 w - - 0 1");
    // The offsets from d4 (index 51) are -18, -33, -31, -14 and then the same four with a plus
    // sign: 51 - 18 = 33 is b3, and 51 + 18 = 69 is f5.
    EXPECT_EQ(Coordinates(n.GetMove(false, ChessMng::Squares.at("d4"))),
              (Texts{"d4b3", "d4c2", "d4e2", "d4f3", "d4f5", "d4e6", "d4c6", "d4b5"}));
}

TEST(MoveGeneration, SquaresOutsideOrNotOwnGiveNothing) {
    ChessMng e = Started(ChessMng::DefaultPos);
    // Indexes 8 and 127 lie inside the array of 128 cells but have a bit of 0x88 set, so they are
    // off the board. 128, 0x88 and 200 are past its end. -5 must not be taken for -1, which asks
    // for the whole board. e4 is empty and e7 holds a piece of the side not to move.
    for (int index : {200, 8, -5, 128, 127, 0x88, ChessMng::Squares.at("e4"), ChessMng::Squares.at("e7")})
        EXPECT_TRUE(e.GetMove(true, index).empty()) << index;
}

// Castling is a move of the king, so it is listed under e1 (index 4) and not under the rooks'
// squares 0 and 7. It is added after the ordinary moves, king side first, and in the whole-board
// list it still comes at the very end.
TEST(Castling, OfferedForTheKingSquareAndTheWholeBoardOnly) {
    ChessMng e = Started("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const Texts king = Coordinates(e.GetMove(true, 4));
    ASSERT_GE(king.size(), 2u);
    EXPECT_EQ(Texts(king.end() - 2, king.end()), (Texts{"e1g1", "e1c1"}));
    const Texts all = Coordinates(e.GetMove(true, -1));
    EXPECT_EQ(Texts(all.end() - 2, all.end()), (Texts{"e1g1", "e1c1"}));
    for (const std::string& m : Coordinates(e.GetMove(true, 0))) EXPECT_NE(m, "e1c1");
    for (const std::string& m : Coordinates(e.GetMove(true, 7))) EXPECT_NE(m, "e1g1");
    const MoveList list = e.GetMove(true, 4);
    EXPECT_EQ(list[list.size() - 2].moveType, MoveType::KSideCastle);
    EXPECT_EQ(list.back().moveType, MoveType::QSideCastle);
}

// Castling needs the right, empty cells between king and rook, and a king that is not attacked
// where it stands, passes or lands. The rook's path is held to less: b1 must be empty but may be
// attacked.
TEST(Castling, Conditions) {
    struct Case {
        const char* fen;
        bool kingSide, queenSide;
    };
    // The last two rows have Black to move, so the same conditions apply on the eighth rank. In
    // the final one the g7 rook attacks g8, where the king would land, and leaves d8 and c8 alone.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},
        {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", false, true},   // g1 taken
        {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", true, false},   // b1 taken
        {"r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1", false, false}, // in check
        {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", false, true},  // through f1
        {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1", false, true},  // onto g1
        {"r3k2r/8/8/8/8/8/3r4/R3K2R w KQkq - 0 1", true, false},  // through d1
        {"r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq - 0 1", true, true},   // b1 attacked is allowed
        {"r3k2r/8/8/8/8/8/2r5/R3K2R w KQkq - 0 1", true, false},  // onto c1
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", true, true},
        {"r3k2r/6R1/8/8/8/8/8/R3K2R b KQkq - 0 1", false, true},
    };
    for (const Case& c : cases) {
        ChessMng e = Started(c.fen);
        bool ks = false, qs = false;
        // The whole list is searched and the bits are gathered, so the result does not depend on
        // where the castling moves stand in it.
        for (const Move& m : e.GetMove(true, -1)) {
            ks |= (m.moveType & MoveType::KSideCastle) != 0;
            qs |= (m.moveType & MoveType::QSideCastle) != 0;
        }
        EXPECT_EQ(ks, c.kingSide) << c.fen;
        EXPECT_EQ(qs, c.queenSide) << c.fen;
    }
}

TEST(MoveGeneration, EnPassantOnlyRightAfterTheDoubleStep) {
    ChessMng e = Started("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
    // The double step is really played, not set up by the FEN, so this also checks that making a
    // move records the en passant square.
    ASSERT_TRUE(e.ExecuteMove(*e.MoveFromCoordinate("d7d5"), true));
    const MoveList pawn = e.GetMove(true, ChessMng::Squares.at("e5"));
    EXPECT_EQ(Coordinates(pawn), (Texts{"e5e6", "e5d6"}));
    EXPECT_EQ(pawn[1].moveType, MoveType::EnPassant);
    // The target cell d6 is empty; the captured pawn stands on d5, yet the move must still name
    // it.
    EXPECT_EQ(pawn[1].CapturePiece, 'p');
    EXPECT_EQ(Coordinates(e.GetAttackMove(true)), (Texts{"e5d6"}));
    // One king move by each side gives White the turn again with the pawns unmoved. What differs
    // is that the right to take on d6 has lapsed, which leaves the plain step.
    ASSERT_TRUE(e.ExecuteMove(*e.MoveFromCoordinate("e1e2"), true));
    ASSERT_TRUE(e.ExecuteMove(*e.MoveFromCoordinate("e8e7"), true));
    EXPECT_EQ(Coordinates(e.GetMove(true, ChessMng::Squares.at("e5"))), (Texts{"e5e6"}));
}

TEST(MoveGeneration, CaptureListFollowsTheMovesAndTakeBacks) {
    // The capture list passes over pawns with nothing to take, from what the
    // moves and take-backs keep up to date: a cell a pawn has left, or where
    // a pawn was taken (en passant too), holds no pawn for it any more, and
    // a pawn put back (taken en passant, taken, promoted) takes again. made
    // are played, back of them taken back, then are played; the side to
    // move's list is then compared with the captures and promotions of its
    // whole list.
    struct Case {
        const char* fen;
        Texts made;
        int back;
        Texts then;
    };
    // In the first row the knight ends on e2, which the pawn has left, and e2c3 must be listed. In
    // the second and third the queen lands on d5, where a pawn was taken, the second time en
    // passant, and d5a2 must be listed. The next three take back a capture or promotion and let
    // the restored pawn take; the last takes back castling, then has g3 take the rook on h2.
    const Case cases[] = {
        {"4k3/8/8/8/8/2p5/4P3/4K1N1 w - - 0 1", {"e2e4", "e8d8", "g1e2", "d8e8"}, 0, {}},
        {"3qk3/8/8/3p4/8/2N5/P7/4K3 w - - 0 1", {"c3d5", "d8d5", "e1f1"}, 0, {}},
        {"4k3/8/8/q2pP3/8/8/P7/7K w - d6 0 2", {"e5d6", "a5d5", "h1g1"}, 0, {}},
        {"4k3/8/8/3pP3/2N5/8/8/4K3 w - d6 0 2", {"e5d6"}, 1, {"e1f1"}},
        {"4k3/8/8/8/2p5/1P6/8/4K3 w - - 0 1", {"b3c4"}, 1, {"e1f1"}},
        {"1r6/P6k/8/8/8/8/1p6/2B1K3 w - - 0 1", {"a7b8q", "b2c1q"}, 2, {"e1f2"}},
        {"4k3/8/8/8/8/6p1/8/4K2R w K - 0 1", {"e1g1"}, 1, {"h1h2"}},
    };
    for (const Case& c : cases) {
        ChessMng e = Started(c.fen);
        // The move is found in the list of the position as it is, not by
        // the legal-move lookup, whose trial moves and take-backs would
        // write the cells' bits afresh.
        auto play = [&](const std::string& text) {
            const MoveList pseudo = e.GetMove(false, -1);
            const Move* m = std::find_if(pseudo.begin(), pseudo.end(),
                                         [&](const Move& p) { return p.ToCoordinate() == text; });
            ASSERT_NE(m, pseudo.end()) << c.fen << " " << text;
            ASSERT_TRUE(e.ExecuteMove(*m, true)) << c.fen << " " << text;
        };
        // An ASSERT inside the lambda leaves just the lambda, so the wrapper is needed to end the
        // test when a move could not be played.
        for (const std::string& m : c.made) ASSERT_NO_FATAL_FAILURE(play(m));
        for (int i = 0; i < c.back; ++i) e.UndoMove();
        for (const std::string& m : c.then) ASSERT_NO_FATAL_FAILURE(play(m));
        Texts expected;
        for (const Move& m : e.GetMove(false, -1))
            if (m.moveType & (MoveType::Capture | MoveType::EnPassant | MoveType::Promotion))
                expected.push_back(m.ToCoordinate());
        // Two empty lists would compare equal and prove nothing, so a row must end in a position
        // with something to take.
        EXPECT_FALSE(expected.empty()) << c.fen;
        EXPECT_EQ(Coordinates(e.GetAttackMove(false)), expected) << c.fen;
    }
}

TEST(MoveGeneration, FilterRemovesPinsAndKingSteps) {
    // The e2 knight is pinned; the king may not step along the rook's line.
    ChessMng e = Started("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
    // Without the filter the pinned knight has its six moves c1, g1, c3, g3, d4 and f4. With it
    // none is left, since a knight can never stay on the pin line.
    EXPECT_EQ(e.GetMove(false, ChessMng::Squares.at("e2")).size(), 6u);
    EXPECT_TRUE(e.GetMove(true, ChessMng::Squares.at("e2")).empty());
    ChessMng k = Started("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    // f1 is the telling square: before the move the king itself shields it from the a1 rook, so
    // the attack must be judged with the king gone from e1.
    EXPECT_EQ(Coordinates(k.GetMove(true, 4)), (Texts{"e1f2", "e1e2", "e1d2"}));
    // En passant that would uncover a rank attack on the king.
    ChessMng ep = Started("8/8/8/K2pP2r/8/8/8/7k w - d6 0 1");
    // The capture takes both e5 and d5 off the rank and opens h5 to a5. A pin test looking at one
    // blocker at a time would miss it; after e5e6 the d5 pawn still blocks.
    EXPECT_EQ(Coordinates(ep.GetMove(true, ChessMng::Squares.at("e5"))), (Texts{"e5e6"}));
}

TEST(AttackTest, AgreesWithTheTableMethodOnRandomPositions) {
    // The fixed seed gives the same boards on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    const char letters[] = "pnbrqkPNBRQK";
    for (int round = 0; round < 300; ++round) {
        ChessMng e;
        e.ClearGameData();
        // Between 2 and 21 placements are tried and squares may repeat. Kings may be missing or
        // doubled, which is fine here: both methods look at the attack alone and read the same
        // board.
        const int pieces = 2 + static_cast<int>(rng() % 20);
        for (int i = 0; i < pieces; ++i) {
            // Capitals sort before 'a' and mean White. The type is kept in lower case, so 'Q'
            // becomes colour true with type 'q'.
            const char c = letters[rng() % 12];
            (void)e.SetPiece(Piece(c < 'a', static_cast<char>(c < 'a' ? c - 'A' + 'a' : c)),
                             Helper::Index64To128(static_cast<int>(rng() % 64)));
        }
        for (int sq = 0; sq < 64; ++sq) {
            const int idx = Helper::Index64To128(sq);
            for (bool turn : {true, false})
                ASSERT_EQ(e.CheckAttack(turn, idx), ReferenceAttack(e, turn, idx)) << e.GenerateFEN() << " " << sq;
        }
    }
    ChessMng e = Started(ChessMng::DefaultPos);
    // An index off the board is answered with false rather than read from the array.
    EXPECT_FALSE(e.CheckAttack(true, 128));
    EXPECT_FALSE(e.CheckAttack(true, -1));
}

// This spells out what the filter means: make the move, test the mover's king, take it back. The
// filtered list must hold the same moves in the same order.
TEST(MoveGeneration, FilteredListsMatchTheMakeTestUndoDefinition) {
    for (const auto& p : KnownPositions()) {
        ChessMng e = Started(p.fen);
        const MoveList pseudo = e.GetMove(false, -1);
        Texts expected;
        for (const Move& m : pseudo) {
            // The second argument is false so that a move leaving the own king attacked is made
            // too and can be judged here.
            e.ExecuteMove(m, false);
            // Turn has already passed to the opponent, who is the attacker asked about. Kings[0]
            // is White's and Kings[1] Black's: after a White move Turn is false, so index 0 picks
            // the king of the side that moved.
            if (!ReferenceAttack(e, e.Turn, e.Kings[e.Turn ? 1 : 0])) expected.push_back(m.ToCoordinate());
            e.UndoMove();
        }
        EXPECT_EQ(Coordinates(e.GetMove(true, -1)), expected) << p.fen;
        EXPECT_EQ(e.GetMove(true, -1).size(), p.counts[0]);
    }
}

TEST(MoveGeneration, DirectEditsTakeEffectAfterPositionChanged) {
    ChessMng e = Started("4k3/8/8/8/8/8/4N3/4K3 w - - 0 1");
    EXPECT_EQ(e.GetMove(true, ChessMng::Squares.at("e2")).size(), 6u);
    // Writing to Board goes past the engine's own methods, so PositionChanged must follow before
    // moves are asked for again.
    e.Board[ChessMng::Squares.at("e7")] = Piece(false, 'r');  // pins the knight
    e.PositionChanged();
    EXPECT_TRUE(e.GetMove(true, ChessMng::Squares.at("e2")).empty());
    // The unfiltered list still offers the knight's moves; ExecuteMove with true has to refuse the
    // first of them by itself.
    EXPECT_FALSE(e.ExecuteMove(e.GetMove(false, ChessMng::Squares.at("e2"))[0], true));
}

TEST(MoveList, AMoveBeyondTheCapacityIsAnErrorNotADrop) {
    MoveList list;
    // Filling to exactly Capacity must succeed. The next push throws and leaves the size as it
    // was.
    for (std::size_t i = 0; i < MoveList::Capacity; ++i) list.push_back(Move::Empty());
    EXPECT_THROW(list.push_back(Move::Empty()), std::length_error);
    EXPECT_EQ(list.size(), MoveList::Capacity);
}
