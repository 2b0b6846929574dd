#pragma once
#include <cstddef>
#include <span>

// A file from res/ compiled into the binary; the build generates the table.
struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

std::span<const EmbeddedFile> EmbeddedFiles();
