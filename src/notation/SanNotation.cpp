/*
 * Builds the text of one move from the list of legal moves, with no board lookups of its own for
 * the squares. Write finds the move in that list, writes its text, then plays it on the position
 * to learn whether it checks or mates, and takes it back. The other public methods are the same
 * steps for callers that already hold the legal moves.
 */
#include "notation/SanNotation.h"

namespace {

char FileLetter(int index) { return static_cast<char>('a' + Helper::Column(index)); }
char RankDigit(int index) { return static_cast<char>('1' + Helper::Row(index)); }
char Upper(char kind) { return (kind >= 'a' && kind <= 'z') ? static_cast<char>(kind - 'a' + 'A') : kind; }

void AppendSquare(int index, std::string& out) {
    out += FileLetter(index);
    out += RankDigit(index);
}

// What of the start square a piece move must name: the file, the rank, both
// or neither, from the other legal moves of the same kind to the same square.
void AppendDisambiguation(const MoveList& legal, const Move& move, std::string& out) {
    // Only legal moves count as rivals, so a pinned piece forces no extra letter. Knights on b1
    // and f3 going to d2 give "Nbd2"; rooks on a1 and a5 going to a3 share the file and give
    // "R1a3".
    bool rival = false, sameFile = false, sameRank = false;
    for (const Move& m : legal) {
        if (m.Piece != move.Piece || m.to != move.to || m.from == move.from) continue;
        rival = true;
        if (Helper::Column(m.from) == Helper::Column(move.from)) sameFile = true;
        if (Helper::Row(m.from) == Helper::Row(move.from)) sameRank = true;
    }
    if (!rival) return;
    if (!sameFile) {
        out += FileLetter(move.from);
    } else if (!sameRank) {
        out += RankDigit(move.from);
    } else {
        AppendSquare(move.from, out);
    }
}

}  // namespace

const Move* SanNotation::Find(const MoveList& legal, const Move& move) {
    for (const Move& m : legal)
        if (m == move) return &m;
    return nullptr;
}

void SanNotation::AppendMove(const MoveList& legal, const Move& move, std::string& out) {
    // Castling must be settled first, or it would be written as a plain king move.
    if (move.moveType & MoveType::KSideCastle) {
        out += "O-O";
        return;
    }
    if (move.moveType & MoveType::QSideCastle) {
        out += "O-O-O";
        return;
    }
    const bool capture = (move.moveType & (MoveType::Capture | MoveType::EnPassant)) != 0;
    if (move.Piece == ChessMng::Pawn) {
        // A capturing pawn names its file even without a rival. That suffices: two pawns of one
        // side that can capture on the same square stand on different files.
        if (capture) out += FileLetter(move.from);
    } else {
        out += Upper(move.Piece);
        AppendDisambiguation(legal, move, out);
    }
    if (capture) out += 'x';
    AppendSquare(move.to, out);
    if (move.promotion != '\0') {
        out += '=';
        out += Upper(move.promotion);
    }
}

void SanNotation::AppendCheck(bool check, bool mate, std::string& out) {
    if (mate) {
        out += '#';
    } else if (check) {
        out += '+';
    }
}

std::string SanNotation::Write(ChessMng& position, const Move& move) {
    MoveList legal;
    position.GetMove(true, -1, legal);
    const Move* found = Find(legal, move);
    if (found == nullptr) return {};
    // A copy, because found points into legal, which is filled again below.
    const Move played = *found;
    std::string text;
    AppendMove(legal, played, text);
    position.ExecuteMove(played, false);
    const bool check = position.CheckKingAttacked(position.Turn);
    bool mate = false;
    // Replies are generated only when there is a check. Having none without check is stalemate,
    // which gets no mark.
    if (check) {
        position.GetMove(true, -1, legal);
        mate = legal.empty();
    }
    position.UndoMove();
    AppendCheck(check, mate, text);
    return text;
}
