// The engine's part of a saved game: the position, the undo records, the
// position hash and the repetition table go into GameData, and back.
#include <algorithm>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "rules/ChessMng.h"
#include "storage/ChessMngSnapshot.h"
#include "storage/GameData.h"
#include "storage/GameLogHook.h"
#include "storage/SnapshotCheck.h"

std::string SavedGameStartFen(const GameData& data) {
    std::string fen = ChessMng::DefaultPos;
    if (data.IsChallenge) {
        try {
            fen = Helper::GetChallengeFEN(data.ChallengeID);
        } catch (const std::exception&) {
            // Already logged by the loader; the standard start stands in.
        }
    }
    ChessMng scratch;
    return scratch.Load(fen) ? scratch.GenerateFEN() : fen;
}

bool CheckSavedFen(const std::string& fen, std::string* reason) {
    // A game started from a typed-in position near its largest move number
    // goes past it; the counters are checked as numbers, the rest as any FEN.
    std::istringstream in(fen);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    auto counter = [](const std::string& text, long long low) {
        if (text.empty() || text.size() > 9) return false;
        for (char c : text)
            if (c < '0' || c > '9') return false;
        return std::stoll(text) >= low;
    };
    if (fields.size() == 6 && counter(fields[4], 0) && counter(fields[5], 1)) {
        std::ostringstream small;
        for (std::size_t i = 0; i < 4; ++i) small << fields[i] << ' ';
        small << "0 1";
        return ChessMng::CheckFenValid(small.str(), reason);
    }
    return ChessMng::CheckFenValid(fen, reason);
}

namespace {

bool Fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

// Shows the last count undo records of e.History in the move log, oldest
// first, numbering every second record from the oldest.
void ShowRestoredLog(const ChessMng& e, std::size_t count, const ShowGameLogFunction& show) {
    if (!show) return;
    const std::size_t first = e.History.size() - std::min(count, e.History.size());
    for (std::size_t i = first, a = 1; i < e.History.size(); ++i, ++a) {
        // A copy: the move log writes the move's text on the same engine,
        // which makes and takes back moves and may move History's storage.
        const Move move = e.History[i].move;
        show(move, a % 2 == 1 ? std::to_string((a + 1) / 2) : std::string());
    }
}

bool IsKind(char c, const char* kinds) { return c != '\0' && std::string(kinds).find(c) != std::string::npos; }

// The fields of one undo record are in range for the board it is applied to.
bool RecordInRange(const HistoryMove& h) {
    const Move& m = h.move;
    return Helper::CheckInBound(m.from) && Helper::CheckInBound(m.to) && Helper::CheckInBound(h.Kings[0]) &&
           Helper::CheckInBound(h.Kings[1]) && (h.EnPassant == -1 || Helper::CheckInBound(h.EnPassant)) &&
           IsKind(m.Piece, "pnbrqk") && (m.promotion == '\0' || IsKind(m.promotion, "nbrq")) &&
           (m.CapturePiece == '\0' || IsKind(m.CapturePiece, "pnbrq")) && h.HalfRound >= 0 && h.Round >= 1 &&
           h.Turn == m.color;
}
}  // namespace

bool CheckSavedGame(const GameData& data, std::string* reason) {
    if (!data.FenforRestore || data.FenforRestore->empty()) return Fail(reason, "it holds no position");
    const std::string& fen = *data.FenforRestore;
    std::string why;
    if (!CheckSavedFen(fen, &why)) return Fail(reason, "its position " + fen + " is not valid: " + why);

    ChessMng e;
    if (!e.Load(fen)) return Fail(reason, "its position " + fen + " can not be loaded");
    if (e.GetHashBoard() != data.HashRestore) return Fail(reason, "its position hash does not belong to its position");
    const auto& records = data.MoveStackforRestore;  // newest first
    if (!e.Restore(fen, data.HashRestore, data.HashDictRestore.value_or(""), {records.rbegin(), records.rend()}))
        return Fail(reason, "its repetition table can not be read");
    if (!e.historyHash.Contains(data.HashRestore))
        return Fail(reason, "its repetition table does not hold the position hash");

    // Take every record back, newest first, and check that the move it holds
    // is a legal move of the position it leads back to, and that making it
    // again gives the same position and the same record.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const HistoryMove& h = records[i];
        const std::string label = "undo record " + std::to_string(i + 1) + " (" + h.move.ToString() + ")";
        if (!RecordInRange(h)) return Fail(reason, label + " is out of range");
        const Piece moved = e.Board[static_cast<std::size_t>(h.move.to)];
        const char kind = h.move.promotion != '\0' ? h.move.promotion : h.move.Piece;
        if (!moved || moved.Color != h.move.color || moved.Type != kind || e.Turn == h.move.color)
            return Fail(reason, label + " does not match the position");
        const std::string after = e.GenerateFEN();
        try {
            e.UndoMove();
        } catch (const std::exception& ex) {
            return Fail(reason, label + " can not be taken back: " + ex.what());
        }
        if (e.CurrentHash != e.GetHashBoard()) return Fail(reason, label + " leads to a wrong position hash");
        const Piece whiteKing = e.Board[static_cast<std::size_t>(h.Kings[0])];
        const Piece blackKing = e.Board[static_cast<std::size_t>(h.Kings[1])];
        if (whiteKing != Piece(true, 'k') || blackKing != Piece(false, 'k'))
            return Fail(reason, label + " holds wrong king squares");
        bool legal = false;
        for (const Move& m : e.GetMove(true, h.move.from)) {
            if (!m.SameFields(h.move)) continue;
            legal = true;
            break;
        }
        if (!legal) return Fail(reason, label + " is not a legal move of the position before it");
        e.ExecuteMove(h.move, false);
        const bool same = e.GenerateFEN() == after && e.History.back().SameAs(h);
        e.UndoMove();
        if (!same) return Fail(reason, label + " does not lead back from the position after it");
    }
    return true;
}

bool SaveToData(const ChessMng& e, GameData& data) {
    const std::string fen = e.GenerateFEN();
    if (fen == SavedGameStartFen(data)) return false;
    data.MoveStackforRestore.assign(e.History.rbegin(), e.History.rend());
    data.FenforRestore = fen;
    data.HashRestore = e.CurrentHash;
    data.HashDictRestore = e.GetHashDicttoString();
    return true;
}

void LoadData(ChessMng& e, GameData& data, const ShowGameLogFunction& showLog) {
    std::string reason;
    if (!CheckSavedGame(data, &reason)) {
        // Resuming it would leave a position that breaks on a take-back.
        eng::Log::Error("The saved game can not be resumed: " + reason);
        data.CanRestore = false;
        return;
    }
    const auto& records = data.MoveStackforRestore;
    (void)e.Restore(*data.FenforRestore, data.HashRestore, data.HashDictRestore.value_or(""),
                    {records.rbegin(), records.rend()});
    ShowRestoredLog(e, e.History.size(), showLog);
}

void LoadHistory(ChessMng& e, const GameData& data, const ShowGameLogFunction& showLog) {
    const auto& records = data.MoveStackforRestore;
    for (auto it = records.rbegin(); it != records.rend(); ++it) e.History.push_back(*it);
    ShowRestoredLog(e, records.size(), showLog);
}

void LoadHash(ChessMng& e, const GameData& data) {
    e.CurrentHash = data.HashRestore;
    // A table text that cannot be read is logged by the reader, which adds
    // nothing; the game goes on without the repetitions counted so far.
    (void)e.LoadHashDictfromString(data.HashDictRestore.value_or(""));
}
