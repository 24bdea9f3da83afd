#pragma once
// Counts the heap allocations made while a CountAllocations is alive (this test program replaces
// the global operator new to do so).
namespace uitest {

class CountAllocations {
public:
    CountAllocations();
    ~CountAllocations();
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;
    long count() const;

private:
    long start_;
};

} // namespace uitest
