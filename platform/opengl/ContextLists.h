#pragma once
// Display lists that belong to the current rendering context. A list is
// found by a key of the caller's choosing and goes with the context that
// compiled it, so a second context compiles lists of its own.
#include <GL/gl.h>

#include <compare>
#include <cstdint>

struct ContextListKey {
    const void* owner;  // whose lists: an address of the caller's own
    std::uint64_t a;
    std::uint64_t b;
    auto operator<=>(const ContextListKey&) const = default;
};
