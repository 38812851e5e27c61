/*
 * Holds the less frequent work of the repetition table: resetting, inserting with a given count,
 * closing gaps, growing and comparing. Every probe starts at a key's home slot and stops at the
 * first free one, so all of it must keep chains unbroken and some slots free.
 */
#include "rules/HashCountMap.h"

#include "engine/Invariant.h"

namespace {
// Must be a power of two, because mask_ is the slot count minus 1 and replaces a modulo.
constexpr std::size_t kInitialSlots = 64;
}

HashCountMap::HashCountMap() { Clear(); }

void HashCountMap::Clear() {
    slots_.assign(kInitialSlots, Slot{});
    size_ = 0;
    mask_ = kInitialSlots - 1;
    last_ = 0;
}

bool HashCountMap::Insert(std::int64_t hash, std::int32_t count) {
    if (count < 1) return false;
    std::size_t i = Home(hash);
    while (slots_[i].count != 0) {
        if (slots_[i].key == hash) return false;
        i = (i + 1) & mask_;
    }
    slots_[i].key = hash;
    slots_[i].count = count;
    // With 64 slots the 33rd entry makes 66 > 64 and doubles the table.
    if (++size_ * 2 > mask_ + 1) Grow();
    return true;
}

void HashCountMap::RemoveAt(std::size_t i) {
    // Backward-shift deletion keeps every probe chain unbroken.
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask_; slots_[j].count != 0; j = (j + 1) & mask_) {
        // Distances are masked so that they hold across the table's end. With the hole at 5 and j
        // = 7, home 5 gives 2 >= 2 and moves; home 6 gives 1 < 2 and stays, since a probe from 6
        // never crosses the hole.
        const std::size_t home = Home(slots_[j].key);
        // Move j into the hole when its home is not in (hole, j].
        if (((j - home) & mask_) >= ((j - hole) & mask_)) {
            slots_[hole] = slots_[j];
            slots_[j].count = 0;
            hole = j;
        }
    }
    slots_[hole].count = 0;
}

void HashCountMap::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    std::size_t moved = 0;
    for (const Slot& s : old) {
        if (s.count == 0) continue;
        std::size_t i = Home(s.key);
        while (slots_[i].count != 0) i = (i + 1) & mask_;
        slots_[i] = s;
        ++moved;
    }
    // A probe ends at a free slot: the table must never fill up.
    CHESS_INVARIANT(moved == size_ && size_ * 2 <= slots_.size(),
                    "the table holds its entries with half its slots free");
    // Entries have new slots now. Decrease checks the key at last_ before using it, so any valid
    // index will do.
    last_ = 0;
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
        // With equal sizes and unique keys, checking a's entries against b is enough.
        if (b.Count(h) != c) same = false;
    });
    return same;
}
