// LeakSanitizer reads its suppressions (leaks inside system libraries only) from lsan.supp.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" TAPSTORY_TEST_DATA "/../engine_sdl/lsan.supp";
}
