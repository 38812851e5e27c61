#include "rules/HistoryMove.h"

#include "rules/ChessMng.h"

HistoryMove::HistoryMove(const Move& m) : HistoryMove(m, ChessMng::Instance()) {}

bool HistoryMove::SameAs(const HistoryMove& o) const {
    return move.SameFields(o.move) && static_cast<const PositionState&>(*this) == o;
}
