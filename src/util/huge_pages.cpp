/*
 * Serves blocks of 1 MiB and more from anonymous mappings trimmed to 2 MiB boundaries, and smaller
 * ones from operator new. The byte count alone decides between the two, on allocating and on
 * freeing alike, so a block must be given back with the count it was asked for.
 */
#include "util/huge_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace orvanta::memory {

namespace {
constexpr std::size_t kHuge = std::size_t{2} << 20;
constexpr std::size_t kLarge = std::size_t{1} << 20;

// 3 MiB becomes 4 MiB. Mapping and unmapping both round here, so they agree on the length.
std::size_t mapped_size(std::size_t bytes) { return (bytes + kHuge - 1) / kHuge * kHuge; }
}  // namespace

void prefer_huge_pages(void* p, std::size_t n) {
#ifdef MADV_HUGEPAGE
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    // Rounded inwards, so the advice stays off memory outside the range; without a whole stretch
    // inside, last <= first and nothing is asked.
    const std::uintptr_t first = (begin + kHuge - 1) / kHuge * kHuge;
    const std::uintptr_t last = (begin + n) / kHuge * kHuge;
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)p;
    (void)n;
#endif
}

void* allocate_large(std::size_t bytes) {
    if (bytes < kLarge) return ::operator new(bytes);
    // Mapped at a 2 MiB boundary (a little more is asked for and the ends are
    // given back), so that every stretch of it can be a huge page.
    const std::size_t size = mapped_size(bytes);
    void* raw = ::mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHuge - 1) / kHuge * kHuge;
    // The aligned start lies less than 2 MiB past the raw one, so `size` bytes still follow it.
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::uintptr_t end = start + size + kHuge;
    if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    prefer_huge_pages(reinterpret_cast<void*>(aligned), size);
    return reinterpret_cast<void*>(aligned);
}

void deallocate_large(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes < kLarge) {
        ::operator delete(p);
        return;
    }
    ::munmap(p, mapped_size(bytes));
}

}  // namespace orvanta::memory
