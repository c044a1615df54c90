// The browser build links no shared libraries at run time: opening one finds nothing, as on a machine
// where it is not installed (the callers already go on without it).
#pragma once
#define RTLD_LAZY 1
#define RTLD_NOW 2
static inline void* dlopen(const char* file, int mode) {
    (void)file;
    (void)mode;
    return 0;
}
static inline void* dlsym(void* handle, const char* name) {
    (void)handle;
    (void)name;
    return 0;
}
