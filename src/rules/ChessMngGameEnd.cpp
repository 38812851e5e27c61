// The end-of-game tests of the rules engine.
#include "rules/ChessMng.h"

// ---- end of game -----------------------------------------------------------------------

bool ChessMng::CheckMate() { return CheckKingAttacked(Turn) && GetMove(true, -1).empty(); }

// Shares the empty move list with CheckMate; only the king not being attacked separates the two,
// so at most one can hold.
bool ChessMng::CheckStaleMate() { return !CheckKingAttacked(Turn) && GetMove(true, -1).empty(); }

bool ChessMng::InsufficientMaterial() const {
    int n = 0, bishops = 0, knights = 0;
    // [owner white?][dark square?]
    bool bishopOn[2][2] = {{false, false}, {false, false}};
    for (int i = 0; i < 128; ++i) {
        if (i & 0x88) continue;
        const Piece p = Board[static_cast<std::size_t>(i)];
        if (!p) continue;
        ++n;
        if (p.Type == Knight) ++knights;
        if (p.Type == Bishop) {
            ++bishops;
            // Row and column count from 0, so a1 gives 0, an even sum, and is dark.
            const bool dark = ((Helper::Row(i) + Helper::Column(i)) % 2) == 0;
            bishopOn[p.Color ? 1 : 0][dark ? 1 : 0] = true;
        }
    }
    if (n == 2) return true;
    if (n == 3 && (bishops == 1 || knights == 1)) return true;
    // Only bishops stand beside the two kings: two white bishops both on dark squares give n = 4,
    // bishops = 2 and a draw.
    if (bishops > 0 && n == bishops + 2) {
        const bool whiteBoth = bishopOn[1][0] && bishopOn[1][1];
        const bool blackBoth = bishopOn[0][0] && bishopOn[0][1];
        return !whiteBoth && !blackBoth;
    }
    return false;
}

// GameStart enters the starting position too, so a count of 3 is the third occurrence.
bool ChessMng::ThreefoldRepeat() const { return historyHash.Count(CurrentHash) > 2; }

bool ChessMng::GameOver() {
    return HalfRound >= 100 || CheckMate() || CheckStaleMate() || InsufficientMaterial() || ThreefoldRepeat();
}
