#pragma once
// Heap allocations counted: a program that links velmora_allocation_count
// has its operator new (and new[]) replaced by one that counts every call,
// from any thread, and allocates with malloc. A program of its own, for the
// replacement holds for every test in it.
namespace velmora::test {

// Allocations since the program started.
long long AllocationCount();

// Allocations made while `run` runs.
template <class Run>
long long AllocationsOf(const Run& run) {
    const long long before = AllocationCount();
    run();
    return AllocationCount() - before;
}

}  // namespace velmora::test
