#!/usr/bin/env python3
"""Plays the computer player's levels against each other and against stockfish.

Every player is a UCI engine process:
  level:N      chess-uci with the option Difficulty N and plain `go` (the game's
               own choice at that level: random at 1, its search depth otherwise)
  sf:SKILL     stockfish at "Skill Level" SKILL, `go depth D` (--sf-depth)
  elo:R        stockfish with UCI_LimitStrength on and UCI_Elo R (1350 to 2850),
               `go movetime M` (--sf-movetime); its weakened move is chosen at a
               small depth, long before the time is up

A stockfish process also referees: it lists the legal moves (`go perft 1`) and
the position (`d`) after every move, so the script needs no chess library.
Games end on mate, stalemate, threefold repetition, the fifty-move rule,
insufficient material (bare kings, one minor piece) or --max-moves full moves
(scored as a draw).

Each pairing plays every opening with both colours, --rounds times. The
openings come from real games, so two deterministic engines do not play the
same game twice; further rounds only give new games where one side chooses
at random (elo:R players do). --jobs N plays N games at once, each with its
own engine processes.

--fit rates every level:N from its games against elo:R players (whose
ratings are fixed) and the level-against-level games, by the maximum of the
likelihood of the logistic model: expected score 1 / (1 + 10^((Rb - Ra) / 400)),
a draw counting half a win; the error is one standard deviation from the
curvature of the likelihood. The scale is therefore stockfish's UCI_Elo
scale. A level whose every game was lost or won has no finite rating and is
reported as below or above its opponents.

Example:
  tools/match/match.py --uci build-ai/src/uci/chess-uci \
      --pair level:2,level:1 --pair level:3,level:2 --pair level:3,sf:0
  nice -n 19 tools/match/match.py --jobs 4 --rounds 4 --fit \
      --pair level:4,elo:1350 --pair level:4,elo:1500
"""
import argparse
import collections
import concurrent.futures
import math
import subprocess
import sys
import threading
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
    def __init__(self, label, uci_path, sf_path, sf_depth, sf_movetime=100):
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
        elif kind == "elo":
            self.engine = Engine([sf_path], label)
            self.engine.send("setoption name Threads value 1")
            self.engine.send("setoption name UCI_LimitStrength value true")
            self.engine.send(f"setoption name UCI_Elo value {int(value)}")
            self.go = f"go movetime {sf_movetime}"
        else:
            raise SystemExit(f"unknown player {label!r} (level:N, sf:SKILL or elo:R)")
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


def rating_fit(results):
    """Maximum-likelihood ratings of the level:N players.

    results: list of (a_label, b_label, score_of_a, games). elo:R players are
    anchors at R. Returns {label: (rating, error)} for every level player that
    meets an anchor, directly or through other levels; a rating is None where
    the level won or lost every game (no finite maximum).
    """
    k = math.log(10) / 400
    levels = sorted({l for a, b, _, _ in results for l in (a, b) if l.startswith("level:")})
    fixed = {l: float(l.split(":")[1]) for a, b, _, _ in results for l in (a, b) if l.startswith("elo:")}
    pairs = [(a, b, s, n) for a, b, s, n in results if (a in levels or a in fixed) and (b in levels or b in fixed)]
    out = {}
    for l in levels:
        scored = [(s if a == l else n - s, n) for a, b, s, n in pairs if l in (a, b)]
        total = sum(s for s, _ in scored)
        games = sum(n for _, n in scored)
        if total == 0 or total == games:
            out[l] = (None, "lost every game" if total == 0 else "won every game")
    free = [l for l in levels if l not in out]
    r = {l: 1500.0 for l in free}
    rating = lambda l: fixed[l] if l in fixed else r.get(l)
    cov = [[0.0] * len(free) for _ in free]
    for _ in range(200):
        grad = {l: 0.0 for l in free}
        hess = {(x, y): 0.0 for x in free for y in free}
        for a, b, s, n in pairs:
            ra, rb = rating(a), rating(b)
            if ra is None or rb is None:
                continue
            p = 1 / (1 + 10 ** ((rb - ra) / 400))
            w = n * p * (1 - p) * k * k
            if a in grad:
                grad[a] += k * (s - n * p)
                hess[a, a] -= w
            if b in grad:
                grad[b] -= k * (s - n * p)
                hess[b, b] -= w
            if a in grad and b in grad:
                hess[a, b] += w
                hess[b, a] += w
        # Newton step: solve hess * d = -grad by Gaussian elimination.
        m = [[hess[x, y] for y in free] + [-grad[x]] for x in free]
        inv = [[hess[x, y] for y in free] + [1.0 if x == y else 0.0 for y in free] for x in free]
        try:
            d = solve(m)
            cov = [solve([row[:len(free)] + [row[len(free) + j]] for row in inv]) for j in range(len(free))]
        except ZeroDivisionError:
            break
        step = max((abs(x) for x in d), default=0)
        scale = min(1.0, 200 / step) if step else 1.0
        for l, x in zip(free, d):
            r[l] += scale * x
        if step < 1e-6:
            break
    for j, l in enumerate(free):
        var = -cov[j][j]
        out[l] = (r[l], math.sqrt(var) if var > 0 else float("inf"))
    return out


def solve(m):
    """Solves the augmented system m (n rows of n + 1) by elimination with pivoting."""
    n = len(m)
    m = [row[:] for row in m]
    for c in range(n):
        p = max(range(c, n), key=lambda i: abs(m[i][c]))
        if abs(m[p][c]) < 1e-18:
            raise ZeroDivisionError
        m[c], m[p] = m[p], m[c]
        for i in range(n):
            if i != c:
                f = m[i][c] / m[c][c]
                m[i] = [x - f * y for x, y in zip(m[i], m[c])]
    return [m[i][n] / m[i][i] for i in range(n)]


def fit_from_log(paths, pairs):
    """Totals the game lines ("  A - B: 1-0 (mate) FEN") of the pairings and fits them."""
    totals = {p: [0.0, 0] for p in pairs}
    lines = [line for path in paths for line in open(path)]
    for line in lines:
        if not line.startswith("  ") or " - " not in line or ": " not in line:
            continue
        players, _, rest = line.strip().partition(": ")
        white, _, black = players.partition(" - ")
        white_score = float(rest.split("-")[0])
        for (a, b), t in totals.items():
            if (white, black) == (a, b):
                t[0] += white_score
            elif (white, black) == (b, a):
                t[0] += 1 - white_score
            else:
                continue
            t[1] += 1
    summary = []
    for (a, b), (score, games) in totals.items():
        if games:
            print(f"{a} vs {b}: {score:g}/{games} ({100 * score / games:.0f}%)")
            summary.append((a, b, score, games))
    print_fit(summary)


def print_fit(summary):
    for label, (rating, error) in rating_fit(summary).items():
        if rating is None:
            print(f"fit {label}: {error}")
        else:
            print(f"fit {label}: {rating:.0f} +- {error:.0f}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--uci", default="build/release/src/uci/chess-uci")
    ap.add_argument("--stockfish", default="/usr/games/stockfish")
    ap.add_argument("--sf-depth", type=int, default=1)
    ap.add_argument("--sf-movetime", type=int, default=100, help="milliseconds a move for elo:R players")
    ap.add_argument("--pair", action="append", required=True,
                    help="A,B: A plays B over every opening with both colours")
    ap.add_argument("--openings", type=int, default=len(OPENINGS))
    ap.add_argument("--rounds", type=int, default=1, help="times every opening is played with both colours")
    ap.add_argument("--jobs", type=int, default=1, help="games played at once")
    ap.add_argument("--max-moves", type=int, default=120)
    ap.add_argument("--fit", action="store_true", help="rate the levels from all the games (see above)")
    ap.add_argument("--from-log", metavar="FILE", action="append",
                    help="no games: total and fit the game lines earlier runs printed to FILE (repeatable)")
    args = ap.parse_args()
    if args.from_log:
        fit_from_log(args.from_log, [tuple(p.split(",")) for p in args.pair])
        return

    # Each worker thread keeps its own referee and engines, made on first use.
    local = threading.local()
    engines = []
    engines_lock = threading.Lock()
    print_lock = threading.Lock()

    def player(label):
        players = getattr(local, "players", None)
        if players is None:
            players = local.players = {}
            local.referee = Referee(args.stockfish)
            with engines_lock:
                engines.append(local.referee.engine)
        if label not in players:
            players[label] = Player(label, args.uci, args.stockfish, args.sf_depth, args.sf_movetime)
            with engines_lock:
                engines.append(players[label].engine)
        return players[label]

    def one_game(a_label, b_label, opening, a_white):
        a, b = player(a_label), player(b_label)
        white, black = (a, b) if a_white else (b, a)
        moves_before = (a.moves, b.moves)
        time_before = (a.think_time, b.think_time)
        result, reason, fen = play(white, black, opening, local.referee, args.max_moves)
        with print_lock:
            print(f"  {white.label} - {black.label}: {result:g}-{1 - result:g} ({reason}) {fen}", flush=True)
        return (result if a_white else 1.0 - result, reason,
                a.moves - moves_before[0], a.think_time - time_before[0],
                b.moves - moves_before[1], b.think_time - time_before[1])

    pairs = [tuple(p.split(",")) for p in args.pair]
    # Round by round over the pairings, so that a run stopped early has
    # played every pairing about as often.
    jobs = [(a, b, opening, a_white) for _ in range(args.rounds) for a, b in pairs
            for opening in OPENINGS[:args.openings] for a_white in (True, False)]
    results = collections.defaultdict(list)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {pool.submit(one_game, *job): job for job in jobs}
        for future in concurrent.futures.as_completed(futures):
            a, b = futures[future][:2]
            results[a, b].append(future.result())
    summary = []
    for a_label, b_label in pairs:
        games = results[a_label, b_label]
        score = sum(g[0] for g in games)
        tally = collections.Counter(g[1] for g in games)
        per_move = lambda moves, secs: secs / max(moves, 1)
        a_s = per_move(sum(g[2] for g in games), sum(g[3] for g in games))
        b_s = per_move(sum(g[4] for g in games), sum(g[5] for g in games))
        print(f"{a_label} vs {b_label}: {score:g}/{len(games)} ({100 * score / len(games):.0f}%)  "
              f"endings {dict(tally)}  s/move {a_label} {a_s:.3f} {b_label} {b_s:.3f}", flush=True)
        summary.append((a_label, b_label, score, len(games)))
    if args.fit:
        print_fit(summary)
    for engine in engines:
        engine.close()


if __name__ == "__main__":
    main()
