#pragma once
// The move log on the game page, as seen from the engine restore: LoadHistory
// calls the hook once per restored undo record, oldest first, with the label
// "1", "", "2", "", ... The game page sets it; while it is empty the restore
// shows nothing.
#include <functional>
#include <string>

#include "rules/Move.h"

using ShowGameLogFunction = std::function<void(const Move& move, const std::string& label)>;

ShowGameLogFunction& ShowGameLogHook();
