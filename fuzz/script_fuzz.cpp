// Scenario scripts: the input is read and run with the runner's own commands on an empty world,
// for at most a few frames (the device's quit ends every waiting command).
#include "fuzz_entry.h"
#include "platform/device.h"
#include "platform/world.h"
#include "script_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ls::World world;
    ls::ScriptRunner runner(world);
    int frames = 0;
    runner.after_frame = [&] {
        if (++frames >= 32) world.device().quit();
    };
    runner.load_text(ls::fuzz::text_of(data, size), "fuzz.txt");
    runner.run();
    return 0;
}
