#include <unistd.h>

#include <filesystem>

#include "fuzz_entry.h"

namespace ls::fuzz {

std::string scratch_file(const char* name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // One per process, so targets run side by side never share a file.
    return (dir / ("longshot-fuzz-" + std::to_string(getpid()) + "-" + name)).string();
}

}  // namespace ls::fuzz
