// Linked into the sanitizer build's programs only (the game and the test programs): dlclose()
// leaves a library mapped, so LeakSanitizer's exit check still scans the globals of a library
// unloaded earlier (Mesa closes its GL driver with the X display) and can name the frames of any
// leak inside it. Without this the driver's own memory is reported as a nameless leak.
extern "C" int dlclose(void*) {
    return 0;
}
