#pragma once
// What a fuzz target does when a property it checks does not hold: says
// which, and aborts, so that libFuzzer keeps the input that broke it.
#include <cstdio>
#include <cstdlib>

inline void Check(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}
