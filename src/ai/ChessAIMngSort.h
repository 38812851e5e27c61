#pragma once
// The move sort of ChessAIMng.cpp: its partition step and the step that
// passes over pivots already in place, for ValuedMove and for the search's
// own (score, index) keys. Included by the computer player's own files alone.
#include <algorithm>
#include <cstdint>

#include "ai/ChessAIMng.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The partition step by its two scans, for ranges of any length: from the
// top down to an element below the pivot, which fills the hole at low; from
// low up to one above it, which fills the hole the first left; and so on
// until they meet, where the pivot goes.
template <class T>
int PartitionByScans(T* array, int low, int high) {
    const T pivot = array[low];
    while (low < high) {
        while (low < high && array[high].score >= pivot.score) --high;
        array[low] = array[high];
        while (low < high && array[low].score <= pivot.score) ++low;
        array[high] = array[low];
    }
    array[low] = pivot;
    return low;
}

// Bit j of below (above): a[j].score is below (above) pivot, for j < n <= 64.
template <class T>
inline void ClassifyScores(const T* a, int n, int pivot, std::uint64_t& below, std::uint64_t& above) {
    std::uint64_t lt = 0, gt = 0;
    for (int j = 0; j < n; ++j) {
        lt |= std::uint64_t{a[j].score < pivot} << j;
        gt |= std::uint64_t{a[j].score > pivot} << j;
    }
    below = lt;
    above = gt;
}

inline void ClassifyScores(const ChessAIMng::SortKey* a, int n, int pivot, std::uint64_t& below,
                           std::uint64_t& above) {
    static_assert(sizeof(ChessAIMng::SortKey) == 8 && offsetof(ChessAIMng::SortKey, score) == 0);
    std::uint64_t lt = 0, gt = 0;
    int j = 0;
#if defined(__SSE2__)
    // Four keys at a time: their scores side by side, compared at once.
    const __m128i p = _mm_set1_epi32(pivot);
    const auto four = [&](int at) {
        const __m128 x = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at)));
        const __m128 y = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at + 2)));
        const __m128i s = _mm_castps_si128(_mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)));
        lt |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(s, p)))) << at;
        gt |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(s, p)))) << at;
    };
    for (; j + 4 <= n; j += 4) four(j);
    // The last keys by the four that end the range (the places seen twice
    // get the same bits).
    if (j > 0 && j < n) {
        four(n - 4);
        j = n;
    }
#endif
    for (; j < n; ++j) {
        lt |= std::uint64_t{a[j].score < pivot} << j;
        gt |= std::uint64_t{a[j].score > pivot} << j;
    }
    below = lt;
    above = gt;
}

// PartitionByScans on a[0..n-1], n <= 64, from the places of the elements
// below and above the pivot a[0]: each scan's stop is the next set bit, so
// the steps are the same without a branch per element.
template <class T>
int PartitionByMasks(T* a, std::uint64_t below, std::uint64_t above) {
    const T pivot = a[0];
    int lo = 0;
    for (;;) {
        // Places after lo (lo < 64).
        const std::uint64_t after = ~((std::uint64_t{2} << lo) - 1);
        const std::uint64_t s = below & after;
        if (!s) return (a[lo] = pivot, lo);
        const int r = 63 - __builtin_clzll(s);
        a[lo] = a[r];
        const std::uint64_t before = (std::uint64_t{1} << r) - 1;
        const std::uint64_t b = above & after & before;
        if (!b) return (a[r] = pivot, r);
        const int l = __builtin_ctzll(b);
        a[r] = a[l];
        below &= before;
        lo = l;
    }
}

// The sort and its partition step, for ValuedMove and for the search's own
// (score, index) keys: the same steps give the same order for both.
template <class T>
int Partition(T* array, int low, int high) {
    const int n = high - low + 1;
    if (n > 64) return PartitionByScans(array, low, high);
    std::uint64_t below, above;
    ClassifyScores(array + low, n, array[low].score, below, above);
    return low + PartitionByMasks(array + low, below, above);
}

// One step of the sort on [low, high]. A partition step whose pivot is not
// above any later element of the range finds nothing to move and leaves the
// pivot in place, so the sort goes on with low + 1 as if nothing happened:
// such steps are skipped at once (low moves up past them). Answers the
// pivot's place, or -1 when the range is in order. scratch holds at least
// high + 1 ints; scratch[i] is the smallest score after i in the range.
template <class T>
int SortStep(T* array, int& low, int high, int* scratch) {
    const int n = high - low + 1;
    if (n <= 64) {
        // An element below the pivot anywhere after it: the step is a partition.
        std::uint64_t below, above;
        ClassifyScores(array + low, n, array[low].score, below, above);
        if (below) return low + PartitionByMasks(array + low, below, above);
    } else {
        // An element below the pivot close after it: the step is a partition.
        const int near = std::min(high, low + 8);
        for (int i = low + 1; i <= near; ++i)
            if (array[i].score < array[low].score) return PartitionByScans(array, low, high);
    }
    scratch[high] = array[high].score;
    for (int i = high - 1; i > low; --i) scratch[i] = std::min(scratch[i + 1], array[i].score);
    while (low < high && array[low].score <= scratch[low + 1]) ++low;
    if (low >= high) return -1;
    return Partition(array, low, high);
}

template <class T>
void QuickSort(T* array, int low, int high, int* scratch) {
    while (low < high) {
        const int p = SortStep(array, low, high, scratch);
        if (p < 0) return;
        QuickSort(array, low, p - 1, scratch);
        low = p + 1;
    }
}

}  // namespace
