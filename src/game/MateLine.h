#pragma once
// The solution of a puzzle: a line in which the side to move gives mate in
// at most `moves` of its own moves whatever the other side answers, found by
// trying every move on an engine of its own (puzzles are mate in one or two,
// a few thousand positions). The defender's answers are the first the move
// generator lists, so the line is the same on every run.
#include <string>
#include <vector>

#include "rules/Move.h"

// The moves of both sides, the mating move last; empty when fen is refused
// or there is no forced mate that short. The shortest mate is found first.
std::vector<Move> FindMateLine(const std::string& fen, int moves);
