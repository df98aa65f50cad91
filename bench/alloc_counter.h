#pragma once

#include <cstdint>

// Counts heap allocations made through operator new in this process, and
// the engine's objects handed out by its pool, so a benchmark can show that
// a steady frame allocates nothing.
namespace bench {
uint64_t allocationCount();
}  // namespace bench
