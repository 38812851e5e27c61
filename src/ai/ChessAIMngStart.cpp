// Starting a search: the level's depth and budget, the random opening
// answer, the backup of the position, the worker thread, the test hold,
// and the restore from the backup.
#include <algorithm>
#include <system_error>

#include "ai/ChessAIMng.h"
#include "engine/Log.h"
#include "storage/GameData.h"

int ChessAIMng::DifficultyIndex() const {
    // A stored level outside 1..5 (a damaged record) plays as the nearest level.
    return std::clamp(Data().Difficulty(), 1, 5) - 1;
}

void ChessAIMng::GetMove(float timeLimited, bool isCom) {
    if (thinking.load(std::memory_order_acquire)) {
        eng::Log::Error("ChessAIMng.GetMove called while a search is running");
        return;
    }
    searchFailed = false;
    timeStep = timeLimited;
    IsWhite = Data().PlayerColor() != isCom;
    SyncClock();
    startTime = IsWhite ? Data().Timer1 : Data().Timer2;
    int depth = 3;
    if (isCom) {
        depth = DepthSet[DifficultyIndex()];
        if (depth == 0) {
            GetRandomMove();
            return;
        }
    }
    GetNextMove(depth);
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
    unlimited = Data().TimerSetting() == 1;
    qsearchLimit = QSearchPly[DifficultyIndex()];
    SyncClock();
    thinking.store(true, std::memory_order_release);
    FenBackup = chessMng->GenerateFEN();
    HistoryBackup.assign(chessMng->History.rbegin(), chessMng->History.rend());
    Data().HashDictRestore = chessMng->GetHashDicttoString();
    Data().HashRestore = chessMng->CurrentHash;
    depth = std::clamp(depth, 1, MaxDepth);
    {
        std::lock_guard lock(holdMutex);
        holdThisSearch = holdArmed;
    }
    try {
        worker = std::thread([this, depth] {
            try {
                Think(depth);
            } catch (const std::exception& e) {
                // A damaged position (a letter the tables do not know, a
                // repetition entry missing on take-back): no move, and the
                // caller restores from the backup.
                eng::Log::Error(std::string("ChessAIMng search failed: ") + e.what());
                resultMove = Move::Empty();
                searchFailed = true;
                thinking.store(false, std::memory_order_release);
            }
        });
    } catch (const std::system_error& e) {
        // No thread to be had: search on this thread rather than never answer.
        eng::Log::Error(std::string("ChessAIMng could not start its thread: ") + e.what());
        holdThisSearch = false;  // nobody could release this thread
        Think(depth);
    }
}

void ChessAIMng::SyncClock() {
    clockWhite.store(Data().Timer1, std::memory_order_release);
    clockBlack.store(Data().Timer2, std::memory_order_release);
}

void ChessAIMng::Join() {
    if (worker.joinable()) worker.join();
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
    const GameData& data = Data();
    (void)chessMng->Restore(FenBackup, data.HashRestore, data.HashDictRestore.value_or(""),
                            {HistoryBackup.rbegin(), HistoryBackup.rend()});
}
