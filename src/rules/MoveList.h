#pragma once
#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

#include "engine/Invariant.h"
#include "rules/Move.h"

// A list of moves in fixed storage, with the parts of std::vector's interface
// the callers use. Its capacity holds every pseudo-legal list of any position
// the engine accepts (at most 16 pieces a side).
class MoveList {
public:
    static constexpr std::size_t Capacity = 512;

    MoveList() = default;
    MoveList(const MoveList& o) { *this = o; }
    MoveList& operator=(const MoveList& o) {
        if (this != &o) {
            count_ = o.count_;
            for (std::size_t i = 0; i < count_; ++i) new (slot(i)) Move(o[i]);
        }
        return *this;
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear() { count_ = 0; }
    // A move beyond the capacity is a fault of the caller (a position the
    // engine would not accept, or a list filled twice): std::length_error.
    void push_back(const Move& m) {
        if (count_ >= Capacity) [[unlikely]]
            throw std::length_error("MoveList: more than 512 moves");
        new (slot(count_++)) Move(m);
    }
    void pop_back() {
        if (count_ > 0) --count_;
    }
    Move& operator[](std::size_t i) {
        CHESS_INVARIANT(i < count_, "a move of the list is read");
        return items()[i];
    }
    const Move& operator[](std::size_t i) const {
        CHESS_INVARIANT(i < count_, "a move of the list is read");
        return items()[i];
    }
    Move& front() { return (*this)[0]; }
    const Move& front() const { return (*this)[0]; }
    Move& back() { return (*this)[count_ - 1]; }
    const Move& back() const { return (*this)[count_ - 1]; }
    Move* begin() { return items(); }
    Move* end() { return items() + count_; }
    const Move* begin() const { return items(); }
    const Move* end() const { return items() + count_; }
    Move* data() { return items(); }
    const Move* data() const { return items(); }
    // Keeps the first n moves (n <= size()).
    void resize(std::size_t n) {
        CHESS_INVARIANT(n <= count_, "a list is only cut shorter");
        if (n < count_) count_ = n;
    }
    std::vector<Move> ToVector() const { return std::vector<Move>(begin(), end()); }

private:
    // Raw storage: a list is made at every node of a search, and zeroing
    // 512 moves each time would cost more than generating them.
    void* slot(std::size_t i) { return buf_ + i * sizeof(Move); }
    Move* items() { return std::launder(reinterpret_cast<Move*>(buf_)); }
    const Move* items() const { return std::launder(reinterpret_cast<const Move*>(buf_)); }

    std::size_t count_ = 0;
    alignas(Move) unsigned char buf_[Capacity * sizeof(Move)];
};
