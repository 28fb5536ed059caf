// settings.json: the input as the shipped file (which may add keys) and as the user's file over
// the shipped one (which may only change them).
#include <cstdio>
#include <fstream>

#include "fuzz_entry.h"
#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ls::fuzz::scratch_file("settings.json");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string shipped = LONGSHOT_FUZZ_DATA_DIR "/settings.json";
    for (auto [first, second] : {std::pair{path, std::string()}, std::pair{shipped, path}}) {
        try {
            ls::Settings::load(first, second);
        } catch (const ls::LoadError&) {
        }
    }
    std::remove(path.c_str());
    return 0;
}
