#include "game/SaveScheduler.h"

#include <utility>

#include "ai/ChessAIMng.h"
#include "context/AppContext.h"
#include "context/ChessMngBackup.h"
#include "engine/Log.h"
#include "game/BoardUIMngShared.h"
#include "game/GameSession.h"
#include "localization/LanguageService.h"
#include "storage/ChessMngSnapshot.h"
#include "storage/GameData.h"
#include "storage/GameState.h"
#include "storage/SnapshotCheck.h"

SaveScheduler::SaveScheduler(eng::SceneObject& host, AppContext& context, GameSession& session, Turns& turns,
                             std::function<void(const std::string&)> alert)
    : host_(&host), context_(&context), session_(&session), turns_(&turns), alert_(std::move(alert)) {}

void SaveScheduler::StartDataSave(bool pausing) { host_->StartTask(DataSave(pausing)); }

eng::Task SaveScheduler::DataSave(bool pausing) {
    DropMoveSave();  // this save takes the last move too
    GameData& gd = context_->Data();
    if (!turns_->InterruptSearchForSave() && gd.GameState == GameState::Playing) {
        if (SaveToData(context_->Chess(), gd)) {
            gd.CanRestore = true;
        } else {
            gd.CanRestore = false;
            gd.GameState = GameState::GameStart;
            session_->UncountAtSave();
        }
    }
    session_->SaveCapturedDict();
    WriteRecords();
    // A save from the game menu leaves the game running behind the menu: the
    // stopped search starts again at once (a pause starts it on resume).
    if (!pausing && gd.GameState == GameState::Playing) turns_->ResumeInterruptedSearch();
    co_return;
}

void SaveScheduler::SaveSettings() {
    if (context_->Data().GameState == GameState::Playing) {
        FlushMoveSave();
        SaveProgress();
    } else {
        WriteRecords();
    }
}

bool SaveScheduler::SaveProgress() {
    GameData& gd = context_->Data();
    if (gd.GameState == GameState::Playing) {
        if (context_->AI().thinking.load(std::memory_order_acquire)) {
            // The search's copy is the position it started from; the search
            // itself goes on.
            SaveToDataFromBackup(context_->AI(), gd);
            gd.CanRestore = gd.FenforRestore && *gd.FenforRestore != SavedGameStartFen(gd);
        } else {
            gd.CanRestore = SaveToData(context_->Chess(), gd);
        }
        session_->SaveCapturedDict();
    }
    return WriteRecords();
}

bool SaveScheduler::MoveSavePending() const { return moveSaveTask_ && host_->IsTaskRunning(moveSaveTask_); }

void SaveScheduler::RequestMoveSave() {
    if (MoveSavePending()) return;  // the save under way takes this move too
    moveSaveTask_ = host_->StartTask(MoveSave());
}

void SaveScheduler::FlushMoveSave() {
    if (!MoveSavePending()) return;
    DropMoveSave();
    SaveProgress();
}

void SaveScheduler::DropMoveSave() {
    if (moveSaveTask_) host_->StopTask(moveSaveTask_);
    moveSaveTask_ = {};
}

eng::Task SaveScheduler::MoveSave() {
    // After the slide, so that the write does not hold up a frame of it.
    co_await eng::WaitForSeconds(boardui::kMoveTime);
    moveSaveTask_ = {};
    SaveProgress();
}

bool SaveScheduler::WriteRecords() { return ReportSave(session_->WriteRecords()); }

bool SaveScheduler::ReportSave(const std::string& error) {
    const bool wasFailing = !lastSaveError_.empty();
    lastSaveError_ = error;
    LanguageService& lang = context_->Language();
    if (error.empty() && wasFailing) {
        eng::Log::Info("the game is saved again");
        alert_(lang.GetFromFile("Game", "Game.SavedAgain", "Saving works again: your game is kept."));
        return true;
    }
    if (error.empty() || wasFailing) return error.empty();
    eng::Log::Error("the game could not be saved: " + error);
    alert_(lang.GetFromFile("Game", "Game.SaveFailed",
                            "The game could not be saved ({0}). What was saved before is kept.", {error}));
    return false;
}
