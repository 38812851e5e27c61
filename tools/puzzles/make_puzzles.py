"""Writes the twenty puzzle positions to assets/ChallengeData/<set>/<n>.txt
after proving each one with the independent move generator in
chesscheck.py: a legal position with white to move and full-move number 1,
written exactly as the game writes a FEN (no line break); a mate-in-one has
exactly one mating move; a mate-in-two has no mate in one and a first move
after which every defence allows mate at once.

    /usr/bin/python3 tools/puzzles/make_puzzles.py [--out DIR]"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chesscheck import Position, mate_in_two_keys, mating_moves, problems_of_position  # noqa: E402

# Ordered from easy to hard within each set; the comment names the idea.
MATE_IN_ONE = [
    "6k1/1p3ppp/p1n5/8/8/P7/1r3PPP/4R1K1 w - - 0 1",                      # back rank
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 1",  # the early queen raid on f7
    "r4rk1/pp3p1p/2n1b1pQ/q7/8/8/PB1N1PPP/3R2K1 w - - 0 1",               # queen and bishop on the long diagonal
    "r1b3rk/pp4pp/2n5/q5N1/8/2P5/PP3PPP/R4RK1 w - - 0 1",                 # smothered king
    "5r1k/1R5p/p4N2/1p6/8/8/5PPP/6K1 w - - 0 1",                          # rook and knight in the corner
    "2r2r2/pp2Nppk/8/8/8/3R4/PP3PPP/6K1 w - - 0 1",                       # knight cage, rook on the file
    "2kr3r/p2nqppp/2p5/8/5B2/8/PPPQ1PPP/2KR1B1R w - - 0 1",               # two bishops criss-cross
    "r1bqkbnr/pp1p2pp/2n5/8/4N3/8/PPPP1PPP/R1B1R1K1 w - - 0 1",           # double check
    "3q2rk/pp4p1/2n4p/7Q/8/8/PB3PPP/4R1K1 w - - 0 1",                     # the defender is pinned
    "3n4/4N3/p6p/R3Pp1k/8/6PP/5PK1/8 w - f6 0 1",                         # en passant opens the rank
]
MATE_IN_TWO = [
    "2r3k1/5ppp/8/8/3Q4/8/1q3PPP/3R2K1 w - - 0 1",                        # deflect the back-rank guard
    "3r3k/pp4pp/7N/q7/2Q5/8/PP3PPP/6K1 w - - 0 1",                        # queen sacrifice, smothered mate
    "5r1k/pp2Nppp/8/7Q/8/3R4/PP3PPP/6K1 w - - 0 1",                       # queen sacrifice, rook to the h-file
    "rn1qkbnr/ppp2p1p/3p2p1/4N3/2B1P3/2N5/PPPP1PPP/R1BbK2R w KQkq - 0 1",  # let the queen go, mate with minors
    "2R2bk1/6p1/8/7p/1P1pQP2/P7/6P1/4R1K1 w - - 0 1",                     # exchange on the back rank
    "r5k1/1p1R3r/p4Qp1/2B5/P5Pp/2N5/1PK1PP1P/8 w - - 0 1",                # break the pawn shield
    "3kq2Q/1p6/4p3/1P1nB1p1/8/P2P3P/5PP1/2R3K1 w - - 0 1",                # rook sacrifice on the open file
    "2Rr3k/pp2R1p1/3B1pr1/8/P2N2Qp/7P/1P3PP1/6K1 w - - 0 1",              # a quiet capture
    "2b3qk/7n/1p5Q/4p2N/3pP3/P6P/5RP1/5RK1 w - - 0 1",                    # a quiet rook sacrifice
    "7k/1p3R1p/1r1N4/6p1/7P/6P1/2p2P2/2R2BK1 w - - 0 1",                  # a quiet move against every defence
]


def verify(fen, moves):
    p = Position(fen)
    errors = []
    if p.fen() != fen:
        errors.append("not in the game's FEN form")
    if not p.white or p.full != 1:
        errors.append("white must move, full-move number 1")
    errors += problems_of_position(p)
    if p.is_mate() or p.is_stalemate():
        errors.append("the game is already over")
    mates = mating_moves(p)
    if moves == 1:
        if len(mates) != 1:
            errors.append("%d mating moves" % len(mates))
    else:
        if mates:
            errors.append("has a mate in one")
        if not mate_in_two_keys(p):
            errors.append("no forced mate in two")
    return errors


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
    args = ap.parse_args()
    bad = False
    for moves, table in ((1, MATE_IN_ONE), (2, MATE_IN_TWO)):
        for i, fen in enumerate(table):
            errors = verify(fen, moves)
            if errors:
                bad = True
                print("ChallengeData/%d/%d: %s" % (moves, i, "; ".join(errors)), file=sys.stderr)
            path = os.path.join(args.out, "ChallengeData", str(moves), "%d.txt" % i)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="ascii", newline="") as f:
                f.write(fen)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
