#pragma once
// The move sort of ChessAIMng.cpp: its partition step and the step that
// passes over pivots already in place, for ValuedMove and for the search's
// own (score, index) keys. Included by the computer player's own files alone.
#include <algorithm>

namespace {

// The sort and its partition step, for ValuedMove and for the search's own
// (score, index) keys: the same steps give the same order for both.
template <class T>
int Partition(T* array, int low, int high) {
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

// One step of the sort on [low, high]. A partition step whose pivot is not
// above any later element of the range finds nothing to move and leaves the
// pivot in place, so the sort goes on with low + 1 as if nothing happened:
// such steps are skipped at once (low moves up past them). Answers the
// pivot's place, or -1 when the range is in order. scratch holds at least
// high + 1 ints; scratch[i] is the smallest score after i in the range.
template <class T>
int SortStep(T* array, int& low, int high, int* scratch) {
    // An element below the pivot close after it: the step is a partition.
    const int near = std::min(high, low + 8);
    for (int i = low + 1; i <= near; ++i)
        if (array[i].score < array[low].score) return Partition(array, low, high);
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
