#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/ChessMng.h"

// A game replayed from its start position on an engine of its own, never on
// the shared one: the short algebraic text of every move, how the game stands
// at the end, and the positions at both ends as FEN. The texts for the
// clipboard and the history screen are written from it.
class GameReplay {
public:
    // How the final position stands, in the order the game controller asks.
    enum class Ending { None, Checkmate, Stalemate, InsufficientMaterial, ThreefoldRepeat, FiftyMoves };

    // Replays moves from startFen. A start text the engine refuses replays
    // nothing; a move that is not legal where it stands ends the replay. Both
    // log an error and leave Complete() false.
    GameReplay(const std::string& startFen, const std::vector<Move>& moves);

    // The game whose current position is currentFen and whose undo records
    // are history, oldest first as ChessMng::History holds them (the copy the
    // computer player keeps while it thinks is newest first: reverse it). The
    // start position is found by taking every move back on an engine of its
    // own. Records that do not fit the position give a replay that stops
    // early (Complete() false), never a crash.
    static GameReplay FromHistory(const std::string& currentFen, const std::vector<HistoryMove>& history);
    // The same for the game held by engine, which is only read: the caller
    // keeps other threads off it meanwhile.
    static GameReplay FromEngine(const ChessMng& engine);

    // The start as FEN, written by the engine after loading it (the text as
    // given when the engine refused it).
    const std::string& StartFen() const { return startFen_; }
    // Whether the start is the standard opening position, move 1, white to move.
    bool StartIsStandard() const { return startStandard_; }
    // The moves replayed, as the engine generated them, and their texts.
    const std::vector<Move>& Moves() const { return moves_; }
    const std::vector<std::string>& San() const { return san_; }
    // Whether the start was accepted and every move given was legal.
    bool Complete() const { return complete_; }
    // The position after the last move replayed.
    const std::string& FinalFen() const { return finalFen_; }
    // The side to move in the final position (true = white).
    bool FinalTurn() const { return finalTurn_; }
    Ending FinalEnding() const { return ending_; }

    // The full-move number of ply (0 = the first move replayed) and whether
    // white makes it.
    std::int32_t MoveNumber(std::size_t ply) const;
    bool IsWhiteMove(std::size_t ply) const;
    // Appends "12. " before a white move, "12... " before a black one.
    void AppendMoveNumber(std::size_t ply, std::string& out) const;

private:
    std::string startFen_;
    bool startStandard_ = false;
    bool startTurn_ = true;
    std::int32_t startRound_ = 1;
    std::vector<Move> moves_;
    std::vector<std::string> san_;
    bool complete_ = false;
    std::string finalFen_;
    bool finalTurn_ = true;
    Ending ending_ = Ending::None;
};
