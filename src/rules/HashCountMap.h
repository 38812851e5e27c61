#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The repetition table: position hash -> how often the position has been
// reached and not taken back. Behaves like a dictionary whose entries are
// removed when their count drops to 0, so every count present is >= 1.
// Open addressing with linear probing: the search adds and removes an entry
// at every node, and the table stays small (the game plus the search path).
class HashCountMap {
public:
    HashCountMap();

    // Count + 1, or a new entry with count 1.
    void Add(std::int64_t hash);
    // Count - 1, removing the entry at 0. False (nothing changes) when the
    // hash has no entry.
    bool Decrease(std::int64_t hash);
    // A new entry with the given count (> 0). False (nothing changes) when the
    // hash already has an entry or count < 1.
    bool Insert(std::int64_t hash, std::int32_t count);
    // 0 when absent.
    std::int32_t Count(std::int64_t hash) const;
    bool Contains(std::int64_t hash) const { return Count(hash) != 0; }

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    void Clear();

    // Every (hash, count) entry, in no particular order.
    std::vector<std::pair<std::int64_t, std::int32_t>> Entries() const;
    template <class F>
    void ForEach(F&& f) const {
        for (std::size_t i = 0; i < counts_.size(); ++i)
            if (counts_[i] != 0) f(keys_[i], counts_[i]);
    }

    // Same entries with the same counts.
    friend bool operator==(const HashCountMap& a, const HashCountMap& b);

private:
    std::size_t Slot(std::int64_t hash) const;
    void Grow();

    std::vector<std::int64_t> keys_;
    std::vector<std::int32_t> counts_;  // 0 marks a free slot
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
};

inline std::size_t HashCountMap::Slot(std::int64_t hash) const {
    // Fibonacci hashing spreads keys whose low bits are alike.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
}

inline void HashCountMap::Add(std::int64_t hash) {
    std::size_t i = Slot(hash);
    while (counts_[i] != 0) {
        if (keys_[i] == hash) {
            ++counts_[i];
            return;
        }
        i = (i + 1) & mask_;
    }
    keys_[i] = hash;
    counts_[i] = 1;
    if (++size_ * 2 > counts_.size()) Grow();
}

inline bool HashCountMap::Decrease(std::int64_t hash) {
    std::size_t i = Slot(hash);
    while (counts_[i] != 0) {
        if (keys_[i] == hash) {
            if (--counts_[i] > 0) return true;
            // Backward-shift deletion keeps every probe chain unbroken.
            --size_;
            std::size_t hole = i;
            std::size_t j = (i + 1) & mask_;
            while (counts_[j] != 0) {
                const std::size_t home = Slot(keys_[j]);
                // Move j into the hole when its home is not in (hole, j].
                if (((j - home) & mask_) >= ((j - hole) & mask_)) {
                    keys_[hole] = keys_[j];
                    counts_[hole] = counts_[j];
                    counts_[j] = 0;
                    hole = j;
                }
                j = (j + 1) & mask_;
            }
            return true;
        }
        i = (i + 1) & mask_;
    }
    return false;
}

inline std::int32_t HashCountMap::Count(std::int64_t hash) const {
    std::size_t i = Slot(hash);
    while (counts_[i] != 0) {
        if (keys_[i] == hash) return counts_[i];
        i = (i + 1) & mask_;
    }
    return 0;
}
