#include "storage/GameData.h"

#include <memory>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "rules/ChessMng.h"
#include "storage/SerializerManager.h"
#include "storage/SnapshotCheck.h"
#include "storage/StoredText.h"

namespace {
std::unique_ptr<GameData>& InstanceRef() {
    static std::unique_ptr<GameData> instance;
    return instance;
}

const char* const kKey = "GameData";
}  // namespace

GameData& GameData::Instance() {
    auto& instance = InstanceRef();
    if (instance) return *instance;
    const std::string text = eng::KeyValueStore::Instance().GetString(kKey);
    if (!text.empty()) {
        int unreadFields = 0;
        if (auto read = SerializerManager::Deserialize<GameData>(text, &unreadFields)) {
            instance = std::make_unique<GameData>(std::move(*read));
        }
        // The text as it was stays beside a record read with some fields
        // at their initial values, as beside one that could not be read.
        if (!instance || unreadFields > 0) storage_detail::KeepUnreadableCopy(kKey, text);
    }
    if (!instance) {
        instance = std::make_unique<GameData>();
        instance->Init();
    }
    if (instance->CanRestore) {
        std::string reason;
        if (!CheckSavedGame(*instance, &reason)) {
            eng::Log::Error("The saved game can not be resumed: " + reason);
            instance->CanRestore = false;
        }
    }
    return *instance;
}

void GameData::Refresh() { InstanceRef().reset(); }

int GameData::CurMove() const { return ChessMng::Instance().Round; }
bool GameData::CurPlayer() const { return ChessMng::Instance().Turn; }

bool GameData::Save() { return storage_detail::StoreRecordText(kKey, SerializerManager::Serialize(*this)); }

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
