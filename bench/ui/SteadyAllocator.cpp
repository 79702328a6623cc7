// The benchmarks here allocate blocks of megabytes: a skin-sized picture, a
// large layout's text and arrays. With glibc's default thresholds, whether
// such a block is mapped afresh (and faulted in page by page) or reused from
// the heap on each iteration depends on what ran before, which swung one
// benchmark's time eightfold between runs. Fixed thresholds, set before any
// benchmark runs, give every benchmark and its reference the same steady
// heap.

#include <cstdlib> // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>

namespace {

const bool steadyAllocator = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // the largest glibc takes
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    return true;
}();

} // namespace
#endif
