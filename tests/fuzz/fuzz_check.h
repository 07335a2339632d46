#pragma once

// A property a fuzz target checks beyond "does not crash": when it fails the
// target aborts, which the fuzzer records as a crash with its input.

#include <cstdio>
#include <cstdlib>

#define FW_FUZZ_CHECK(condition)                                                                     \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                            \
        }                                                                                            \
    } while (false)
