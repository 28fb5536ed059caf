// Replaces the global operators new and delete of the program it is linked into, counting every
// allocation, so a benchmark can show that a steady frame makes none.
#include "counting_allocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace heap_count {

// Constant-initialized, so the counters are ready before any static constructor that allocates.
std::atomic<long> allocations{0};
std::atomic<long> bytes{0};

}  // namespace heap_count

namespace {

// Counts the request before trying it, so failed allocations are included and `bytes` holds the
// sizes asked for, without padding. Returns null on failure.
void* counted(std::size_t size, std::size_t align = 0) {
    heap_count::allocations.fetch_add(1, std::memory_order_relaxed);
    heap_count::bytes.fetch_add(long(size), std::memory_order_relaxed);
    // malloc(0) may return null, which counted_or_throw would take for exhausted memory.
    if (size == 0) size = 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    // aligned_alloc wants a size that is a multiple of the alignment, so round up: 100 bytes at 64
    // gives 163 / 64 = 2, times 64 = 128.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

void* counted_or_throw(std::size_t size, std::size_t align = 0) {
    if (void* p = counted(size, align)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) {
    return counted_or_throw(n);
}
void* operator new[](std::size_t n) {
    return counted_or_throw(n);
}
// Passes a null from counted straight to the caller instead of throwing.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return counted_or_throw(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return counted_or_throw(n, std::size_t(a));
}
// Memory from malloc and aligned_alloc alike is released by free, so the delete forms need neither
// size nor alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
