/*
 * Loads, checks and stores the settings and saved-game record, and answers which side is to move.
 * Read() turns the stored text into a record, falls back to Init() when there is none, and clears
 * CanRestore when CheckSavedGame refuses the saved game. Instance() hands out the object passed to
 * Install(), which is held by pointer and not owned, so it must outlive its use. The turn and the
 * move number come from ChessMng, not from the record.
 */
#include "storage/GameData.h"

#include <optional>
#include <utility>

#include "engine/Invariant.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "rules/ChessMng.h"
#include "storage/SerializerManager.h"
#include "storage/SnapshotCheck.h"
#include "storage/StoredText.h"

namespace {
GameData* g_installed = nullptr;

const char* const kKey = "GameData";
}  // namespace

GameData& GameData::Instance() {
    if (!g_installed) eng::NoneInstalled("GameData");
    return *g_installed;
}

void GameData::Install(GameData* record) { g_installed = record; }

GameData GameData::Read() {
    std::optional<GameData> record;
    const std::string text = eng::KeyValueStore::Instance().GetString(kKey);
    if (!text.empty()) {
        int unreadFields = 0;
        record = SerializerManager::Deserialize<GameData>(text, &unreadFields);
        // The text as it was stays beside a record read with some fields
        // at their initial values, as beside one that could not be read.
        if (!record || unreadFields > 0) storage_detail::KeepUnreadableCopy(kKey, text);
    }
    if (!record) {
        record.emplace();
        record->Init();
    }
    if (record->CanRestore) {
        std::string reason;
        if (!CheckSavedGame(*record, &reason)) {
            eng::Log::Error("The saved game can not be resumed: " + reason);
            record->CanRestore = false;
        }
    }
    return std::move(*record);
}

// Read() builds the new record completely before the assignment, so the installed object keeps its
// address.
void GameData::Refresh() { Instance() = Read(); }

int GameData::CurMove() const { return ChessMng::Instance().Round; }
bool GameData::CurPlayer() const { return ChessMng::Instance().Turn; }

bool GameData::Save() { return storage_detail::StoreRecordText(kKey, SerializerManager::Serialize(*this)); }

// Sets just these five fields; the others keep what they hold, so full defaults need a newly made
// record, as in Read().
void GameData::Init() {
    _timerSetting = 1;
    Theme = 1;
    _difficulty = 3;
    _playerColor = true;
    CheckPromotion = true;
}

bool GameData::IsPlayerRound() const {
    if (IsChallenge) return CurPlayer();
    return CurPlayer() == _playerColor;
}

void GameData::ApplyFirstStart() {
    eng::KeyValueStore& store = eng::KeyValueStore::Instance();
    if (store.GetInt("First", 0) != 0) return;
    Theme = 4;
    MoveTips = true;
    store.SetInt("First", 1);
}
