"""A small UCI driver: one engine process, searches that answer every
completed depth's MultiPV lines, and the engine's best move."""
import subprocess

MATE = 100000  # a mate score: MATE - plies for the mover, -(MATE - plies) against


class Line:
    __slots__ = ("depth", "score", "mate", "pv")

    def __init__(self, depth, score, mate, pv):
        self.depth = depth
        self.score = score  # centipawns for the side to move; mates as +-(MATE - n)
        self.mate = mate    # moves to mate (>0 we mate, <0 we are mated), None if no mate seen
        self.pv = pv

    def __repr__(self):
        return "Line(d=%d %s %s)" % (self.depth, ("mate %d" % self.mate) if self.mate is not None else self.score,
                                     " ".join(self.pv[:6]))


def parse_info(words):
    """(depth, multipv, Line) from an "info" line with a score and a pv, else None."""
    if "score" not in words or "pv" not in words or "depth" not in words:
        return None
    if "lowerbound" in words or "upperbound" in words:
        return None
    depth = int(words[words.index("depth") + 1])
    mpv = int(words[words.index("multipv") + 1]) if "multipv" in words else 1
    at = words.index("score")
    kind, value = words[at + 1], int(words[at + 2])
    if kind == "mate":
        mate = value
        score = (MATE - 2 * value) if value > 0 else -(MATE + 2 * value)
    else:
        mate = None
        score = value
    pv = words[words.index("pv") + 1:]
    return depth, mpv, Line(depth, score, mate, pv)


class Engine:
    def __init__(self, path, options=(), args=()):
        self.p = subprocess.Popen([path, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send("uci")
        self.wait_for("uciok")
        for name, value in options:
            self.send("setoption name %s value %s" % (name, value))
        self.ready()

    def send(self, text):
        self.p.stdin.write(text + "\n")
        self.p.stdin.flush()

    def wait_for(self, word):
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("engine ended")
            if line.split()[:1] == [word]:
                return line

    def ready(self):
        self.send("isready")
        self.wait_for("readyok")

    def new_game(self):
        self.send("ucinewgame")
        self.ready()

    def set(self, name, value):
        self.send("setoption name %s value %s" % (name, value))

    def search(self, fen, go, multipv=1):
        """Runs "go <go>" on fen. Answers (bestmove, {depth: [Line per multipv]})
        holding only the depths at which every MultiPV line was reported."""
        self.send("setoption name MultiPV value %d" % multipv)
        self.send("position fen " + fen)
        self.send("go " + go)
        depths = {}
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("engine ended")
            words = line.split()
            if not words:
                continue
            if words[0] == "bestmove":
                best = words[1] if len(words) > 1 else "(none)"
                break
            if words[0] == "info":
                got = parse_info(words)
                if got:
                    d, k, ln = got
                    depths.setdefault(d, {})[k] = ln
        full = {}
        for d, lines in depths.items():
            n = len(lines)
            if all(i in lines for i in range(1, n + 1)):
                full[d] = [lines[i] for i in range(1, n + 1)]
        return best, full

    def analyse(self, fen, depth, multipv):
        """The lines of the deepest completed depth, best first."""
        best, full = self.search(fen, "depth %d" % depth, multipv)
        if not full:
            return best, []
        d = max(full)
        return best, full[d]

    def quit(self):
        try:
            self.send("quit")
            self.p.wait(timeout=5)
        except Exception:
            self.p.kill()
