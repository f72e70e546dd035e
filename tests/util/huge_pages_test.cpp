// Memory for long replies: blocks on either side of the large size, written
// end to end, and a growing list that keeps its rows.
#include "util/huge_pages.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace orvanta::memory {
namespace {

TEST(LargeMemory, BlocksOfEverySizeHoldWhatIsWritten) {
    for (const std::size_t bytes : {std::size_t{1}, (std::size_t{1} << 20) - 1, std::size_t{1} << 20,
                                    (std::size_t{2} << 20) + 1, std::size_t{7} << 20}) {
        auto* a = static_cast<unsigned char*>(allocate_large(bytes));
        auto* b = static_cast<unsigned char*>(allocate_large(bytes));
        std::memset(a, 0xA5, bytes);
        std::memset(b, 0x5A, bytes);
        EXPECT_EQ(a[0], 0xA5);
        EXPECT_EQ(a[bytes - 1], 0xA5) << bytes;  // b's writes never reach into a
        if (bytes >= (std::size_t{1} << 20)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % (std::size_t{2} << 20), 0u) << bytes;
        }
        deallocate_large(a, bytes);
        EXPECT_EQ(b[0], 0x5A);
        EXPECT_EQ(b[bytes - 1], 0x5A) << bytes;  // giving a back leaves b mapped
        deallocate_large(b, bytes);
    }
    prefer_huge_pages(nullptr, 0);  // nothing to advise: no effect
}

TEST(LargeMemory, GrowingListsAndTextsKeepTheirContents) {
    LargeVector<std::int64_t> list;
    for (std::int64_t i = 0; i < 600000; ++i) list.push_back(i * 3);
    for (std::int64_t i = 0; i < 600000; i += 99991) EXPECT_EQ(list[static_cast<std::size_t>(i)], i * 3);
    LargeString text;
    for (int i = 0; i < 300000; ++i) text.append("row,");
    EXPECT_EQ(text.size(), 1200000u);
    EXPECT_EQ(text.compare(text.size() - 4, 4, "row,"), 0);
}

}  // namespace
}  // namespace orvanta::memory
