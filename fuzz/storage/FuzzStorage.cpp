// Reads arbitrary bytes as both stored records: reading never crashes, a
// record that reads is written back to the same text, and the saved-game
// check copes with whatever undo records the text holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"
#include "storage/SerializerManager.h"
#include "storage/SnapshotCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (eng::Log::SetEcho(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (auto game = SerializerManager::Deserialize<GameData>(text)) {
        const std::string xml = SerializerManager::Serialize(*game);
        auto again = SerializerManager::Deserialize<GameData>(xml);
        if (!xml.empty() && (!again || SerializerManager::Serialize(*again) != xml)) std::abort();
        CheckSavedGame(*game);
    }
    if (auto player = SerializerManager::Deserialize<PlayerData>(text)) {
        const std::string xml = SerializerManager::Serialize(*player);
        auto again = SerializerManager::Deserialize<PlayerData>(xml);
        if (!xml.empty() && (!again || SerializerManager::Serialize(*again) != xml)) std::abort();
        try {
            player->LoadChallengeData();
        } catch (const std::exception&) {
        }
        player->SaveChallengeData();
    }
    eng::Log::Clear();
    return 0;
}
