#pragma once

// What a fuzz target does when a run breaks what it must hold: names the check and stops, so
// that libFuzzer keeps the input.

#include <cstdio>

[[noreturn]] inline void broken(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    __builtin_trap();
}

#define REQUIRE(condition)                                                                         \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            broken(__FILE__, __LINE__, #condition);                                                \
        }                                                                                          \
    } while (false)
