// The order the search tries a node's moves in: the ordering score of a
// move, and the picker that hands out the moves of a scored list from the
// top, sorting only as far as moves are asked for.
#include <vector>

#include "ai/ChessAIMng.h"
#include "ai/ChessAIMngSort.h"
#include "ai/ChessAIMngTables.h"
#include "ai/ValuedMove.h"
#include "rules/MoveType.h"

// ---- ValuedMove ------------------------------------------------------------

int ValuedMove::Score(const Move& m, const int (&history)[128][128]) {
    if (m.moveType & MoveType::Capture) {
        int v = ChessAIMng::GetPieceValue(m.CapturePiece);
        return kOrderBase + v * 10 - v;
    }
    if (m.moveType & MoveType::Promotion) return kOrderBase + ChessAIMng::GetPieceValue(m.promotion) * 10;
    return history[m.from][m.to];
}

// ---- the picker ----------------------------------------------------------------

int ChessAIMng::MovePicker::Next() {
    if (taken >= count) return -1;
    if (!sorted) {
        // The highest score, when no other move has it, ends the sorted list
        // whatever the sort does with ties: hand it out without sorting, as a
        // cutoff after the first moves is common.
        if (taken < kPeel && taken < peelLimit) {
            int best = -1;
            bool unique = false;
            for (int i = 0; i < count; ++i) {
                bool done = false;
                for (int t = 0; t < taken; ++t) done = done || peeled[t] == i;
                if (done) continue;
                if (best < 0 || keys[i].score > keys[best].score) {
                    best = i;
                    unique = true;
                } else if (keys[i].score == keys[best].score) {
                    unique = false;
                }
            }
            if (unique) {
                peeled[taken++] = best;
                return keys[best].index;
            }
        }
        // The moves handed out so far are the top of the sorted list.
        pending[0] = {0, count - 1};
        pendingCount = 1;
        sorted = true;
    }
    // The sort, done from the top down only as far as moves are asked for:
    // the two sides of a partition are sorted independently of each other,
    // so leaving the lower side for later changes nothing in the order. The
    // ranges still to sort lie below pos, the highest one last.
    const int pos = count - 1 - taken++;
    while (pendingCount > 0 && pending[pendingCount - 1].high >= pos) {
        const SortRange r = pending[--pendingCount];
        int low = r.low;
        const int p = SortStep(keys, low, r.high, scratch);
        if (p < 0) continue;
        if (low < p - 1) pending[pendingCount++] = {low, p - 1};
        if (p + 1 < r.high) pending[pendingCount++] = {p + 1, r.high};
    }
    return keys[pos].index;
}

void ChessAIMng::QuickSortMoveList(ValuedMove* array, int low, int high) {
    if (low >= high) return;
    std::vector<int> scratch(static_cast<std::size_t>(high) + 1);
    QuickSort(array, low, high, scratch.data());
}

int ChessAIMng::SortUnit(ValuedMove* array, int low, int high) { return Partition(array, low, high); }
