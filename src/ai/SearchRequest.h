#pragma once
// The messages of the browser's search worker: the request the page hands it
// (the engine snapshot: FEN, hash, repetition table and move stack; the
// search inputs; the root moves) and the answer it sends back. Both are bytes
// that only this build reads: the worker's module and the game are built
// together, and each message starts with the sizes of the records it copies,
// so a mismatch is refused instead of misread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/SearchInputs.h"
#include "rules/Move.h"

class ChessMng;
class ChessAIMng;

struct SearchAnswer {
    Move move{};
    std::uint64_t nodes = 0;
    int score = 0;           // ChessAIMng::lastScore
    int completedDepth = 0;  // ChessAIMng::completedDepth
    bool failed = false;     // ChessAIMng::searchFailed, or a request that could not be read
};

std::string EncodeSearchRequest(const ChessMng& position, const SearchInputs& inputs,
                                const std::vector<Move>& rootMoves);
std::string EncodeSearchAnswer(const SearchAnswer& answer);
std::optional<SearchAnswer> DecodeSearchAnswer(std::string_view bytes);

// The worker's side: puts the request's position on player's engine, runs the
// search there on the calling thread (the budget measured in real time) and
// answers. A request that cannot be read, or a position that cannot be
// restored, answers failed (logged).
std::string RunSearchRequest(ChessAIMng& player, std::string_view request);
