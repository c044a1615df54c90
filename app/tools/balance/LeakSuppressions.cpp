// The charts' font stack (fontconfig, found through cairo and pango) keeps its caches for the life of the
// process; in a sanitizer build only leaks allocated under those libraries are excused, ours are still
// reported. Outside a sanitizer build nothing calls this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libplplot.so\n";
}
