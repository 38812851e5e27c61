#pragma once
// Reading a record from the key-value store and keeping what cannot be read.
#include <string>

namespace eng {
class KeyValueStore;
}

namespace storage_detail {
// Copies a stored text that could not be read to "<key>.unreadable" (once:
// an identical copy is not written again), so that it can be recovered
// after the next save has replaced the entry.
void KeepUnreadableCopy(eng::KeyValueStore& store, const std::string& key, const std::string& text);
// Stores a record's XML text under key. An empty text (the record could not
// be written) leaves the stored entry as it is: storing it would throw away
// the record on disk. False then.
bool StoreRecordText(eng::KeyValueStore& store, const std::string& key, const std::string& xml);
}  // namespace storage_detail
