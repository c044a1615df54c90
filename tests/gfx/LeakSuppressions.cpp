// The GL stack keeps a few allocations for the life of the process (Mesa's dispatch tables, EGL and the
// software renderer's one-time setup); a bare SDL program that opens one context shows the same report.
// On an X display SDL also opens a D-Bus connection, whose library keeps a buffer of its own. Only leaks
// allocated under those libraries are excused; ours are still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLdispatch.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libEGL.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM-15.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:libdbus-1.so\n";
}
