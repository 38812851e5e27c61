/*
 * Holds the process-wide store behind one shared pointer and implements the in-memory store on a
 * map. Instance, Shared and SetInstance all go through Current, so a newly installed store is seen
 * by the next call.
 */
#include "KeyValueStore.h"

#include "engine/Invariant.h"

namespace eng {
namespace {
// A static inside the function is made at first use, so the order in which other files' globals
// are initialised does not matter.
std::shared_ptr<KeyValueStore>& Current() {
    static std::shared_ptr<KeyValueStore> store;
    return store;
}
}  // namespace

KeyValueStore& KeyValueStore::Instance() {
    if (!Current()) NoneInstalled("KeyValueStore");
    return *Current();
}

std::shared_ptr<KeyValueStore> KeyValueStore::Shared() { return Current(); }

void KeyValueStore::SetInstance(std::shared_ptr<KeyValueStore> store) {
    Current() = std::move(store);
}

std::string MemoryKeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // An entry of the other type counts as absent: after SetInt, GetString returns the default,
    // not the number as text.
    if (auto s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void MemoryKeyValueStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }

int MemoryKeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

void MemoryKeyValueStore::SetInt(const std::string& key, int value) { values_[key] = value; }

bool MemoryKeyValueStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void MemoryKeyValueStore::DeleteKey(const std::string& key) { values_.erase(key); }

void MemoryKeyValueStore::DeleteAll() { values_.clear(); }

// Has nothing to write, so it only counts the call and succeeds.
bool MemoryKeyValueStore::Save() {
    ++saveCount_;
    return true;
}

}  // namespace eng
