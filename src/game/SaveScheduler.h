#pragma once
// When the game reaches the store: once a move's slide is over
// (RequestMoveSave), at once when the next move comes first (FlushMoveSave),
// at a pause, at quitting and from the game menu (DataSave), and when a
// setting changes (SaveSettings). It also tells the player when writing fails
// and when it works again (ReportSave). What a save writes is the session's
// (GameSession::WriteRecords); a search under way is stopped for a save and
// started again by the turn controller, through Turns.
#include <functional>
#include <string>

#include "engine/SceneObject.h"
#include "engine/Task.h"

class AppContext;
class ChessMng;
class GameSession;

class SaveScheduler {
public:
    // What a save needs of the turn loop.
    class Turns {
    public:
        // Stops a search under way so that the save can write the position
        // it started from (written to GameData here), and remembers to start
        // it again. False when none was running.
        virtual bool InterruptSearchForSave() = 0;
        // Starts again what InterruptSearchForSave stopped (nothing when it
        // stopped nothing).
        virtual void ResumeInterruptedSearch() = 0;

    protected:
        ~Turns() = default;
    };

    // host runs the save tasks; alert shows the player a notice. All of them
    // outlive the scheduler.
    SaveScheduler(eng::SceneObject& host, AppContext& context, GameSession& session, Turns& turns,
                  std::function<void(const std::string&)> alert);

    // A save after the slide of the move just shown; a save already waiting
    // takes this move too.
    void RequestMoveSave();
    // Writes a waiting move save now (before the next move or a new game).
    void FlushMoveSave();
    // Drops a waiting move save: the caller writes the game itself.
    void DropMoveSave();
    bool MoveSavePending() const;
    // The whole game and both records: at a pause (pausing, the search starts
    // again on resume) or from the game menu (it starts again at once).
    void StartDataSave(bool pausing);
    // A setting changed: written at once, with the game in progress.
    void SaveSettings();
    // Writes the game in progress and both records now (the search's copy of
    // the position while it thinks); resumable unless it is the start.
    bool SaveProgress();
    // Writes both records and the store.
    bool WriteRecords();
    // Remembers the outcome of a write (error empty after a good one) and
    // tells the player about a new failure, and when saving works again.
    bool ReportSave(const std::string& error);
    // Why the last write failed; empty after a good one.
    const std::string& LastSaveError() const { return lastSaveError_; }

private:
    eng::Task DataSave(bool pausing);
    eng::Task MoveSave();

    eng::SceneObject* host_;
    AppContext* context_;
    GameSession* session_;
    Turns* turns_;
    std::function<void(const std::string&)> alert_;
    eng::TaskHandle moveSaveTask_;
    std::string lastSaveError_;
};
