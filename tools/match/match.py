#!/usr/bin/env python3
"""Plays the computer player's levels against each other and against stockfish.

Every player is a UCI engine process:
  level:N      chess-uci with the option Difficulty N and plain `go` (the game's
               own choice at that level: random at 1, its search depth otherwise)
  sf:SKILL     stockfish at "Skill Level" SKILL, `go depth D` (--sf-depth)

A stockfish process also referees: it lists the legal moves (`go perft 1`) and
the position (`d`) after every move, so the script needs no chess library.
Games end on mate, stalemate, threefold repetition, the fifty-move rule,
insufficient material (bare kings, one minor piece) or --max-moves full moves
(scored as a draw).

Each pairing plays every opening with both colours. The openings come from
real games, so two deterministic engines do not play the same game twice.

Example:
  tools/match/match.py --uci build-ai/src/uci/chess-uci \
      --pair level:2,level:1 --pair level:3,level:2 --pair level:3,sf:0
"""
import argparse
import collections
import subprocess
import sys
import time

OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6 f1b5",
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6",
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3",
    "c2c4 e7e5 b1c3 g8f6 g2g3",
    "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6",
    "e2e4 e7e6 d2d4 d7d5 b1c3 f8b4",
    "e2e4 c7c6 d2d4 d7d5 e4e5 c8f5",
    "g1f3 d7d5 g2g3 g8f6 f1g2 e7e6",
]


class Engine:
    def __init__(self, argv, name):
        self.name = name
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send("uci")
        self.read_until("uciok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def read_until(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError(f"{self.name} closed its output")
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def ready(self):
        self.send("isready")
        self.read_until("readyok")

    def close(self):
        try:
            self.send("quit")
            self.proc.wait(timeout=5)
        except Exception:
            self.proc.kill()


class Player:
    def __init__(self, label, uci_path, sf_path, sf_depth):
        self.label = label
        kind, _, value = label.partition(":")
        if kind == "level":
            self.engine = Engine([uci_path], label)
            self.engine.send(f"setoption name Difficulty value {int(value)}")
            self.go = "go"
        elif kind == "sf":
            self.engine = Engine([sf_path], label)
            self.engine.send("setoption name Threads value 1")
            self.engine.send(f"setoption name Skill Level value {int(value)}")
            self.go = f"go depth {sf_depth}"
        else:
            raise SystemExit(f"unknown player {label!r} (level:N or sf:SKILL)")
        self.engine.ready()
        self.think_time = 0.0
        self.moves = 0

    def new_game(self):
        self.engine.send("ucinewgame")
        self.engine.ready()

    def best_move(self, moves):
        self.engine.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
        start = time.monotonic()
        self.engine.send(self.go)
        lines = self.engine.read_until("bestmove")
        for complaint in (l for l in lines if l.startswith("info string") and self.label.startswith("level")):
            print(f"  {self.label}: {complaint} after moves {' '.join(moves)}", file=sys.stderr)
        line = lines[-1]
        self.think_time += time.monotonic() - start
        self.moves += 1
        return line.split()[1]


class Referee:
    def __init__(self, sf_path):
        self.engine = Engine([sf_path], "referee")
        self.engine.ready()

    def state(self, moves):
        """Legal moves, FEN and whether the side to move is in check."""
        self.engine.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
        self.engine.send("go perft 1")
        lines = self.engine.read_until("Nodes searched")
        legal = {l.split(":")[0] for l in lines if ":" in l and not l.startswith("Nodes")}
        self.engine.send("d")
        fen, checkers = "", ""
        for l in self.engine.read_until("Checkers"):
            if l.startswith("Fen:"):
                fen = l[5:].strip()
            if l.startswith("Checkers:"):
                checkers = l[9:].strip()
        return legal, fen, bool(checkers)


def insufficient(fen):
    pieces = [c for c in fen.split()[0] if c.isalpha() and c not in "kK"]
    return not pieces or (len(pieces) == 1 and pieces[0] in "nNbB")


def play(white, black, opening, referee, max_moves):
    """Returns 1, 0.5 or 0 from white's point of view, the reason and the last position."""
    moves = opening.split()
    seen = collections.Counter()
    for p in (white, black):
        p.new_game()
    while True:
        legal, fen, in_check = referee.state(moves)
        key = " ".join(fen.split()[:4])
        seen[key] += 1
        white_to_move = fen.split()[1] == "w"
        if not legal:
            if in_check:
                return (0.0 if white_to_move else 1.0), "mate", fen
            return 0.5, "stalemate", fen
        if seen[key] >= 3:
            return 0.5, "repetition", fen
        if int(fen.split()[4]) >= 100:
            return 0.5, "fifty moves", fen
        if insufficient(fen):
            return 0.5, "material", fen
        if int(fen.split()[5]) > max_moves:
            return 0.5, "move limit", fen
        mover = white if white_to_move else black
        move = mover.best_move(moves)
        if move not in legal:
            print(f"  {mover.label} played the illegal move {move} in {fen}", file=sys.stderr)
            return (0.0 if white_to_move else 1.0), "illegal move", fen
        moves.append(move)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--uci", default="build/release/src/uci/chess-uci")
    ap.add_argument("--stockfish", default="/usr/games/stockfish")
    ap.add_argument("--sf-depth", type=int, default=1)
    ap.add_argument("--pair", action="append", required=True,
                    help="A,B: A plays B over every opening with both colours")
    ap.add_argument("--openings", type=int, default=len(OPENINGS))
    ap.add_argument("--max-moves", type=int, default=120)
    args = ap.parse_args()

    referee = Referee(args.stockfish)
    for pair in args.pair:
        a_label, b_label = pair.split(",")
        a = Player(a_label, args.uci, args.stockfish, args.sf_depth)
        b = Player(b_label, args.uci, args.stockfish, args.sf_depth)
        score = 0.0
        games = 0
        tally = collections.Counter()
        for opening in OPENINGS[:args.openings]:
            for a_white in (True, False):
                white, black = (a, b) if a_white else (b, a)
                result, reason, fen = play(white, black, opening, referee, args.max_moves)
                a_result = result if a_white else 1.0 - result
                score += a_result
                games += 1
                tally[reason] += 1
                print(f"  {white.label} - {black.label}: {result:g}-{1 - result:g} ({reason}) {fen}", flush=True)
        per_move = lambda p: p.think_time / max(p.moves, 1)
        print(f"{a_label} vs {b_label}: {score:g}/{games} ({100 * score / games:.0f}%)  "
              f"endings {dict(tally)}  s/move {a_label} {per_move(a):.3f} {b_label} {per_move(b):.3f}",
              flush=True)
        a.engine.close()
        b.engine.close()
    referee.engine.close()


if __name__ == "__main__":
    main()
