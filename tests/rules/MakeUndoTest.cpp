// Making and taking back moves: exact restore, rights, counters, and a long
// seeded random walk over positions with castling, en passant and promotions.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "RulesTestUtil.h"
#include "engine/Log.h"

using rules_test::Capture;
using rules_test::KnownPositions;
using rules_test::ReferenceAttack;
using rules_test::Started;

namespace {
// A function that returns a value cannot use ASSERT, which returns without one. So a missing move
// is recorded as a failure, with the position, and Move::Empty() goes back to the caller.
Move Find(ChessMng& e, const std::string& coordinate) {
    const std::optional<Move> m = e.MoveFromCoordinate(coordinate);
    EXPECT_TRUE(m.has_value()) << coordinate << " in " << e.GenerateFEN();
    return m.value_or(Move::Empty());
}
// Moves are looked up one at a time, each in the position the last one left. A failed ASSERT ends
// this helper only, not the test that called it.
void Play(ChessMng& e, std::initializer_list<const char*> moves) {
    for (const char* m : moves) ASSERT_TRUE(e.ExecuteMove(Find(e, m), true)) << m;
}
}  // namespace

TEST(MakeUndo, EveryPseudoLegalMoveRestoresEverything) {
    std::vector<std::string> fens;
    for (const auto& p : KnownPositions()) fens.push_back(p.fen);
    // Adds what the known positions may not combine: the pawns on b7 and g7 can promote straight
    // ahead or by taking a corner rook, which also touches Black's castling rights, and e5 can
    // take en passant on d6.
    fens.push_back("r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQkq d6 5 20");
    for (const std::string& fen : fens) {
        ChessMng e = Started(fen);
        const auto before = Capture(e);
        // The first argument false asks for pseudo-legal moves and -1 for those of the whole
        // board. Moves that leave the own king attacked are therefore made as well, and must be
        // taken back just as exactly.
        for (const Move& m : e.GetMove(false, -1)) {
            e.ExecuteMove(m, false);
            // The hash carried along by the move must equal the one computed from the board.
            EXPECT_EQ(e.CurrentHash, e.GetHashBoard()) << m.ToCoordinate();
            const Move back = e.UndoMove();
            EXPECT_TRUE(back.SameFields(m));
            EXPECT_EQ(Capture(e), before) << fen << " " << m.ToCoordinate();
        }
    }
}

TEST(MakeUndo, IllegalMoveIsRefusedAndChangesNothing) {
    ChessMng e = Started("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
    // The knight on e2 stands between the rook on e8 and its king, and each knight move leaves the
    // e-file. So whichever move comes first in the list is illegal.
    const Move pinned = e.GetMove(false, ChessMng::Squares.at("e2"))[0];
    const auto before = Capture(e);
    EXPECT_FALSE(e.ExecuteMove(pinned, true));
    EXPECT_EQ(Capture(e), before);
    // With false the king's safety is not tested, and the same move goes through.
    EXPECT_TRUE(e.ExecuteMove(pinned, false));
    EXPECT_FALSE(e.Board[ChessMng::Squares.at("e2")]);
    EXPECT_EQ(e.History.size(), 1u);
}

TEST(MakeUndo, CastlingMovesTheRookAndClearsRights) {
    ChessMng e = Started("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    Play(e, {"e1g1"});
    EXPECT_EQ(e.Board[ChessMng::Squares.at("f1")], Piece(true, 'r'));
    EXPECT_FALSE(e.Board[ChessMng::Squares.at("h1")]);
    EXPECT_EQ(e.Kings[0], ChessMng::Squares.at("g1"));
    // Castling to one side loses White both rights and leaves Black's alone.
    EXPECT_EQ(e.CheckCastling(), "kq");
    Play(e, {"e8c8"});
    EXPECT_EQ(e.Board[ChessMng::Squares.at("d8")], Piece(false, 'r'));
    EXPECT_FALSE(e.Board[ChessMng::Squares.at("a8")]);
    EXPECT_EQ(e.CheckCastling(), "-");
    // Rights cannot be worked out from the board, so each undo has to bring back those from before
    // its move.
    e.UndoMove();
    e.UndoMove();
    EXPECT_EQ(e.GenerateFEN(), "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
}

TEST(MakeUndo, CornerSquaresClearRightsForGood) {
    ChessMng e = Started("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    Play(e, {"h1h8"});
    // One move touches two corners: the rook leaves h1, which ends K, and takes on h8, which ends
    // k.
    EXPECT_EQ(e.CheckCastling(), "Qq");
    e.UndoMove();
    // The undo has restored all four rights. Now Q goes with a1a2 and q with a8a7, and the rook's
    // return to a1 does not bring Q back.
    Play(e, {"a1a2", "a8a7", "a2a1"});
    EXPECT_EQ(e.CheckCastling(), "Kk");
    EXPECT_EQ(e.CurrentHash, e.GetHashBoard());
}

TEST(MakeUndo, CountersAndEnPassantSquare) {
    ChessMng e = Started(ChessMng::DefaultPos);
    Play(e, {"e2e4"});
    EXPECT_EQ(e.EnPassant, 36);  // e3
    EXPECT_EQ(e.Round, 1);
    Play(e, {"g8f6"});
    EXPECT_EQ(e.EnPassant, -1);
    // The move number rises only after Black's move, so it was still 1 after e2e4.
    EXPECT_EQ(e.Round, 2);
    EXPECT_EQ(e.HalfRound, 1);
    Play(e, {"g1f3"});
    EXPECT_EQ(e.HalfRound, 2);
    // Pawn move, capture, pawn move: each sets the half-move counter to 0.
    Play(e, {"d7d5", "e4d5", "c7c5"});
    EXPECT_EQ(e.HalfRound, 0);
    EXPECT_EQ(e.EnPassant, ChessMng::Squares.at("c6"));
    // White lets the chance pass. After f6e4 the pawns still stand on d5 and c5, so only the
    // cleared en passant square rules out d5c6.
    Play(e, {"f3g1"});
    EXPECT_EQ(e.HalfRound, 1);
    Play(e, {"f6e4"});
    EXPECT_FALSE(e.MoveFromCoordinate("d5c6").has_value());  // one move too late
}

TEST(MakeUndo, EnPassantAndPromotionResetTheHalfMoveCounter) {
    ChessMng e = Started("r3k3/1P6/8/3pP3/8/8/8/4K3 w - d6 7 30");
    Play(e, {"e5d6"});
    EXPECT_EQ(e.HalfRound, 0);
    // The captured pawn stands on d5, not on the target square d6, so it must be removed
    // separately and put back separately by the undo.
    EXPECT_FALSE(e.Board[ChessMng::Squares.at("d5")]);
    e.UndoMove();
    EXPECT_EQ(e.Board[ChessMng::Squares.at("d5")], Piece(false, 'p'));
    // The fifth letter names the piece the pawn becomes. The undo must turn the knight back into a
    // pawn and return the rook taken on a8.
    Play(e, {"b7a8n"});
    EXPECT_EQ(e.HalfRound, 0);
    EXPECT_EQ(e.Board[ChessMng::Squares.at("a8")], Piece(true, 'n'));
    e.UndoMove();
    EXPECT_EQ(e.Board[ChessMng::Squares.at("b7")], Piece(true, 'p'));
    EXPECT_EQ(e.Board[ChessMng::Squares.at("a8")], Piece(false, 'r'));
    // The counter was reset to 0, so 7 can only come from what was stored with the move.
    EXPECT_EQ(e.HalfRound, 7);
    EXPECT_EQ(e.Round, 30);
}

TEST(MakeUndo, TakingBackTooFarOrWithAMissingEntryFails) {
    ChessMng e = Started(ChessMng::DefaultPos);
    // With nothing to take back CheckUndo answers false, where UndoMove throws.
    EXPECT_FALSE(e.CheckUndo());
    EXPECT_THROW(e.UndoMove(), std::out_of_range);
    Play(e, {"e2e4"});
    const auto before = Capture(e);
    // Removes the current position from the table behind the engine's back, so the next undo finds
    // no count to lower.
    ASSERT_TRUE(e.historyHash.Decrease(e.CurrentHash));
    // Taken after the damage: comparing with it later shows that the failed undo changed nothing
    // more.
    const auto afterLoss = Capture(e);
    eng::Log::Clear();
    try {
        e.UndoMove();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& err) {
        EXPECT_EQ(std::string(err.what()), "Hash " + std::to_string(e.CurrentHash) + " not contain in dict");
    }
    EXPECT_TRUE(eng::Log::Has("error: Hash " + std::to_string(e.CurrentHash) + " not contain in dict", true));
    EXPECT_EQ(Capture(e), afterLoss);
    // Makes sure that Capture sees the lost entry at all; otherwise the comparison above would
    // prove little.
    EXPECT_NE(before, afterLoss);
    EXPECT_THROW(e.DecreaseHistoryHash(12345), std::runtime_error);
}

TEST(MakeUndo, RecordsPushedFromOutsideStillTakeBack) {
    // A restored game pushes its undo records without the hash before each
    // move; taking back must work them out the same.
    ChessMng e = Started(ChessMng::DefaultPos);
    // The king goes out and back, so the board alone no longer tells that White once had castling
    // rights; the records must.
    Play(e, {"e2e4", "e7e5", "e1e2", "b8c6", "e2e1"});
    std::vector<HistoryMove> records = e.History;
    const std::int64_t hash = e.CurrentHash;
    const std::string table = e.GetHashDicttoString();
    ChessMng r;
    ASSERT_TRUE(r.Load(e.GenerateFEN()));
    // The saved hash and table go in after Load, so that they stand over whatever loading sets.
    r.CurrentHash = hash;
    ASSERT_TRUE(r.LoadHashDictfromString(table));
    // A copy, so the records stay as they were. With HashKnown off and the stored hash zeroed, the
    // undo cannot lean on either and has to derive the earlier hash.
    for (HistoryMove h : records) {
        h.HashKnown = false;
        h.PreviousHash = 0;
        r.History.push_back(h);
    }
    // CheckUndo takes back one move and answers true, or answers false once none is left. The hash
    // and the white king's square are checked after each step, not only at the end.
    while (r.CheckUndo()) {
        EXPECT_EQ(r.CurrentHash, r.GetHashBoard());
        EXPECT_EQ(r.Board[static_cast<std::size_t>(r.Kings[0])], Piece(true, 'k'));
    }
    EXPECT_EQ(r.GenerateFEN(), ChessMng::DefaultPos);
    // Five undos have removed five entries; the start position is left, counted once.
    EXPECT_EQ(r.historyHash.Size(), 1u);
    EXPECT_EQ(r.historyHash.Count(r.CurrentHash), 1);
}

TEST(MakeUndo, SeededRandomWalkKeepsHashAndRepetitionCounts) {
    std::vector<std::string> fens;
    for (const auto& p : KnownPositions()) fens.push_back(p.fen);
    fens.push_back("r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQkq d6 0 1");
    fens.push_back("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    // The seed is fixed and the raw numbers are reduced with %, so the walk is the same on each
    // run and a failure can be repeated.
    std::mt19937 rng(20261222);
    int steps = 0;
    for (const std::string& fen : fens) {
        ChessMng e = Started(fen);
        std::vector<std::int64_t> path{e.CurrentHash};  // CurrentHash after each move, in order
        // Whether each was hashed and counted: a third of the moves are made
        // unhashed, as the capture search makes its moves (CurrentHash then
        // stays that of the last hashed position).
        std::vector<bool> counted{true};
        // A second repetition table, kept by the test itself and compared with the engine's. The
        // starting position is in it from the outset, which is why path is one longer than
        // History.
        std::map<std::int64_t, std::int32_t> counts{{e.CurrentHash, 1}};
        for (int step = 0; step < 3000; ++step, ++steps) {
            const MoveList legal = e.GetMove(true, -1);
            {
                // The capture list is the captures, en passant captures and
                // promotions of the whole list, in its order.
                std::vector<Move> expected;
                for (const Move& m : e.GetMove(false, -1))
                    if (m.moveType & (MoveType::Capture | MoveType::EnPassant | MoveType::Promotion))
                        expected.push_back(m);
                const MoveList attacks = e.GetAttackMove(false);
                ASSERT_EQ(attacks.size(), expected.size()) << e.GenerateFEN();
                for (std::size_t i = 0; i < expected.size(); ++i)
                    ASSERT_TRUE(attacks[i].SameFields(expected[i])) << e.GenerateFEN() << " " << i;
            }
            // Without a legal move the walk must go back; otherwise it goes back in 45 of 100
            // cases once there is history. Forward steps prevail, so games grow long.
            const bool back = legal.empty() || (!e.History.empty() && rng() % 100 < 45);
            if (back) {
                // No legal move and nothing to take back: this position has no further steps.
                if (e.History.empty()) break;
                e.UndoMove();
                // Unhashed moves never raised a count, so only counted ones lower it. An entry
                // that reaches zero is erased, since the maps are later compared as a whole.
                if (counted.back() && --counts[path.back()] == 0) counts.erase(path.back());
                path.pop_back();
                counted.pop_back();
            } else {
                const Move m = legal[rng() % legal.size()];
                const auto before = Capture(e);
                // Every pseudo-legal move made and refused or taken back leaves
                // the state; the test without making it agrees and leaves it too.
                // So does the test from the pins found once for the position.
                int made = 0;
                const MoveList pseudo = e.GetMove(false, -1);
                // A random part of the list left out of the count.
                std::vector<unsigned char> skip(pseudo.size());
                std::size_t keptSafe = 0;
                // Found once and used for the whole loop, though moves are made in between. That
                // holds because each one is refused or taken back before the next.
                const ChessMng::KingSafety safety = e.KingSafetyOfPosition();
                for (const Move& p : pseudo) {
                    const bool safe = e.LeavesKingSafe(p);
                    ASSERT_EQ(Capture(e), before) << e.GenerateFEN() << " " << p.ToCoordinate();
                    ASSERT_EQ(e.LeavesKingSafe(p, safety), safe) << e.GenerateFEN() << " " << p.ToCoordinate();
                    ASSERT_EQ(Capture(e), before) << e.GenerateFEN() << " " << p.ToCoordinate();
                    const bool accepted = e.ExecuteMove(p, true);
                    // The test without making the move must agree with ExecuteMove, which makes it
                    // and refuses it if the king is left attacked.
                    ASSERT_EQ(safe, accepted) << e.GenerateFEN() << " " << p.ToCoordinate();
                    // The loop goes by reference, so the element's address less the start of the
                    // list is its index.
                    skip[static_cast<std::size_t>(&p - pseudo.begin())] = rng() % 3 == 0;
                    keptSafe += safe && !skip[static_cast<std::size_t>(&p - pseudo.begin())];
                    if (accepted) {
                        ++made;
                        e.UndoMove();
                    }
                }
                ASSERT_EQ(made, static_cast<int>(legal.size()));
                // A null pointer leaves nothing out. With the array, marked moves are not counted,
                // so the result must be keptSafe.
                ASSERT_EQ(e.CountLeavingKingSafe(pseudo, nullptr), legal.size()) << e.GenerateFEN();
                ASSERT_EQ(e.CountLeavingKingSafe(pseudo, skip.data()), keptSafe) << e.GenerateFEN();
                ASSERT_EQ(Capture(e), before) << e.GenerateFEN();
                const bool count = rng() % 3 != 0;
                ASSERT_TRUE(count ? e.ExecuteMove(m, true) : e.ExecuteMoveUnhashed(m, true)) << m.ToCoordinate();
                if (!count) {
                    // An unhashed move leaves CurrentHash alone, and so the same value goes onto
                    // path a second time.
                    ASSERT_EQ(e.CurrentHash, path.back());
                }
                path.push_back(e.CurrentHash);
                counted.push_back(count);
                if (count) ++counts[e.CurrentHash];
            }
            // After an unhashed move, or an undo that ends on one, CurrentHash belongs to an
            // earlier position and may differ from the board's.
            if (counted.back()) {
                ASSERT_EQ(e.CurrentHash, e.GetHashBoard()) << e.GenerateFEN();
            }
            ASSERT_EQ(e.CurrentHash, path.back());
            // CurrentHash is that of the last hashed position on the path, which is still counted,
            // so the [] lookup adds no zero entry to the map.
            ASSERT_EQ(e.historyHash.Count(e.CurrentHash), counts[e.CurrentHash]);
            ASSERT_EQ(e.History.size() + 1, path.size());
            // The comparisons over the whole table and board run at steps 0, 64, 128 and so on, up
            // to 47 times in a full walk.
            if (step % 64 == 0) {
                ASSERT_EQ(Capture(e).table, counts) << e.GenerateFEN();
                // Kings[0] is White's king and Kings[1] Black's; the attacker is the other colour.
                for (bool color : {true, false})
                    ASSERT_EQ(e.CheckKingAttacked(color), ReferenceAttack(e, !color, e.Kings[color ? 0 : 1]));
                // The attack test reads masks the moves keep up to date: on
                // every square, as the board itself says.
                for (int sq = 0; sq < 64; ++sq)
                    for (bool turn : {true, false})
                        ASSERT_EQ(e.CheckAttack(turn, Helper::Index64To128(sq)),
                                  ReferenceAttack(e, turn, Helper::Index64To128(sq)))
                            << e.GenerateFEN() << " " << sq;
                // What the moves kept up to date gives the same lists as a
                // position read afresh.
                ChessMng fresh = Started(e.GenerateFEN());
                // The order must match too, as the lists are compared index by index.
                const MoveList here = e.GetMove(false, -1), there = fresh.GetMove(false, -1);
                ASSERT_EQ(here.size(), there.size()) << e.GenerateFEN();
                for (std::size_t i = 0; i < here.size(); ++i) ASSERT_TRUE(here[i].SameFields(there[i]));
                ASSERT_EQ(e.GetAttackMove(true).size(), fresh.GetAttackMove(true).size()) << e.GenerateFEN();
            }
        }
    }
    // More than five full walks of 3000 steps. Without this the test could pass although walks
    // broke off early.
    EXPECT_GT(steps, 15000);
}

TEST(MakeUndo, LongGamesKeepTheLegalityTest) {
    // Past the plies the legality test remembers, pins still count.
    ChessMng e = Started("4r1k1/8/8/8/8/8/4N3/4K2R w - - 0 1");
    // Four half-moves bring the position back, and 80 rounds give 320. Neither repetition nor the
    // fifty-move rule stops ExecuteMove.
    for (int i = 0; i < 80; ++i) Play(e, {"h1h2", "g8g7", "h2h1", "g7g8"});
    ASSERT_EQ(e.History.size(), 320u);
    EXPECT_TRUE(e.GetMove(true, ChessMng::Squares.at("e2")).empty());
    // The knight does have pseudo-legal moves, so the empty list above comes from the pin.
    const Move knight = e.GetMove(false, ChessMng::Squares.at("e2"))[0];
    EXPECT_FALSE(e.ExecuteMove(knight, true));
    EXPECT_EQ(e.History.size(), 320u);
    // Counting the moves two plies deep must give the same as in a position without that history.
    EXPECT_EQ(e.Perft(2), Started("4r1k1/8/8/8/8/8/4N3/4K2R w - - 0 1").Perft(2));
    // The undo happens in the condition, so the body stays empty.
    while (e.CheckUndo()) {
    }
    EXPECT_EQ(e.GenerateFEN(), "4r1k1/8/8/8/8/8/4N3/4K2R w - - 0 1");
}
