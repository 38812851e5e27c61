#pragma once
// The settings and saved-game record. One in use (Instance()): the application
// context reads it from the key-value store entry "GameData" at start-up and
// installs it; Save() writes it back.
// Stored as XML text by SerializerManager: the public fields below in this
// order (GameState excepted), then the four read-write properties
// TimerSetting, AddTimeSetting, Difficulty and PlayerColor through their
// getters.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/HistoryMove.h"
#include "rules/PositionState.h"
#include "storage/GameState.h"

namespace eng {
class KeyValueStore;
}

class GameData {
public:
    // The installed record; with none installed the process stops with a
    // message (a fault of the start-up, never of input).
    static GameData& Instance();
    // Makes record the one Instance() answers (nullptr: none). The
    // application context installs its own.
    static void Install(GameData* record);
    // The record of store's entry "GameData": a new record with Init()
    // applied when the entry is empty or unreadable (the text is kept aside
    // in store), a saved game that cannot be resumed dropped with an error
    // line. Nothing else is written to the store.
    static GameData Read(eng::KeyValueStore& store);
    // Reads the installed record again from store (in place: references to
    // it stay valid).
    static void Refresh(eng::KeyValueStore& store);

    int Theme = 1;  // board and piece theme 1..4; 4 has three-dimensional pieces
    bool SoundOpen = true;
    bool MoveTips = false;  // mark legal targets of the selected piece

private:
    int _timerSetting = 1;  // clock choice of the current game, 1..5

public:
    int PvPTimerSetting = 1;
    int PvETimerSetting = 1;
    int PvEDifficultySetting = 3;
    bool PvEPlayerColorSetting = true;

private:
    int _addTimeSetting = 1;  // increment choice of the current game, 1..5

public:
    int PvPAddTimeSetting = 1;
    int PvEAddTimeSetting = 1;

private:
    int _difficulty = 3;  // difficulty of the current game, 1..5

public:
    bool IsOnePlayer = false;

private:
    bool _playerColor = true;  // colour of the human in a one-player game

public:
    float Timer1 = 0;  // seconds left on white's clock
    float Timer2 = 0;  // seconds left on black's clock
    bool CanRestore = false;
    bool IsFlip = true;
    ::GameState GameState = ::GameState::GameStart;  // not stored
    std::vector<HistoryMove> MoveStackforRestore;  // undo records, newest first
    std::optional<std::string> FenforRestore;
    std::optional<std::string> CapturedPieceForRestore;
    bool CheckPromotion = true;
    std::int64_t HashRestore = 0;
    std::optional<std::string> HashDictRestore;
    bool IsChallenge = false;
    int ChallengeID = 0;
    int ChallengeMovecount = 0;

    // Properties. In a puzzle the player is white, without clock or
    // increment, against difficulty 4.
    int TimerSetting() const { return IsChallenge ? 1 : _timerSetting; }
    void SetTimerSetting(int value) { _timerSetting = value; }
    int AddTimeSetting() const { return IsChallenge ? 1 : _addTimeSetting; }
    void SetAddTimeSetting(int value) { _addTimeSetting = value; }
    int Difficulty() const { return IsChallenge ? 4 : _difficulty; }
    void SetDifficulty(int value) { _difficulty = value; }
    bool PlayerColor() const { return IsChallenge ? true : _playerColor; }
    void SetPlayerColor(bool value) { _playerColor = value; }
    // Full-move number and side to move of the game's position (the rules
    // engine the game plays on).
    static int CurMove(const PositionState& position) { return position.Round; }
    static bool CurPlayer(const PositionState& position) { return position.Turn; }
    // The side that resigns (true = white) when whiteToMove tells the side to
    // move: the player against the computer, the side to move in a game of
    // two players.
    bool ResigningSide(bool whiteToMove) const { return IsOnePlayer ? PlayerColor() : whiteToMove; }

    // Writes the record as XML text to store's entry "GameData". A record
    // that cannot be written leaves the stored entry as it was. Flushing the
    // store to disk is the caller's business. False when the record could
    // not be written.
    bool Save(eng::KeyValueStore& store) const;
    void Init();
    bool IsTheme3D() const { return Theme == 4; }
    // True when the human is to move in position (in a puzzle: when white is
    // to move).
    bool IsPlayerRound(const PositionState& position) const;
    // First start of the game scene: when store's integer entry "First" is 0
    // or absent, Theme = 4, MoveTips = true and "First" = 1.
    void ApplyFirstStart(eng::KeyValueStore& store);
};
