#pragma once
// Counts the C++ heap allocations a benchmark's measured loop makes on its
// own thread (a computer search running beside it is not counted). Link
// AllocationCounter.cpp into the benchmark: it replaces operator new.

namespace bench {

// Counts this thread's allocations while it lives; Count() is the number so far.
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;
    long long Count() const;

private:
    long long start_;
};

}  // namespace bench
