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
    [[nodiscard]] bool Decrease(std::int64_t hash);
    // A new entry with the given count (> 0). False (nothing changes) when the
    // hash already has an entry or count < 1.
    [[nodiscard]] bool Insert(std::int64_t hash, std::int32_t count);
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
        for (const Slot& s : slots_)
            if (s.count != 0) f(s.key, s.count);
    }

    // Same entries with the same counts.
    friend bool operator==(const HashCountMap& a, const HashCountMap& b);

private:
    struct Slot {
        std::int64_t key = 0;
        std::int32_t count = 0;  // 0 marks a free slot
    };
    std::size_t Home(std::int64_t hash) const {
        // Position hashes are exclusive-ors of random keys: their low bits
        // are as good as any mix of them. Other keys still work, only slower.
        return static_cast<std::size_t>(hash) & mask_;
    }
    void Grow();
    // Closes the gap left by the freed slot i (size_ already counted down).
    void RemoveAt(std::size_t i);

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
    std::size_t last_ = 0;  // slot of the last entry added: a search takes it back next
};

inline void HashCountMap::Add(std::int64_t hash) {
    std::size_t i = Home(hash);
    while (slots_[i].count != 0) {
        if (slots_[i].key == hash) {
            ++slots_[i].count;
            last_ = i;
            return;
        }
        i = (i + 1) & mask_;
    }
    slots_[i].key = hash;
    slots_[i].count = 1;
    last_ = i;
    if (++size_ * 2 > mask_ + 1) Grow();
}

inline bool HashCountMap::Decrease(std::int64_t hash) {
    std::size_t i = last_;
    if (slots_[i].count == 0 || slots_[i].key != hash) {
        i = Home(hash);
        while (true) {
            if (slots_[i].count == 0) return false;
            if (slots_[i].key == hash) break;
            i = (i + 1) & mask_;
        }
    }
    if (--slots_[i].count == 0) {
        --size_;
        // Entries after the freed slot may need to move back into it.
        if (slots_[(i + 1) & mask_].count != 0) RemoveAt(i);
    }
    return true;
}

inline std::int32_t HashCountMap::Count(std::int64_t hash) const {
    std::size_t i = Home(hash);
    while (slots_[i].count != 0) {
        if (slots_[i].key == hash) return slots_[i].count;
        i = (i + 1) & mask_;
    }
    return 0;
}
