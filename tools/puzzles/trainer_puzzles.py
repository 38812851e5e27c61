"""Builds the trainer's puzzle set (assets/ChallengeData/Trainer/puzzles.csv)
from games stockfish plays against itself. Run by hand; it takes hours.

    /usr/bin/python3 tools/puzzles/trainer_puzzles.py games  --games 3000 --jobs 6
    /usr/bin/python3 tools/puzzles/trainer_puzzles.py ladder --jobs 6
    /usr/bin/python3 tools/puzzles/trainer_puzzles.py write
    /usr/bin/python3 tools/puzzles/trainer_puzzles.py stats

Every step appends to a work file in --work (default build/puzzles) and
passes over what is already there, so a step stopped at any point goes on
where it was. Everything follows from the seeds: game n is played from
opening n % len(OPENINGS) by two sides of the strengths drawn from
random.Random(n), and each side's weakness draws from the same generator.
See "Puzzle trainer" in README.md for the tests a position passes."""
import argparse
import gzip
import hashlib
import json
import math
import multiprocessing
import os
import random
import signal
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from chesscheck import Position, sq_index  # noqa: E402
from uci import MATE, Engine  # noqa: E402

STOCKFISH = "/usr/games/stockfish"
CHESS_UCI = os.path.join(ROOT, "build", "release", "src", "uci", "chess-uci")
OUT = os.path.join(ROOT, "assets", "ChallengeData", "Trainer", "puzzles.csv")

PROOF_DEPTH = 20      # every solver move of a puzzle is proved at this depth
FILTER_DEPTH = 8      # the cheap look at every position of a game
WIN = 200             # centipawns: the best move wins
HOLD = 50             # the second best does not (or the best only holds)
FILTER_WIN, FILTER_HOLD = 150, 100
SECOND_DEPTH, SECOND_WIN, SECOND_HOLD = 14, 200, 50
PLAIN_EVAL = 250      # a piece up is a plain win while the eval stays at this
MAX_SOLVER_MOVES = 4
HASH_MB = 64
DEFENCE_LOSS = 300    # a defence: every other move loses this much or more
ELOS = list(range(1350, 2851, 150))  # 1350 ... 2850: stockfish's strength range
VALUES = {"p": 1, "n": 3, "b": 3, "r": 5, "q": 9, "k": 0}

# Opening lines in coordinate notation; the games start from these and the
# weak sides' choices spread them further.
OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", "e2e4 e7e5 g1f3 b8c6 d2d4 e5d4",
    "e2e4 e7e5 g1f3 g8f6", "e2e4 e7e5 f2f4", "e2e4 e7e5 b1c3 g8f6", "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4",
    "e2e4 c7c5 g1f3 b8c6", "e2e4 c7c5 b1c3", "e2e4 c7c5 c2c3", "e2e4 e7e6 d2d4 d7d5", "e2e4 c7c6 d2d4 d7d5",
    "e2e4 d7d5 e4d5 d8d5", "e2e4 d7d6 d2d4 g8f6 b1c3 g7g6", "e2e4 g8f6", "e2e4 g7g6",
    "d2d4 d7d5 c2c4 e7e6", "d2d4 d7d5 c2c4 c7c6", "d2d4 d7d5 c2c4 d5c4", "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7",
    "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4", "d2d4 g8f6 c2c4 e7e6 g1f3 b7b6", "d2d4 g8f6 c2c4 c7c5 d4d5",
    "d2d4 f7f5", "d2d4 d7d5 c1f4", "d2d4 g8f6 c1g5", "c2c4 e7e5", "c2c4 c7c5", "c2c4 g8f6 b1c3 e7e5",
    "g1f3 d7d5 g2g3", "g1f3 g8f6 c2c4 b7b6", "b2b3 e7e5", "f2f4 d7d5", "g2g3 d7d5", "e2e4 b8c6",
    "e2e4 e7e5 d2d4 e5d4 d1d4", "e2e4 e7e5 g1f3 d7d6", "e2e4 c7c5 d2d4 c5d4 c2c3", "d2d4 e7e6 c2c4 f8b4",
    "e2e4 e7e5 g1f3 b8c6 b1c3 g8f6",
]


# ---------------------------------------------------------------- positions

def move_of(pos, text):
    for m, n in pos.legal_moves():
        if Position.move_text(m) == text:
            return m, n
    return None, None


def play(pos, text):
    m, n = move_of(pos, text)
    if m is None:
        raise ValueError("illegal move %s in %s" % (text, pos.fen()))
    return n


def clean_fen(pos):
    """The FEN with an en passant square only where a capture there is legal."""
    if pos.ep >= 0 and not any(m[3] == "ep" for m, _ in pos.legal_moves()):
        saved, pos.ep = pos.ep, -1
        text = pos.fen()
        pos.ep = saved
        return text
    return pos.fen()


def material(pos, white):
    """Material of white minus black, seen from the given side."""
    total = 0
    for s in range(128):
        if s & 0x88:
            continue
        p = pos.board[s]
        if p is not None:
            v = VALUES[p.lower()]
            total += v if p.isupper() else -v
    return total if white else -total


def pieces_without_pawns(pos):
    return sum(VALUES[p.lower()] for p in pos.board if p is not None and p.lower() not in "pk")


# -------------------------------------------------------------- weak sides

def skill_level(elo):
    """Stockfish's own conversion of an Elo to its (fractional) skill level."""
    return min(20.0, max(0.0, ((elo - 1346.6) / 143.4) ** (1 / 0.806)))


def weak_pick(lines, level, rng):
    """Stockfish's skill-level choice among its MultiPV lines (its formula,
    with its random term drawn from our generator so a seed replays)."""
    to_internal = 3.6  # the engine's internal units per centipawn, near enough
    top = lines[0].score * to_internal
    delta = min(top - lines[-1].score * to_internal, 126)
    weakness = 120 - 2 * level
    best, best_value = lines[0].pv[0], -1e18
    for ln in lines:
        s = ln.score * to_internal
        push = (weakness * (top - s) + delta * (rng.randrange(int(weakness)))) / 128
        if s + push >= best_value:
            best_value, best = s + push, ln.pv[0]
    return best


def weak_move(engine, fen, elo, rng, nodes):
    """The move a side of the given strength plays: a fractional level rounds
    up at random, the choice is made at depth 1 + level among four lines
    (or at the deepest depth the node budget reached); level 20 plays the
    best move of the budget."""
    level = skill_level(elo)
    whole = int(level)
    if rng.random() < level - whole:
        whole += 1
    if whole >= 20:
        best, full = engine.search(fen, "nodes %d" % nodes, 1)
        return best, (full[max(full)][0] if full else None)
    best, full = engine.search(fen, "nodes %d" % nodes, 4)
    if not full:
        return best, None
    usable = [d for d in full if d <= 1 + whole]
    d = max(usable) if usable else min(full)
    return weak_pick(full[d], whole, rng), full[max(full)][0]


# ------------------------------------------------------------------- games

def play_game(engine, seed):
    rng = random.Random(seed)
    elos = (rng.choice(ELOS), rng.choice(ELOS))
    opening = OPENINGS[seed % len(OPENINGS)].split()
    pos = Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
    moves, seen, decided = [], {}, 0
    for mv in opening:
        pos = play(pos, mv)
        moves.append(mv)
    while len(moves) < 220:
        legal = pos.legal_moves()
        if not legal or pos.half >= 100:
            break
        key = pos.fen().rsplit(" ", 2)[0]
        seen[key] = seen.get(key, 0) + 1
        if seen[key] >= 3:
            break
        elo = elos[0] if pos.white else elos[1]
        mv, top = weak_move(engine, pos.fen(), elo, rng, 3000 if elo < 2800 else 20000)
        if mv == "(none)":
            break
        # A game long decided teaches little more: stop it.
        decided = decided + 1 if top is not None and abs(top.score) >= 1500 else 0
        if decided >= 8:
            break
        pos = play(pos, mv)
        moves.append(mv)
    return {"elos": elos, "moves": moves}


# ---------------------------------------------------------------- the test

def wins(ln, limit=WIN):
    return ln.mate is not None and ln.mate > 0 or ln.mate is None and ln.score >= limit


def holds(ln, limit=HOLD):
    """The second line does not win: at most +limit, or a mate against."""
    return ln.mate is not None and ln.mate < 0 or ln.mate is None and ln.score <= limit


def classify(lines, win=WIN, hold=HOLD):
    """"win" when the best wins and the second does not, "defence" when the
    best holds a position every other move loses, else a rejection reason."""
    if len(lines) < 2:
        return "one legal move"
    a, b = lines[0], lines[1]
    if wins(a, win):
        if holds(b, hold):
            return "win"
        if a.pv[0][:4] == b.pv[0][:4] and len(a.pv[0]) == 5:
            return "promotion equal"
        return "second also wins"
    if a.mate is None and -hold <= a.score < win and (b.mate is not None and b.mate < 0 or
                                                       b.mate is None and b.score <= -win):
        return "defence"
    return "no winning move"


def plain_after(start, pos, white, quick):
    """Whether the win is plain in pos (the solver to move): a piece or more
    up on start, and the cheap look still sees at least +2.5 or a mate, so
    that nothing of it hangs."""
    if material(pos, white) - material(start, white) < 3 or not quick:
        return False
    return wins(quick[0], PLAIN_EVAL)


def prove(engine, fen):
    """Follows the line from fen. Answers (puzzle dict, None) or (None, reason)."""
    start = Position(fen)
    white = start.white
    _, lines = engine.analyse(fen, PROOF_DEPTH, 2)
    kind = classify(lines)
    if kind not in ("win", "defence"):
        return None, kind
    if kind == "defence":
        # Only a hard defence: every other move loses at least a piece's
        # worth, and the move is not just taking an attacked piece away.
        b = lines[1]
        if b.mate is None and b.score > -DEFENCE_LOSS:
            return None, "defence: others lose too little"
        mv = lines[0].pv[0]
        s = sq_index(mv[:2])
        if start.board[s].lower() != "k" and start.attacked(s, not white):
            return None, "defence: the attacked piece steps away"
        return {"fen": fen, "moves": [mv], "kind": "defence", "eval": lines[0].score}, None
    moves, pos = [], start
    mating = lines[0].mate is not None and lines[0].mate <= MAX_SOLVER_MOVES
    for k in range(MAX_SOLVER_MOVES):
        best = lines[0]
        moves.append(best.pv[0])
        pos = play(pos, best.pv[0])
        if pos.is_mate():
            return {"fen": fen, "moves": moves, "kind": "mate", "eval": lines[0].score}, None
        if not pos.legal_moves():
            return None, "stalemate"
        if len(best.pv) >= 2:
            reply = best.pv[1]
        else:
            reply, _ = engine.analyse(clean_fen(pos), PROOF_DEPTH - 2, 1)
        after = play(pos, reply)
        after_fen = clean_fen(after)
        # A cheap look at the solver's next position: whether the win is
        # plain already, and whether a next move can be unique at all.
        _, quick = engine.analyse(after_fen, SECOND_DEPTH, 2)
        plain = plain_after(start, after, white, quick)
        material_puzzle = {"fen": fen, "moves": list(moves), "kind": "material", "eval": lines[0].score}
        if plain and not mating:
            return material_puzzle, None
        if k + 1 == MAX_SOLVER_MOVES:
            return (material_puzzle, None) if plain else (None, "no plain win within four moves")
        looked = classify(quick, SECOND_WIN, SECOND_HOLD)
        if looked != "win":
            return (material_puzzle, None) if plain else (None, "later move (depth %d): %s" % (SECOND_DEPTH, looked))
        _, lines = engine.analyse(after_fen, PROOF_DEPTH, 2)
        again = classify(lines)
        if again != "win":
            return (material_puzzle, None) if plain else (None, "later move: " + again)
        moves.append(reply)
        pos = after
    return None, "no plain win within four moves"


def recaptures(before, last, first):
    """Whether first takes back on the square where the move last took."""
    return before.board[sq_index(last[2:4])] is not None and first[2:4] == last[2:4]


def scan_game(engine, seed):
    engine.new_game()
    t0 = time.time()
    game = play_game(engine, seed)
    pos = Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
    positions = []
    for mv in game["moves"]:
        positions.append(pos)
        pos = play(pos, mv)
    result = {"seed": seed, "elos": game["elos"], "moves": " ".join(game["moves"]), "plies": len(game["moves"]),
              "puzzles": [], "rejected": {}, "filtered": 0, "second look": 0}
    skip_until, defences = -1, 0
    # Defences are looked for in every third game only: they are common and
    # the set wants few of them.
    want = ("win", "defence") if seed % 3 == 0 else ("win",)
    for ply, p in enumerate(positions):
        if ply < 6 or ply <= skip_until:
            continue
        fen = clean_fen(p)
        # Two cheap looks before the proof: depth 8, then depth 14 with
        # nearly the proof's margins.
        _, lines = engine.analyse(fen, FILTER_DEPTH, 2)
        kind = classify(lines, FILTER_WIN, FILTER_HOLD)
        if kind not in want or recaptures(positions[ply - 1], game["moves"][ply - 1], lines[0].pv[0]):
            result["filtered"] += 1
            continue
        _, lines = engine.analyse(fen, SECOND_DEPTH, 2)
        kind = classify(lines, SECOND_WIN, SECOND_HOLD)
        if kind not in want:
            result["second look"] += 1
            continue
        puzzle, reason = prove(engine, fen)
        if puzzle is not None and recaptures(positions[ply - 1], game["moves"][ply - 1], puzzle["moves"][0]):
            puzzle, reason = None, "a plain recapture"
        if puzzle is None:
            result["rejected"][reason] = result["rejected"].get(reason, 0) + 1
            continue
        if puzzle["kind"] == "defence":
            if defences:
                result["rejected"]["defence: one a game"] = result["rejected"].get("defence: one a game", 0) + 1
                continue
            defences += 1
        puzzle["ply"] = ply
        result["puzzles"].append(puzzle)
        skip_until = ply + len(puzzle["moves"])  # the line's own later positions
    result["seconds"] = round(time.time() - t0, 1)
    return result


# ------------------------------------------------------------------ ladder

_engine = None
_ours = None


def _init_stockfish():
    global _engine
    _engine = Engine(STOCKFISH, [("Threads", 1), ("Hash", HASH_MB)])


def _init_ladder():
    global _engine, _ours
    _init_stockfish()
    _ours = Engine(CHESS_UCI) if os.path.exists(CHESS_UCI) else None


def _scan(seed):
    return scan_game(_engine, seed)


LADDER_NODES = 20000   # stockfish's fixed short budget per move on the ladder
OURS_MOVETIME = 150    # milliseconds for our levels
TRIALS = 2             # seeded trials per stockfish strength


def ladder_rungs():
    rungs = [("ours", lv, 0) for lv in (3, 4, 5)]
    rungs += [("sf", elo, t) for elo in ELOS for t in range(TRIALS)]
    return rungs


def _ladder(item):
    key, fen, moves = item
    out = {}
    solver = moves[0::2]
    for kind, strength, trial in ladder_rungs():
        name = "%s%d.%d" % (kind, strength, trial)
        rng = random.Random("%s/%s" % (key, name))
        pos, ok = Position(fen), True
        if kind == "ours":
            if _ours is None:
                continue
            _ours.set("Difficulty", strength)
            _ours.new_game()
        else:
            _engine.new_game()
        for i, mv in enumerate(moves):
            if i % 2 == 0:
                if kind == "ours":
                    got, _ = _ours.search(clean_fen(pos), "movetime %d" % OURS_MOVETIME, 1)
                else:
                    got, _ = weak_move(_engine, clean_fen(pos), strength, rng, LADDER_NODES)
                if got != mv and not (i == len(moves) - 1 and gives_mate(pos, got) and gives_mate(pos, mv)):
                    ok = False
                    break
            pos = play(pos, mv)
        out[name] = ok
    return {"key": key, "ladder": out}


def gives_mate(pos, mv):
    m, n = move_of(pos, mv)
    return m is not None and n.is_mate()


# Where each searcher of the ladder stands on the rating scale: our levels
# as the setup screen states them, stockfish by its UCI_Elo.
OUR_STRENGTH = {3: 1000, 4: 1500, 5: 1750}


def rung_strength(name):
    kind, rest = name[:2], name[2:]
    if kind == "ou":
        return OUR_STRENGTH[int(name[4:].split(".")[0])]
    return int(rest.split(".")[0])


def rating_of(ladder):
    """The rating D that makes the ladder's results most likely when a
    searcher of strength R finds every move of the line with probability
    1 / (1 + 10^((D - R) / 400)), with a prior of 1500 +- 600 on D (so that
    a line every searcher finds, or none, still gets a finite rating)."""
    tries = [(rung_strength(k), ok) for k, ok in ladder.items()]
    best, best_value = 1500, -1e18
    for d in range(400, 3001, 10):
        value = -0.5 * ((d - 1500) / 600.0) ** 2
        for r, ok in tries:
            p = 1.0 / (1.0 + 10 ** ((d - r) / 400.0))
            value += math.log(p if ok else 1 - p)
        if value > best_value:
            best, best_value = d, value
    return best


# ------------------------------------------------------------------- files

def read_jsonl(path):
    out = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line:
                    try:
                        out.append(json.loads(line))
                    except ValueError:
                        pass  # a line cut short by a stop
    return out


def defence_scan(engine, game):
    """The second pass over a stored game of a seed whose first pass looked
    for wins only: its first hard defence, found by the same tests (the
    cheap ones first), away from the game's other puzzles."""
    engine.new_game()
    t0 = time.time()
    moves = game["moves"].split()
    pos = Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
    positions = []
    for mv in moves:
        positions.append(pos)
        pos = play(pos, mv)
    used = set()
    for p in game["puzzles"]:
        used.update(range(p["ply"] - 1, p["ply"] + len(p["moves"]) + 1))
    result = {"seed": game["seed"], "puzzles": [], "rejected": {}, "filtered": 0, "second look": 0}
    for ply, p in enumerate(positions):
        if ply < 6 or ply in used:
            continue
        fen = clean_fen(p)
        _, lines = engine.analyse(fen, FILTER_DEPTH, 2)
        if classify(lines, FILTER_WIN, FILTER_HOLD) != "defence" or len(lines) < 2:
            result["filtered"] += 1
            continue
        mv = lines[0].pv[0]
        s = sq_index(mv[:2])
        if recaptures(positions[ply - 1], moves[ply - 1], mv) or (
                p.board[s].lower() != "k" and p.attacked(s, not p.white)):
            result["filtered"] += 1
            continue
        _, lines = engine.analyse(fen, SECOND_DEPTH, 2)
        if classify(lines, SECOND_WIN, SECOND_HOLD) != "defence":
            result["second look"] += 1
            continue
        puzzle, reason = prove(engine, fen)
        if puzzle is not None and puzzle["kind"] != "defence":
            puzzle, reason = None, "defence pass: a win after all"
        if puzzle is not None and recaptures(positions[ply - 1], moves[ply - 1], puzzle["moves"][0]):
            puzzle, reason = None, "a plain recapture"
        if puzzle is None:
            result["rejected"][reason] = result["rejected"].get(reason, 0) + 1
            continue
        puzzle["ply"] = ply
        result["puzzles"].append(puzzle)
        break
    result["seconds"] = round(time.time() - t0, 1)
    return result


def _defences(game):
    return defence_scan(_engine, game)


def cmd_defences(args):
    path = os.path.join(args.work, "defences.jsonl")
    while True:
        done = {g["seed"] for g in read_jsonl(path)}
        todo = [g for g in sorted(read_games(args.work), key=lambda g: g["seed"])
                if g["seed"] % 3 != 0 and g["seed"] not in done]
        if todo:
            with multiprocessing.Pool(args.jobs, initializer=_init_stockfish) as pool, \
                    open(path, "a", encoding="utf-8") as f:
                for r in pool.imap_unordered(_defences, todo):
                    f.write(json.dumps(r) + "\n")
                    f.flush()
        if not args.follow:
            return
        time.sleep(30)


def read_games(work):
    """The games of every games*.jsonl (one per run on its own seed range)."""
    out = []
    for name in sorted(os.listdir(work)):
        if name.startswith("games") and name.endswith(".jsonl"):
            out += read_jsonl(os.path.join(work, name))
    return out


def unique_puzzles(work):
    """Accepted puzzles over all games, one per position, in seed order."""
    seen, out = set(), []
    passes = read_games(work) + read_jsonl(os.path.join(work, "defences.jsonl"))
    for g in sorted(passes, key=lambda g: (g["seed"], "elos" not in g)):
        for p in g["puzzles"]:
            key = " ".join(p["fen"].split()[:4])
            if key in seen:
                continue
            seen.add(key)
            out.append(dict(p, key=key, seed=g["seed"]))
    return out


def ladder_key(p):
    """The ladder's results belong to a position and its line."""
    return p["key"] + "|" + " ".join(p["moves"])


def themes_of(p):
    pos = Position(p["fen"])
    t = []
    solver = (len(p["moves"]) + 1) // 2
    if p["kind"] == "mate":
        t.append("mateIn%d" % solver)
    elif p["kind"] == "material":
        t.append("material")
    else:
        t.append("defence")
    if any(len(m) == 5 for m in p["moves"][0::2]):
        t.append("promotion")
    if pieces_without_pawns(pos) <= 26:
        t.append("endgame")
    elif pos.full <= 12:
        t.append("opening")
    else:
        t.append("middlegame")
    return t


def cmd_games(args):
    path = os.path.join(args.work, "games%s.jsonl" % args.part)
    done = {g["seed"] for g in read_games(args.work)}
    todo = [s for s in range(args.first, args.first + args.games) if s not in done]
    print("%d games to play, %d done" % (len(todo), len(done)), flush=True)
    with multiprocessing.Pool(args.jobs, initializer=_init_stockfish) as pool, open(path, "a", encoding="utf-8") as f:
        for r in pool.imap_unordered(_scan, todo):
            f.write(json.dumps(r) + "\n")
            f.flush()
            print("game %d: %d plies, %d puzzles, %.0f s" % (r["seed"], r["plies"], len(r["puzzles"]), r["seconds"]),
                  flush=True)


def cmd_ladder(args):
    path = os.path.join(args.work, "ladder.jsonl")
    while True:
        done = {r["key"] for r in read_jsonl(path)}
        todo = [(ladder_key(p), p["fen"], p["moves"]) for p in unique_puzzles(args.work) if ladder_key(p) not in done]
        if not todo:
            if not args.follow:
                return
            time.sleep(60)
            continue
        with multiprocessing.Pool(args.jobs, initializer=_init_ladder) as pool, \
                open(path, "a", encoding="utf-8") as f:
            for r in pool.imap_unordered(_ladder, todo):
                f.write(json.dumps(r) + "\n")
                f.flush()
        if not args.follow:
            return


PROOF16 = "proof16.jsonl"


def _recheck(item):
    """The check the test suite makes again on drawn puzzles (stockfish,
    depth 16, two lines, a fresh hash of 16 MB): the stored first move is
    the best and the second is clearly worse."""
    key, fen, moves, defence = item
    _engine.new_game()
    _, lines = _engine.analyse(fen, 16, 2)
    if len(lines) < 2 or lines[0].pv[0] != moves[0]:
        return {"key": key, "ok": False, "why": "another best move at depth 16"}

    def score(ln):  # the test's scale: a mate in n as +-(10000 - n)
        if ln.mate is None:
            return ln.score
        return 10000 - ln.mate if ln.mate > 0 else -10000 - ln.mate
    ok = score(lines[1]) <= -200 if defence else score(lines[0]) - score(lines[1]) >= 100
    return {"key": key, "ok": ok, "why": "" if ok else "second best too close at depth 16"}


def _init_recheck():
    global _engine
    _engine = Engine(STOCKFISH, [("Threads", 1), ("Hash", 16)])


def puzzle_id(p):
    return hashlib.sha1((p["fen"] + "|" + " ".join(p["moves"])).encode()).hexdigest()[:6]


def cmd_write(args):
    ladder = {r["key"]: r["ladder"] for r in read_jsonl(os.path.join(args.work, "ladder.jsonl"))}
    puzzles = [p for p in unique_puzzles(args.work) if ladder_key(p) in ladder]
    # The depth-16 check, kept in its own work file.
    path = os.path.join(args.work, PROOF16)
    checked = {r["key"]: r for r in read_jsonl(path)}
    todo = [(ladder_key(p), p["fen"], p["moves"], p["kind"] == "defence") for p in puzzles
            if ladder_key(p) not in checked]
    if todo:
        with multiprocessing.Pool(args.jobs, initializer=_init_recheck) as pool, open(path, "a", encoding="utf-8") as f:
            for r in pool.imap_unordered(_recheck, todo, chunksize=4):
                checked[r["key"]] = r
                f.write(json.dumps(r) + "\n")
    rows, dropped, ids = [], 0, set()
    for p in puzzles:
        if not checked[ladder_key(p)]["ok"]:
            dropped += 1
            continue
        pid = puzzle_id(p)
        if pid in ids:
            dropped += 1
            continue
        ids.add(pid)
        rows.append((pid, p, rating_of(ladder[ladder_key(p)]), themes_of(p)))
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    text = "".join("%s,%s,%s,%d,%s\n" % (pid, p["fen"], " ".join(p["moves"]), rating, " ".join(themes))
                   for pid, p, rating, themes in rows)
    with open(args.out, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    packed = len(gzip.compress(text.encode(), 9))
    print("%d puzzles written to %s (%d bytes, %d gzipped); %d left out by the depth-16 check or as repeats" % (
        len(rows), args.out, len(text), packed, dropped))
    if packed >= 300 * 1024:
        raise SystemExit("the set is over 300 kB gzipped")


def cmd_stats(args):
    games = read_games(args.work)
    second_pass = read_jsonl(os.path.join(args.work, "defences.jsonl"))
    rejected, filtered, second, seconds = {}, 0, 0, 0.0
    for g in games + second_pass:
        filtered += g["filtered"]
        second += g.get("second look", 0)
        seconds += g["seconds"]
        for k, v in g["rejected"].items():
            rejected[k] = rejected.get(k, 0) + v
    puzzles = unique_puzzles(args.work)
    print("games %d, engine-seconds %.0f, positions looked at %d" % (
        len(games), seconds, sum(max(0, g["plies"] - 6) for g in games)))
    print("passed over at depth %d: %d; at depth %d: %d" % (FILTER_DEPTH, filtered, SECOND_DEPTH, second))
    for k, v in sorted(rejected.items(), key=lambda kv: -kv[1]):
        print("rejected at depth %d: %-32s %d" % (PROOF_DEPTH, k, v))
    print("defence pass: %d games, %d defences" % (len(second_pass), sum(len(g["puzzles"]) for g in second_pass)))
    dup = sum(len(g["puzzles"]) for g in games + second_pass) - len(puzzles)
    print("accepted %d (+%d repeats of a position)" % (len(puzzles), dup))
    ladder = {r["key"]: r["ladder"] for r in read_jsonl(os.path.join(args.work, "ladder.jsonl"))}
    themes, bands = {}, {}
    for p in puzzles:
        for t in themes_of(p):
            themes[t] = themes.get(t, 0) + 1
        if ladder_key(p) in ladder:
            b = rating_of(ladder[ladder_key(p)]) // 200 * 200
            bands[b] = bands.get(b, 0) + 1
    print("themes:", ", ".join("%s %d" % kv for kv in sorted(themes.items())))
    print("white to move %d, black %d" % (sum(1 for p in puzzles if " w " in p["fen"]),
                                          sum(1 for p in puzzles if " b " in p["fen"])))
    print("rating bands:", ", ".join("%d-%d %d" % (b, b + 199, n) for b, n in sorted(bands.items())))


def main():
    # A stop by signal ends the pools' workers too (they leave the with).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    ap = argparse.ArgumentParser()
    ap.add_argument("step", choices=("games", "defences", "ladder", "write", "stats"))
    ap.add_argument("--work", default=os.path.join(ROOT, "build", "puzzles"))
    ap.add_argument("--games", type=int, default=3000)
    ap.add_argument("--first", type=int, default=0)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--part", default="", help="games: a name for this run's file (games<part>.jsonl)")
    ap.add_argument("--follow", action="store_true", help="ladder, defences: wait for more until stopped")
    ap.add_argument("--out", default=OUT)
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    {"games": cmd_games, "defences": cmd_defences, "ladder": cmd_ladder, "write": cmd_write,
     "stats": cmd_stats}[args.step](args)


if __name__ == "__main__":
    main()
