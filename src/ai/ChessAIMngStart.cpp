// Starting a search: the level's depth and capture plies, the random
// opening answer, the backup of the position, the test hold, and the restore
// from the backup. Where the search then runs is Launch's (ChessAIMngThread.cpp
// on the desktop, ChessAIMngWorker.cpp in the browser, ChessAIMngHere.cpp in
// the browser's search worker).
#include <algorithm>

#include "ai/ChessAIMng.h"
#include "engine/Log.h"

SearchInputs ChessAIMng::LevelInputs(int difficulty, bool isCom) {
    // A stored level outside 1..5 (a damaged record) plays as the nearest level.
    const int index = std::clamp(difficulty, 1, 5) - 1;
    SearchInputs in;
    in.depth = isCom ? DepthSet[index] : 3;
    in.capturePlies = QSearchPly[index];
    return in;
}

void ChessAIMng::GetMove(const SearchInputs& in) {
    if (thinking.load(std::memory_order_acquire)) {
        eng::Log::Error("ChessAIMng.GetMove called while a search is running");
        return;
    }
    TakeInputs(in);
    if (in.depth <= 0) {
        GetRandomMove();
        return;
    }
    GetNextMove(in.depth);
}

void ChessAIMng::TakeInputs(const SearchInputs& in) {
    searchFailed = false;
    inputs = in;
    timeStep = in.budgetSeconds;
    IsWhite = in.white;
    SyncClock(in.clockWhite, in.clockBlack);
    startTime = IsWhite ? in.clockWhite : in.clockBlack;
}

void ChessAIMng::SearchHere(const SearchInputs& in, bool measureOwnClock) {
    TakeInputs(in);
    ResetData();
    unlimited = in.noClock;
    qsearchLimit = in.capturePlies;
    ownClock = measureOwnClock;
    ownClockStart = std::chrono::steady_clock::now();
    ownClockCount = 0;
    thinking.store(true, std::memory_order_release);
    FenBackup = chessMng->GenerateFEN();
    HistoryBackup.assign(chessMng->History.rbegin(), chessMng->History.rend());
    HashDictBackup = chessMng->GetHashDicttoString();
    HashBackup = chessMng->CurrentHash;
    holdThisSearch = false;
    ThinkCatching(std::clamp(in.depth, 1, MaxDepth));
}

void ChessAIMng::ThinkCatching(int depth) {
    try {
        Think(depth);
    } catch (const std::exception& e) {
        // A damaged position (a letter the tables do not know, a repetition
        // entry missing on take-back): no move, and the caller restores
        // from the backup.
        eng::Log::Error(std::string("ChessAIMng search failed: ") + e.what());
        resultMove = Move::Empty();
        searchFailed = true;
        thinking.store(false, std::memory_order_release);
    }
}

bool ChessAIMng::IsRootMove(const Move& move) const {
    if (RootMoves.empty()) return true;
    return std::any_of(RootMoves.begin(), RootMoves.end(), [&](const Move& m) { return m.SameFields(move); });
}

void ChessAIMng::GetRandomMove() {
    MoveList all = chessMng->GetMove(true, -1);
    MoveList legal;
    for (const Move& m : all)
        if (IsRootMove(m)) legal.push_back(m);
    if (legal.empty()) {
        resultMove = Move::Empty();
        return;
    }
    std::uniform_int_distribution<int> pick(0, static_cast<int>(legal.size()) - 1);
    resultMove = legal[static_cast<std::size_t>(pick(random))];
}

void ChessAIMng::ResetData() {
    ply = 0;
    for (int from = 0; from < 128; ++from) {
        if (from & 0x88) continue;
        for (int to = 0; to < 128; ++to)
            if (!(to & 0x88)) heuristicHistory[from][to] = 0;
    }
    for (auto& row : recordMoves)
        for (auto& m : row) m = Move::Empty();
    for (int& n : pvLength) n = 0;
}

void ChessAIMng::GetNextMove(int depth) {
    if (thinking.load(std::memory_order_acquire)) {
        eng::Log::Error("ChessAIMng.GetNextMove called while a search is running");
        return;
    }
    // The previous worker has cleared thinking; wait until its thread is gone.
    Join();
    ResetData();
    unlimited = inputs.noClock;
    qsearchLimit = inputs.capturePlies;
    ownClock = false;
    thinking.store(true, std::memory_order_release);
    FenBackup = chessMng->GenerateFEN();
    HistoryBackup.assign(chessMng->History.rbegin(), chessMng->History.rend());
    HashDictBackup = chessMng->GetHashDicttoString();
    HashBackup = chessMng->CurrentHash;
    depth = std::clamp(depth, 1, MaxDepth);
    {
        std::lock_guard lock(holdMutex);
        holdThisSearch = holdArmed;
    }
    Launch(depth);
}

void ChessAIMng::SyncClock(float white, float black) {
    clockWhite.store(white, std::memory_order_release);
    clockBlack.store(black, std::memory_order_release);
}

void ChessAIMng::HoldSearch() {
    std::lock_guard lock(holdMutex);
    holdArmed = true;
}

void ChessAIMng::ReleaseSearch() {
    {
        std::lock_guard lock(holdMutex);
        holdArmed = false;
    }
    holdChanged.notify_all();
}

bool ChessAIMng::SearchHeld() {
    std::lock_guard lock(holdMutex);
    return holdArmed;
}

bool ChessAIMng::WaitUntilHeld(std::chrono::milliseconds timeout) {
    std::unique_lock lock(holdMutex);
    return holdChanged.wait_for(lock, timeout, [this] { return holdWaiting; });
}

bool ChessAIMng::HoldAtRoot(const Move& move, bool made) {
    // The test sees the search mid-way: a root move on the position.
    if (!made) chessMng->ExecuteMove(move, false);
    WaitAtHold();
    if (ForceQuit.load(std::memory_order_acquire)) {
        searchStopped = true;
        return true;
    }
    if (!made) chessMng->UndoMove();
    return false;
}

void ChessAIMng::WaitAtHold() {
    holdThisSearch = false;
    std::unique_lock lock(holdMutex);
    holdWaiting = true;
    holdChanged.notify_all();
    // ForceQuit is set without a notification: look at it every millisecond.
    while (holdArmed && !ForceQuit.load(std::memory_order_acquire))
        holdChanged.wait_for(lock, std::chrono::milliseconds(1));
    holdWaiting = false;
}

void ChessAIMng::RestoreFromBackup() {
    if (thinking.load(std::memory_order_acquire)) {
        eng::Log::Error("ChessAIMng.RestoreFromBackup called while a search is running");
        return;
    }
    Join();
    (void)chessMng->Restore(FenBackup, HashBackup, HashDictBackup, {HistoryBackup.rbegin(), HistoryBackup.rend()});
}
