#include "rules/HistoryMove.h"

#include "rules/ChessMng.h"

HistoryMove::HistoryMove(const Move& m) : HistoryMove(m, ChessMng::Instance()) {}

HistoryMove::HistoryMove(const Move& m, const ChessMng& e)
    : move(m),
      kings(e.Kings),
      turn(e.Turn),
      wKingsideCastle(e.wKingsideCastle),
      wQueensideCastle(e.wQueensideCastle),
      bKingsideCastle(e.bKingsideCastle),
      bQueensideCastle(e.bQueensideCastle),
      EnPassant(e.EnPassant),
      HalfRound(e.HalfRound),
      Round(e.Round) {}

bool HistoryMove::SameAs(const HistoryMove& o) const {
    return move.SameFields(o.move) && kings == o.kings && turn == o.turn && wKingsideCastle == o.wKingsideCastle &&
           wQueensideCastle == o.wQueensideCastle && bKingsideCastle == o.bKingsideCastle &&
           bQueensideCastle == o.bQueensideCastle && EnPassant == o.EnPassant && HalfRound == o.HalfRound &&
           Round == o.Round;
}
