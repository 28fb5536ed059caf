// The one entry point every fuzz target defines: libFuzzer calls it under the fuzz preset, and
// corpus_main.cpp calls it on each corpus file in the test suite. It must not keep state that
// changes what a later input does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace ls::fuzz {

inline std::string text_of(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// A scratch file for readers that only take a path: in /dev/shm when there is one.
std::string scratch_file(const char* name);

}  // namespace ls::fuzz
