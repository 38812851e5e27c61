#pragma once
// The move log on the game page, as seen from the engine restore: LoadData
// and LoadHistory call it once per restored undo record, oldest first, with
// the label "1", "", "2", "", ... The game page hands in its own; an empty
// one shows nothing.
#include <functional>
#include <string>

#include "rules/Move.h"

using ShowGameLogFunction = std::function<void(const Move& move, const std::string& label)>;
