/*
 * Compares undo records by their stored fields; the cast selects PositionState's own comparison.
 */
#include "rules/HistoryMove.h"

bool HistoryMove::SameAs(const HistoryMove& o) const {
    return move.SameFields(o.move) && static_cast<const PositionState&>(*this) == o;
}
