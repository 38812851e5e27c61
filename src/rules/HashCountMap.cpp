#include "rules/HashCountMap.h"

namespace {
constexpr std::size_t kInitialSlots = 64;
}

HashCountMap::HashCountMap() { Clear(); }

void HashCountMap::Clear() {
    keys_.assign(kInitialSlots, 0);
    counts_.assign(kInitialSlots, 0);
    size_ = 0;
    mask_ = kInitialSlots - 1;
}

bool HashCountMap::Insert(std::int64_t hash, std::int32_t count) {
    if (count < 1) return false;
    std::size_t i = Slot(hash);
    while (counts_[i] != 0) {
        if (keys_[i] == hash) return false;
        i = (i + 1) & mask_;
    }
    keys_[i] = hash;
    counts_[i] = count;
    if (++size_ * 2 > counts_.size()) Grow();
    return true;
}

void HashCountMap::Grow() {
    std::vector<std::int64_t> oldKeys = std::move(keys_);
    std::vector<std::int32_t> oldCounts = std::move(counts_);
    const std::size_t slots = oldCounts.size() * 2;
    keys_.assign(slots, 0);
    counts_.assign(slots, 0);
    mask_ = slots - 1;
    for (std::size_t k = 0; k < oldCounts.size(); ++k) {
        if (oldCounts[k] == 0) continue;
        std::size_t i = Slot(oldKeys[k]);
        while (counts_[i] != 0) i = (i + 1) & mask_;
        keys_[i] = oldKeys[k];
        counts_[i] = oldCounts[k];
    }
}

std::vector<std::pair<std::int64_t, std::int32_t>> HashCountMap::Entries() const {
    std::vector<std::pair<std::int64_t, std::int32_t>> out;
    out.reserve(size_);
    ForEach([&](std::int64_t h, std::int32_t c) { out.emplace_back(h, c); });
    return out;
}

bool operator==(const HashCountMap& a, const HashCountMap& b) {
    if (a.size_ != b.size_) return false;
    bool same = true;
    a.ForEach([&](std::int64_t h, std::int32_t c) {
        if (b.Count(h) != c) same = false;
    });
    return same;
}
