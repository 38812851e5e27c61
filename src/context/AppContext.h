#pragma once
// The application context: the objects the game has one of while it runs,
// made once at start-up in this order and owned here: the key-value store in
// use (handed in: the application's SQLite store, a test's in-memory one),
// the language service, the settings and saved-game record (GameData), the
// player's record (PlayerData), the rules engine (ChessMng) and the computer
// player (ChessAIMng). Each is installed as the one its Instance() answers;
// the destructor uninstalls them in reverse order, the computer player first
// (its search's thread is stopped and joined while the position it plays on
// still exists).
//
// One context at a time: making a second while one lives stops the process
// with a message, as does any Instance() of those classes with none.
//
// Replacing a record keeps its place: LanguageService::Refresh(),
// GameData::Refresh(store) and PlayerData::Refresh(store) rebuild the context's object
// in place, so references handed out stay valid.
#include <memory>

#include "ai/ChessAIMng.h"
#include "engine/KeyValueStore.h"
#include "localization/LanguageService.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"

class AppContext {
public:
    // Installs store (nullptr: a new in-memory one) as the key-value store in use (the previous one comes
    // back when the context goes), then reads the language files and the two
    // records from it (errors logged, defaults used, as at every start).
    explicit AppContext(std::shared_ptr<eng::KeyValueStore> store);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The context that lives now; with none the process stops with a message.
    static AppContext& Current();
    // The context that lives now, or nullptr.
    static AppContext* Installed();

    eng::KeyValueStore& Store() const { return *store_; }
    LanguageService& Language() const { return *language_; }
    GameData& Data() const { return *gameData_; }
    PlayerData& Player() const { return *playerData_; }
    ChessMng& Chess() const { return *chess_; }
    ChessAIMng& AI() const { return *ai_; }

private:
    std::shared_ptr<eng::KeyValueStore> previousStore_;
    std::shared_ptr<eng::KeyValueStore> store_;
    std::unique_ptr<LanguageService> language_;
    std::unique_ptr<GameData> gameData_;
    std::unique_ptr<PlayerData> playerData_;
    std::unique_ptr<ChessMng> chess_;
    std::unique_ptr<ChessAIMng> ai_;
};
