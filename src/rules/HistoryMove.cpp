#include "rules/HistoryMove.h"

#include "rules/ChessMng.h"

HistoryMove::HistoryMove(const Move& m) : HistoryMove(m, ChessMng::Instance()) {}

bool HistoryMove::SameAs(const HistoryMove& o) const {
    return move.SameFields(o.move) && kings == o.kings && turn == o.turn && wKingsideCastle == o.wKingsideCastle &&
           wQueensideCastle == o.wQueensideCastle && bKingsideCastle == o.bKingsideCastle &&
           bQueensideCastle == o.bQueensideCastle && EnPassant == o.EnPassant && HalfRound == o.HalfRound &&
           Round == o.Round;
}
