#pragma once
// Memory for long replies and long row lists. Every fresh 4 KiB page costs a
// fault when first written, and on a virtual machine a fault costs as much
// as writing a few kilobytes of reply: a 15 MB list spent more time faulting
// its text in than writing it. Backed by 2 MiB pages where the system allows,
// such memory is faulted in a few hundred times less often.
#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace orvanta::memory {

// Asks for the whole 2 MiB stretches of [p, p + n) to be backed by huge pages
// when they are first written; advisory, changes nothing where unsupported.
void prefer_huge_pages(void* p, std::size_t n);

// Allocates blocks of 1 MiB and more in a mapping of their own that prefers
// huge pages, smaller ones as usual.
void* allocate_large(std::size_t bytes);
void deallocate_large(void* p, std::size_t bytes) noexcept;

template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocate_large(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { deallocate_large(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;
using LargeString = std::basic_string<char, std::char_traits<char>, LargeAllocator<char>>;

}  // namespace orvanta::memory
