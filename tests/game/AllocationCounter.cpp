// The game's tests count heap allocations with the same counter as the widget tests (it replaces
// the global operator new of this test program).
#include "../engine_ui/allocation_counter.cpp"
