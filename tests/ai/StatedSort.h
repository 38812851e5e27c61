#pragma once
#include <cstddef>
#include <vector>

#include "ai/ValuedMove.h"

// The move sort as the algorithm states it, scan by scan, without the
// search's shortcuts: what the tests hold the search's own sort to.
inline int StatedPartition(std::vector<ValuedMove>& a, int low, int high) {
    const ValuedMove pivot = a[static_cast<std::size_t>(low)];
    while (low < high) {
        while (low < high && a[static_cast<std::size_t>(high)].score >= pivot.score) --high;
        a[static_cast<std::size_t>(low)] = a[static_cast<std::size_t>(high)];
        while (low < high && a[static_cast<std::size_t>(low)].score <= pivot.score) ++low;
        a[static_cast<std::size_t>(high)] = a[static_cast<std::size_t>(low)];
    }
    a[static_cast<std::size_t>(low)] = pivot;
    return low;
}

inline void StatedSort(std::vector<ValuedMove>& a, int low, int high) {
    while (low < high) {
        const int p = StatedPartition(a, low, high);
        StatedSort(a, low, p - 1);
        low = p + 1;
    }
}
