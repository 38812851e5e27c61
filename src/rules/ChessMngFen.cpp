// FEN reading and writing, the validity check, and the repetition table text.
#include <charconv>
#include <cstring>

#include "engine/Log.h"
#include "rules/ChessMng.h"

namespace {

constexpr int kE1 = 4, kA1 = 0, kH1 = 7, kE8 = 116, kA8 = 112, kH8 = 119;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits at every run of whitespace, without trimming: leading whitespace
// gives an empty first field, trailing whitespace an empty last one.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields(1);
    bool inSpace = false;
    for (char c : text) {
        if (IsSpace(c)) {
            if (!inSpace) fields.emplace_back();
            inSpace = true;
        } else {
            fields.back() += c;
            inSpace = false;
        }
    }
    return fields;
}

// The fields of a FEN text, with the two counters filled in ("0", "1") when
// the text ends after the en passant field or the half-move counter, as
// texts copied from many places do. Empty fields left by trailing
// whitespace do not count. Fewer than four fields give an empty list.
std::vector<std::string> FenFields(const std::string& text) {
    std::vector<std::string> fields = SplitFields(text);
    while (fields.size() > 4 && fields.back().empty()) fields.pop_back();
    if (fields.size() < 4) return {};
    if (fields.size() == 4) fields.emplace_back("0");
    if (fields.size() == 5) fields.emplace_back("1");
    return fields;
}

// A decimal counter of 1 to maxDigits digits, nothing else, at most two
// thousand million (so that counting on from it cannot overflow).
bool ParseCounter(const std::string& s, std::size_t maxDigits, std::int32_t& out) {
    if (s.empty() || s.size() > maxDigits) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    std::int32_t v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || v > 2000000000) return false;
    out = v;
    return true;
}

// Board index of a square name "a1".."h8", or -1.
int SquareIndex(const std::string& s) {
    if (s.size() != 2 || s[0] < 'a' || s[0] > 'h' || s[1] < '1' || s[1] > '8') return -1;
    return (s[1] - '1') * 16 + (s[0] - 'a');
}

bool Is(const ChessMng& e, int index, bool color, char type) {
    const Piece p = e.Board[static_cast<std::size_t>(index)];
    return p.Type == type && p.Color == color;
}

// The en passant square follows a double step of the side that just moved:
// it lies on rank 6 (white to move) or rank 3 (black to move), is empty, the
// pawn stands in front of it and the pawn's start square is empty.
bool EnPassantFits(const ChessMng& e, int ep) {
    if (!Helper::CheckInBound(ep)) return false;
    const bool whiteToMove = e.Turn;
    const int row = Helper::Row(ep);
    if (row != (whiteToMove ? 5 : 2)) return false;
    const int pawn = whiteToMove ? ep - 16 : ep + 16;
    const int start = whiteToMove ? ep + 16 : ep - 16;
    return !e.Board[static_cast<std::size_t>(ep)] && !e.Board[static_cast<std::size_t>(start)] &&
           Is(e, pawn, !whiteToMove, ChessMng::Pawn);
}

bool KingSideFits(const ChessMng& e, bool white) {
    return white ? Is(e, kE1, true, 'k') && Is(e, kH1, true, 'r') : Is(e, kE8, false, 'k') && Is(e, kH8, false, 'r');
}
bool QueenSideFits(const ChessMng& e, bool white) {
    return white ? Is(e, kE1, true, 'k') && Is(e, kA1, true, 'r') : Is(e, kE8, false, 'k') && Is(e, kA8, false, 'r');
}

}  // namespace

void ChessMng::ClearGameData() {
    Board.fill(Piece());
    Kings = {0, 0};
    Turn = true;
    EnPassant = -1;
    Round = 1;
    HalfRound = 0;
    wKingsideCastle = wQueensideCastle = bKingsideCastle = bQueensideCastle = false;
    History.clear();
    historyHash.Clear();
    ForgetChecks();
}

bool ChessMng::SetPiece(Piece piece, int boardIndex) {
    if (!Helper::CheckInBound(boardIndex)) return false;
    const char type = Lower(piece.Type);
    if (type == '\0' || std::strchr("pnbrqk", type) == nullptr) return false;
    piece.Type = type;
    const int side = piece.Color ? 0 : 1;
    if (type == King && Is(*this, Kings[side], piece.Color, King)) return false;
    Board[static_cast<std::size_t>(boardIndex)] = piece;
    if (type == King) Kings[side] = boardIndex;
    ForgetChecks();
    return true;
}

bool ChessMng::PlaceFen(const std::string& fen, bool refuseKingInTake) {
    const std::vector<std::string> fields = FenFields(fen);
    if (fields.empty()) return false;
    std::int32_t half = 0, round = 0;
    if (!ParseCounter(fields[4], 10, half) || !ParseCounter(fields[5], 10, round)) return false;
    int ep = -1;
    if (fields[3] != "-") {
        ep = SquareIndex(fields[3]);
        if (ep < 0) return false;
    }

    ClearGameData();
    // s numbers squares from a8 in the board-index manner; anything that
    // lands off the board is dropped.
    long long s = 0;
    constexpr long long kFar = 1 << 20;
    for (char c : fields[0]) {
        if (c == '/') {
            s += 8;
        } else if (CheckNum(c)) {
            s += c - '0';
        } else {
            const Piece piece(c < 'a', Lower(c));
            // Off the board (s >= 128, or a 0x88 gap) and a second king of a colour are left out.
            if (s < 128) (void)SetPiece(piece, ReverseIndex(static_cast<int>(s)));
            s += 1;
        }
        if (s > kFar) s = kFar;
    }
    int count[2] = {0, 0};
    for (const Piece& p : Board)
        if (p) ++count[p.Color ? 0 : 1];
    if (count[0] > 16 || count[1] > 16) return false;

    Turn = fields[1] == "w";
    const std::string& castle = fields[2];
    wKingsideCastle = castle.find('K') != std::string::npos && KingSideFits(*this, true);
    wQueensideCastle = castle.find('Q') != std::string::npos && QueenSideFits(*this, true);
    bKingsideCastle = castle.find('k') != std::string::npos && KingSideFits(*this, false);
    bQueensideCastle = castle.find('q') != std::string::npos && QueenSideFits(*this, false);
    EnPassant = (ep >= 0 && EnPassantFits(*this, ep)) ? ep : -1;
    HalfRound = half;
    Round = round;
    // With the side not to move in check, the side to move could take the
    // king, and no position after that has a meaning.
    const bool bothKings = Is(*this, Kings[0], true, King) && Is(*this, Kings[1], false, King);
    if (refuseKingInTake && bothKings && CheckKingAttacked(!Turn)) return false;
    return true;
}

bool ChessMng::Load(const std::string& fen) {
    // Built aside and taken over whole, so a refused text leaves the current
    // position as it was.
    ChessMng next;
    if (!next.PlaceFen(fen)) return false;
    Board = next.Board;
    static_cast<PositionState&>(*this) = next;
    History.clear();
    historyHash.Clear();
    ForgetChecks();
    return true;
}

bool ChessMng::GameStart(const std::string& fen) {
    if (!Load(fen)) {
        // The previous position, its hash and its repetition table stay as they were.
        eng::Log::Error("FEN refused, position kept: " + fen.substr(0, 200));
        return false;
    }
    CurrentHash = GetHashBoard();
    AddHistoryHash(CurrentHash);
    return true;
}

std::string ChessMng::CheckCastling() const {
    std::string s;
    if (wKingsideCastle) s += 'K';
    if (wQueensideCastle) s += 'Q';
    if (bKingsideCastle) s += 'k';
    if (bQueensideCastle) s += 'q';
    return s.empty() ? "-" : s;
}

std::string ChessMng::CheckEnPassant() const { return EnPassant == -1 ? "-" : Helper::GetAlge(EnPassant); }

std::string ChessMng::GenerateFEN() const {
    std::string s;
    int empty = 0;
    for (int i = 0; i < 128; ++i) {
        if (i & 0x88) continue;
        const int idx = ReverseIndex(i);
        const Piece p = Board[static_cast<std::size_t>(idx)];
        if (p) {
            if (empty > 0) s += static_cast<char>('0' + empty);
            empty = 0;
            s += p.Letter();
        } else {
            ++empty;
        }
        if ((idx & 15) == 7) {
            if (empty > 0) s += static_cast<char>('0' + empty);
            empty = 0;
            if (idx != kH1) s += '/';
        }
    }
    s += Turn ? " w " : " b ";
    s += CheckCastling();
    s += ' ';
    s += CheckEnPassant();
    s += ' ';
    s += std::to_string(HalfRound);
    s += ' ';
    s += std::to_string(Round);
    return s;
}

namespace {

// The letters of a placement field and its eight ranks of eight squares.
FenProblem PlacementShape(const std::string& placement) {
    for (char c : placement)
        if (c != '/' && !ChessMng::CheckNum(c) && std::strchr(ChessMng::Symbols, c) == nullptr)
            return FenProblem::UnknownLetter;
    // Ranks: exactly 8, each covering exactly 8 squares.
    int ranks = 1;
    for (char c : placement)
        if (c == '/') ++ranks;
    if (ranks != 8) return FenProblem::RankCount;
    int width = 0;
    for (char c : placement) {
        if (c == '/') {
            if (width != 8) return FenProblem::RankLength;
            width = 0;
        } else {
            width += ChessMng::CheckNum(c) ? c - '0' : 1;
            if (ChessMng::CheckNum(c) && c == '0') return FenProblem::RankLength;
        }
    }
    if (width != 8) return FenProblem::RankLength;
    return FenProblem::None;
}

// The kings, the number of pieces and pawns of each side, and pawns on the
// first or last rank of a placement whose shape is sound.
FenProblem PlacementPieces(const std::string& placement) {
    int kings[2] = {0, 0}, pieces[2] = {0, 0}, pawns[2] = {0, 0};
    bool pawnFirst = false, pawnEighth = false;
    int rank = 7;
    for (char c : placement) {
        if (c == '/') {
            --rank;
        } else if (!ChessMng::CheckNum(c)) {
            const int side = c < 'a' ? 0 : 1;
            ++pieces[side];
            if (Lower(c) == 'k') ++kings[side];
            if (Lower(c) == 'p') {
                ++pawns[side];
                if (rank == 0) pawnFirst = true;
                if (rank == 7) pawnEighth = true;
            }
        }
    }
    if (kings[0] == 0) return FenProblem::WhiteNoKing;
    if (kings[1] == 0) return FenProblem::BlackNoKing;
    if (kings[0] > 1) return FenProblem::WhiteManyKings;
    if (kings[1] > 1) return FenProblem::BlackManyKings;
    if (pieces[0] > 16) return FenProblem::WhiteTooManyPieces;
    if (pieces[1] > 16) return FenProblem::BlackTooManyPieces;
    if (pawns[0] > 8) return FenProblem::WhiteTooManyPawns;
    if (pawns[1] > 8) return FenProblem::BlackTooManyPawns;
    if (pawnFirst) return FenProblem::PawnOnFirstRank;
    if (pawnEighth) return FenProblem::PawnOnEighthRank;
    return FenProblem::None;
}

}  // namespace

FenProblem ChessMng::CheckFen(const std::string& fen) {
    const std::vector<std::string> fields = FenFields(fen);
    if (fields.empty()) return FenProblem::TooFewFields;
    const std::string& placement = fields[0];

    if (const FenProblem shape = PlacementShape(placement); shape != FenProblem::None) return shape;
    if (const FenProblem pieces = PlacementPieces(placement); pieces != FenProblem::None) return pieces;

    if (fields[1] != "w" && fields[1] != "b") return FenProblem::BadSideToMove;

    const std::string& castle = fields[2];
    if (castle != "-") {
        if (castle.empty()) return FenProblem::BadCastlingField;
        for (std::size_t i = 0; i < castle.size(); ++i) {
            if (std::strchr("KQkq", castle[i]) == nullptr) return FenProblem::BadCastlingField;
            if (castle.find(castle[i], i + 1) != std::string::npos) return FenProblem::BadCastlingField;
        }
    }
    const std::string& epField = fields[3];
    const int ep = epField == "-" ? -1 : SquareIndex(epField);
    if (epField != "-" && ep < 0) return FenProblem::BadEnPassantField;
    std::int32_t half = 0, round = 0;
    if (!ParseCounter(fields[4], 4, half)) return FenProblem::BadHalfMoveCounter;
    if (!ParseCounter(fields[5], 4, round) || round < 1) return FenProblem::BadFullMoveNumber;

    // The placement is sound now: build the position to look at the pieces.
    ChessMng e;
    if (!e.PlaceFen(fen, false)) return FenProblem::TooFewFields;  // cannot happen after the checks above
    // A castling right whose king or rook is not on its square is dropped
    // when the text is loaded, as other programs do, not refused.
    if (ep >= 0 && !EnPassantFits(e, ep)) return FenProblem::BadEnPassantSquare;
    if (e.CheckKingAttacked(!e.Turn)) return FenProblem::SideNotToMoveInCheck;
    return FenProblem::None;
}

bool ChessMng::CheckFenValid(const std::string& fen, std::string* reason) {
    const FenProblem problem = CheckFen(fen);
    if (reason) *reason = problem == FenProblem::None ? std::string() : FenProblemText(problem);
    return problem == FenProblem::None;
}

bool ChessMng::LoadHashDictfromString(const std::string& hash) {
    if (hash.empty()) return true;
    std::vector<std::pair<std::int64_t, std::int32_t>> items;
    std::size_t pos = 0;
    bool ok = true;
    while (ok) {
        std::size_t end = hash.find('_', pos);
        if (end == std::string::npos) end = hash.size();
        const std::string item = hash.substr(pos, end - pos);
        const std::size_t bar = item.find('|');
        std::int64_t h = 0;
        std::int32_t c = 0;
        if (bar == std::string::npos) {
            ok = false;
            break;
        }
        const char* a = item.data();
        auto r1 = std::from_chars(a, a + bar, h);
        auto r2 = std::from_chars(a + bar + 1, a + item.size(), c);
        ok = bar > 0 && r1.ec == std::errc() && r1.ptr == a + bar && bar + 1 < item.size() &&
             r2.ec == std::errc() && r2.ptr == a + item.size() && c >= 1;
        if (ok) items.emplace_back(h, c);
        if (end == hash.size()) break;
        pos = end + 1;
    }
    if (ok) {
        HashCountMap next = historyHash;
        for (const auto& [h, c] : items) {
            if (!next.Insert(h, c)) {
                ok = false;
                break;
            }
        }
        if (ok) {
            historyHash = std::move(next);
            return true;
        }
    }
    eng::Log::Error("Repetition table text not readable: " + hash.substr(0, 200));
    return false;
}
