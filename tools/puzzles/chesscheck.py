"""A small, self-contained chess move generator used to prove the puzzle
positions: legality of the position, checkmate, and forced mates in one and
two moves. It shares no code with the game's rules engine on purpose, so the
two can check each other."""

FILES = "abcdefgh"
KNIGHT = (33, 31, 18, 14, -33, -31, -18, -14)
KING = (1, -1, 16, -16, 17, 15, -17, -15)
ROOK = (1, -1, 16, -16)
BISHOP = (17, 15, -17, -15)


def sq_name(s):
    return FILES[s & 7] + str((s >> 4) + 1)


def sq_index(name):
    return FILES.index(name[0]) + 16 * (int(name[1]) - 1)


class Position:
    def __init__(self, fen):
        f = fen.split(" ")
        if len(f) != 6:
            raise ValueError("a FEN has six fields: " + fen)
        self.board = [None] * 128
        rank, file = 7, 0
        for c in f[0]:
            if c == "/":
                if file != 8:
                    raise ValueError("rank with %d squares" % file)
                rank -= 1
                file = 0
            elif c.isdigit():
                file += int(c)
            else:
                if c.lower() not in "pnbrqk" or file > 7 or rank < 0:
                    raise ValueError("bad placement " + f[0])
                self.board[rank * 16 + file] = c
                file += 1
        if rank != 0 or file != 8:
            raise ValueError("placement does not cover 64 squares")
        if f[1] not in ("w", "b"):
            raise ValueError("side to move")
        self.white = f[1] == "w"
        self.castle = "" if f[2] == "-" else f[2]
        self.ep = -1 if f[3] == "-" else sq_index(f[3])
        self.half = int(f[4])
        self.full = int(f[5])

    # ---- writing ----
    def fen(self):
        rows = []
        for rank in range(7, -1, -1):
            row, empty = "", 0
            for file in range(8):
                p = self.board[rank * 16 + file]
                if p is None:
                    empty += 1
                else:
                    if empty:
                        row += str(empty)
                        empty = 0
                    row += p
            if empty:
                row += str(empty)
            rows.append(row)
        castle = "".join(c for c in "KQkq" if c in self.castle) or "-"
        ep = "-" if self.ep < 0 else sq_name(self.ep)
        return "%s %s %s %s %d %d" % ("/".join(rows), "w" if self.white else "b", castle, ep, self.half, self.full)

    # ---- attacks ----
    @staticmethod
    def is_white(p):
        return p.isupper()

    def king_square(self, white):
        k = "K" if white else "k"
        for s in range(128):
            if not s & 0x88 and self.board[s] == k:
                return s
        return -1

    def attacked(self, s, by_white):
        b = self.board
        pawn = "P" if by_white else "p"
        for d in ((-15, -17) if by_white else (15, 17)):
            t = s + d
            if not t & 0x88 and b[t] == pawn:
                return True
        for d in KNIGHT:
            t = s + d
            if not t & 0x88 and b[t] == ("N" if by_white else "n"):
                return True
        for d in KING:
            t = s + d
            if not t & 0x88 and b[t] == ("K" if by_white else "k"):
                return True
        for dirs, kinds in ((ROOK, "rq"), (BISHOP, "bq")):
            for d in dirs:
                t = s + d
                while not t & 0x88:
                    p = b[t]
                    if p is not None:
                        if p.isupper() == by_white and p.lower() in kinds:
                            return True
                        break
                    t += d
        return False

    def in_check(self, white=None):
        if white is None:
            white = self.white
        k = self.king_square(white)
        return self.attacked(k, not white)

    # ---- moves: (from, to, promotion letter or "", flag) ----
    def pseudo_moves(self):
        b, w, out = self.board, self.white, []
        for s in range(128):
            if s & 0x88 or b[s] is None or b[s].isupper() != w:
                continue
            kind = b[s].lower()
            if kind == "p":
                fwd = 16 if w else -16
                last = 7 if w else 0
                start = 1 if w else 6
                t = s + fwd
                if not t & 0x88 and b[t] is None:
                    self._pawn_to(s, t, last, out, "")
                    if (s >> 4) == start and b[t + fwd] is None:
                        out.append((s, t + fwd, "", "double"))
                for d in (fwd + 1, fwd - 1):
                    t = s + d
                    if t & 0x88:
                        continue
                    if b[t] is not None and b[t].isupper() != w:
                        self._pawn_to(s, t, last, out, "")
                    elif t == self.ep:
                        out.append((s, t, "", "ep"))
            elif kind in "nk":
                for d in (KNIGHT if kind == "n" else KING):
                    t = s + d
                    if not t & 0x88 and (b[t] is None or b[t].isupper() != w):
                        out.append((s, t, "", ""))
            else:
                dirs = ROOK if kind == "r" else BISHOP if kind == "b" else ROOK + BISHOP
                for d in dirs:
                    t = s + d
                    while not t & 0x88:
                        if b[t] is None:
                            out.append((s, t, "", ""))
                        else:
                            if b[t].isupper() != w:
                                out.append((s, t, "", ""))
                            break
                        t += d
        # castling: king and rook on their squares, path empty, king not
        # in check and not crossing or landing on an attacked square
        home = 0 if w else 112
        for side, letter, rook, path, cross in (("K", "K", 7, (5, 6), (4, 5, 6)), ("Q", "Q", 0, (1, 2, 3), (4, 3, 2))):
            right = letter if w else letter.lower()
            if right not in self.castle:
                continue
            if b[home + 4] != ("K" if w else "k") or b[home + rook] != ("R" if w else "r"):
                continue
            if any(b[home + p] is not None for p in path):
                continue
            if any(self.attacked(home + c, not w) for c in cross):
                continue
            out.append((home + 4, home + (6 if side == "K" else 2), "", "castle"))
        return out

    @staticmethod
    def _pawn_to(s, t, last, out, flag):
        if (t >> 4) == last:
            for p in "qrbn":
                out.append((s, t, p, flag))
        else:
            out.append((s, t, "", flag))

    def make(self, m):
        """Returns the position after the move (a copy)."""
        s, t, promo, flag = m
        n = Position.__new__(Position)
        n.board = self.board[:]
        n.white = not self.white
        n.castle = self.castle
        n.ep = -1
        n.full = self.full + (0 if self.white else 1)
        p = n.board[s]
        capture = n.board[t] is not None or flag == "ep"
        n.half = 0 if (capture or p.lower() == "p") else self.half + 1
        n.board[t] = p
        n.board[s] = None
        if flag == "ep":
            n.board[t + (-16 if self.white else 16)] = None
        if flag == "double":
            n.ep = (s + t) // 2
        if promo:
            n.board[t] = promo.upper() if self.white else promo
        if flag == "castle":
            home = s & 0x70
            if t > s:
                n.board[home + 5], n.board[home + 7] = n.board[home + 7], None
            else:
                n.board[home + 3], n.board[home + 0] = n.board[home + 0], None
        for sq, rights in ((4, "KQ"), (7, "K"), (0, "Q"), (116, "kq"), (119, "k"), (112, "q")):
            if s == sq or t == sq:
                n.castle = "".join(c for c in n.castle if c not in rights)
        return n

    def legal_moves(self):
        out = []
        for m in self.pseudo_moves():
            n = self.make(m)
            if not n.in_check(self.white):
                out.append((m, n))
        return out

    def is_mate(self):
        return self.in_check() and not self.legal_moves()

    def is_stalemate(self):
        return not self.in_check() and not self.legal_moves()

    @staticmethod
    def move_text(m):
        s, t, promo, flag = m
        return sq_name(s) + sq_name(t) + promo


def problems_of_position(pos):
    """The reasons, if any, why the position could not arise in a game."""
    bad = []
    b = pos.board
    pieces = [p for s, p in enumerate(b) if not s & 0x88 and p]
    for colour, k in ((True, "K"), (False, "k")):
        if pieces.count(k) != 1:
            bad.append("needs exactly one %s king" % ("white" if colour else "black"))
    for s in range(128):
        if not s & 0x88 and b[s] and b[s].lower() == "p" and (s >> 4) in (0, 7):
            bad.append("pawn on the first or last rank: " + sq_name(s))
    for up in (True, False):
        own = [p for p in pieces if p.isupper() == up]
        pawns = sum(1 for p in own if p.lower() == "p")
        if len(own) > 16 or pawns > 8:
            bad.append("too many pieces")
        # promoted pieces must be paid for with missing pawns
        extra = sum(max(0, sum(1 for p in own if p.lower() == k) - n) for k, n in (("q", 1), ("r", 2), ("b", 2), ("n", 2)))
        if extra > 8 - pawns:
            bad.append("more promoted pieces than missing pawns")
    if bad:
        return bad
    for right, king_sq, rook_sq in (("K", 4, 7), ("Q", 4, 0), ("k", 116, 119), ("q", 116, 112)):
        if right in pos.castle:
            if b[king_sq] != ("K" if right.isupper() else "k") or b[rook_sq] != ("R" if right.isupper() else "r"):
                bad.append("castling right %s without king and rook at home" % right)
    if pos.ep >= 0:
        rank = pos.ep >> 4
        if pos.white and rank != 5 or not pos.white and rank != 2:
            bad.append("en passant square on the wrong rank")
        pawn_sq = pos.ep + (-16 if pos.white else 16)
        if b[pawn_sq] != ("p" if pos.white else "P") or b[pos.ep] is not None or b[pos.ep + (16 if pos.white else -16)] is not None:
            bad.append("en passant square without the pawn that just moved")
    if pos.in_check(not pos.white):
        bad.append("the side not to move is in check")
    return bad


def mating_moves(pos):
    return [m for m, n in pos.legal_moves() if n.is_mate()]


def mate_in_two_keys(pos):
    """Every first move after which each defence allows a mate at once."""
    keys = []
    for m, n in pos.legal_moves():
        replies = n.legal_moves()
        if not replies:
            continue  # mate in one or stalemate: not a mate-in-two key
        if all(mating_moves(r) for _, r in replies):
            keys.append(m)
    return keys
