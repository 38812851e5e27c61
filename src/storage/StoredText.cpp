/*
 * Protects stored records from being lost, by keeping an unreadable text under a second key and by
 * refusing to replace an entry with an empty text.
 */
#include "storage/StoredText.h"

#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace storage_detail {
void KeepUnreadableCopy(eng::KeyValueStore& store, const std::string& key, const std::string& text) {
    const std::string copyKey = key + ".unreadable";
    // A different text replaces the earlier copy, so one copy per key remains.
    if (store.HasKey(copyKey) && store.GetString(copyKey) == text) return;
    store.SetString(copyKey, text);
    eng::Log::Warning("The unreadable " + key + " text is kept under " + copyKey);
}

bool StoreRecordText(eng::KeyValueStore& store, const std::string& key, const std::string& xml) {
    if (xml.empty()) {
        eng::Log::Error(key + " was not saved; the stored record is kept");
        return false;
    }
    store.SetString(key, xml);
    return true;
}
}  // namespace storage_detail
