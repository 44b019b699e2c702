// Leak reports that the sanitizer build leaves out: caches that live as long as the
// process, kept by system libraries and by the drawing layer's font objects. The build links
// this in with -u when the sanitizers are on; otherwise it compiles to nothing.

#if defined(__SANITIZE_ADDRESS__)
#define VEXO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXO_LEAK_CHECK 1
#endif
#endif

#ifdef VEXO_LEAK_CHECK
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libdbus-1.so\n"
           "leak:FontObjectFor\n"
           "leak:DefaultPrinterFont\n";
}
#endif
