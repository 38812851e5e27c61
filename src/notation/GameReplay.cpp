#include "notation/GameReplay.h"

#include <cstring>
#include <memory>
#include <utility>

#include "engine/Log.h"
#include "notation/SanNotation.h"

GameReplay::GameReplay(const std::string& startFen, const std::vector<Move>& moves) {
    // The engine (kilobytes of board and check memo) and the move list (fixed
    // storage of ten kilobytes) go on the heap, not on the caller's stack.
    auto engine = std::make_unique<ChessMng>();
    ChessMng& e = *engine;
    if (!e.GameStart(startFen)) {
        eng::Log::Error("notation: start position refused: " + startFen);
        startFen_ = startFen;
        finalFen_ = startFen;
        return;
    }
    startFen_ = e.GenerateFEN();
    startStandard_ = startFen_ == ChessMng::DefaultPos;
    startTurn_ = e.Turn;
    startRound_ = e.Round;

    moves_.reserve(moves.size());
    san_.reserve(moves.size());
    e.History.reserve(moves.size());
    auto legal = std::make_unique<MoveList>();
    e.GetMove(true, -1, *legal);
    bool check = e.CheckKingAttacked(e.Turn);
    complete_ = true;
    for (const Move& wanted : moves) {
        const Move* found = SanNotation::Find(*legal, wanted);
        if (found == nullptr) {
            eng::Log::Error("notation: move " + std::to_string(moves_.size() + 1) + " (" + wanted.ToCoordinate() +
                            ") is not legal in " + e.GenerateFEN());
            complete_ = false;
            break;
        }
        const Move played = *found;
        std::string text;
        SanNotation::AppendMove(*legal, played, text);
        e.ExecuteMove(played, false);
        // The next position's legal moves serve twice: for the mate mark of
        // this move and for finding the next one.
        e.GetMove(true, -1, *legal);
        check = e.CheckKingAttacked(e.Turn);
        SanNotation::AppendCheck(check, check && legal->empty(), text);
        moves_.push_back(played);
        san_.push_back(std::move(text));
    }

    finalFen_ = e.GenerateFEN();
    finalTurn_ = e.Turn;
    if (legal->empty()) {
        ending_ = check ? Ending::Checkmate : Ending::Stalemate;
    } else if (e.InsufficientMaterial()) {
        ending_ = Ending::InsufficientMaterial;
    } else if (e.ThreefoldRepeat()) {
        ending_ = Ending::ThreefoldRepeat;
    } else if (e.HalfRound >= 100) {
        ending_ = Ending::FiftyMoves;
    }
}

namespace {

bool IsKind(char c, const char* kinds) { return c != '\0' && std::strchr(kinds, c) != nullptr; }

// Squares and kinds an engine can take back without leaving its board: a
// record read from storage is not trusted further than that.
bool RecordFits(const HistoryMove& r) {
    const Move& m = r.move;
    return Helper::CheckInBound(m.from) && Helper::CheckInBound(m.to) && Helper::CheckInBound(r.Kings[0]) &&
           Helper::CheckInBound(r.Kings[1]) && (r.EnPassant == -1 || Helper::CheckInBound(r.EnPassant)) &&
           IsKind(m.Piece, "pnbrqk") && (m.CapturePiece == '\0' || IsKind(m.CapturePiece, "pnbrq")) &&
           (m.promotion == '\0' || IsKind(m.promotion, "nbrq"));
}

}  // namespace

GameReplay GameReplay::FromHistory(const std::string& currentFen, const std::vector<HistoryMove>& history) {
    auto engine = std::make_unique<ChessMng>();
    ChessMng& e = *engine;
    if (!e.GameStart(currentFen)) return GameReplay(currentFen, {});
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (!RecordFits(history[i])) {
            eng::Log::Error("notation: undo record " + std::to_string(i + 1) + " of " +
                            std::to_string(history.size()) + " cannot be taken back");
            return GameReplay(currentFen, {});
        }
    }
    e.History = history;
    std::vector<Move> moves(history.size());
    for (std::size_t i = history.size(); i-- > 0;) {
        // Taking back wants the position it leaves in the repetition table;
        // this table is private and only the undo records matter here.
        if (!e.historyHash.Contains(e.CurrentHash)) e.historyHash.Add(e.CurrentHash);
        moves[i] = e.UndoMove();
    }
    return GameReplay(e.GenerateFEN(), moves);
}

GameReplay GameReplay::FromEngine(const ChessMng& engine) { return FromHistory(engine.GenerateFEN(), engine.History); }

std::int32_t GameReplay::MoveNumber(std::size_t ply) const {
    // Counted in plies from white's move of the start round.
    const std::size_t fromWhite = ply + (startTurn_ ? 0 : 1);
    return startRound_ + static_cast<std::int32_t>(fromWhite / 2);
}

bool GameReplay::IsWhiteMove(std::size_t ply) const { return (ply % 2 == 0) == startTurn_; }

void GameReplay::AppendMoveNumber(std::size_t ply, std::string& out) const {
    out += std::to_string(MoveNumber(ply));
    out += IsWhiteMove(ply) ? ". " : "... ";
}
