// LeakSanitizer's suppressions: leaks inside system libraries only (fontconfig keeps its parsed
// configuration for the life of the process), as the SDL backend's own tests list them.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" TAPSTORY_TEST_DATA "/../engine_sdl/lsan.supp";
}
