/*
 * Loads the one settings and saved-game record in use from its store entry and writes it back.
 * Read builds a separate record and checks the saved game in it; Refresh assigns that result over
 * the installed record, so Install must have run before Refresh or Instance.
 */
#include "storage/GameData.h"

#include <optional>
#include <utility>

#include "engine/Invariant.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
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

GameData GameData::Read(eng::KeyValueStore& store) {
    std::optional<GameData> record;
    const std::string text = store.GetString(kKey);
    if (!text.empty()) {
        int unreadFields = 0;
        record = SerializerManager::Deserialize<GameData>(text, &unreadFields);
        // The text as it was stays beside a record read with some fields
        // at their initial values, as beside one that could not be read.
        if (!record || unreadFields > 0) storage_detail::KeepUnreadableCopy(store, kKey, text);
    }
    if (!record) {
        record.emplace();
        record->Init();
    }
    // Only a record that claims a resumable game is checked. A failed check clears that claim
    // alone, so the settings and the other restore fields stay as read.
    if (record->CanRestore) {
        std::string reason;
        if (!CheckSavedGame(*record, &reason)) {
            eng::Log::Error("The saved game can not be resumed: " + reason);
            record->CanRestore = false;
        }
    }
    return std::move(*record);
}

void GameData::Refresh(eng::KeyValueStore& store) { Instance() = Read(store); }

bool GameData::Save(eng::KeyValueStore& store) const {
    return storage_detail::StoreRecordText(store, kKey, SerializerManager::Serialize(*this));
}

// Sets only part of the record; Read calls it on a newly built one, whose other fields hold their
// member initialisers.
void GameData::Init() {
    _timerSetting = 1;
    Theme = 1;
    _difficulty = 3;
    _playerColor = true;
    CheckPromotion = true;
}

bool GameData::IsPlayerRound(const PositionState& position) const {
    if (IsChallenge) return CurPlayer(position);
    return CurPlayer(position) == _playerColor;
}

void GameData::ApplyFirstStart(eng::KeyValueStore& store) {
    // Only the flag goes to the store here; the two fields wait in the record for Save().
    if (store.GetInt("First", 0) != 0) return;
    Theme = 4;
    MoveTips = true;
    store.SetInt("First", 1);
}
