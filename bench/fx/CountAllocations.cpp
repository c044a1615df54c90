/*
 * Backs global new and delete with malloc and free, counting each request.
 */
#include "CountAllocations.h"

#include <cstdlib>
#include <new>

long g_allocations = 0;

void* operator new(std::size_t size) {
    ++g_allocations;
    // malloc(0) may return null, which would end in bad_alloc, so size 0 asks for 1.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
