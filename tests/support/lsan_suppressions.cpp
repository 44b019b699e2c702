// Leak reports that the sanitizer build of the tests leaves out: caches that live as long as
// the process, kept by system libraries and by the drawing layer's font objects.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libdbus-1.so\n"
           "leak:FontObjectFor\n"
           "leak:DefaultPrinterFont\n";
}
