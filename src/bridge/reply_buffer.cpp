#include "bridge/reply_buffer.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

namespace orvanta::reply_buffer {

namespace {
// One room for each reply that may be written at once in the usual case;
// room beyond the sum is given back to the system instead of being kept.
constexpr std::size_t kRooms = 4;
constexpr std::size_t kMaxKept = std::size_t{512} << 20;

std::mutex& guard() {
    static std::mutex m;
    return m;
}
// Smallest room first.
std::vector<std::string>& rooms() {
    static std::vector<std::string> r;
    return r;
}
}  // namespace

std::string take() {
    std::string out;
    {
        std::lock_guard lock(guard());
        auto& r = rooms();
        if (!r.empty()) {
            out.swap(r.back());
            r.pop_back();
        }
    }
    out.clear();
    return out;
}

void give_back(std::string&& text) {
    if (text.capacity() > kMaxKept) return;
    std::vector<std::string> dropped;  // freed after the lock is let go
    {
        std::lock_guard lock(guard());
        auto& r = rooms();
        std::size_t kept = 0;
        for (const auto& room : r) kept += room.capacity();
        // The smallest rooms make way for a larger one, never the other way.
        while (!r.empty() && (r.size() >= kRooms || kept + text.capacity() > kMaxKept) &&
               r.front().capacity() < text.capacity()) {
            kept -= r.front().capacity();
            dropped.push_back(std::move(r.front()));
            r.erase(r.begin());
        }
        if (r.size() >= kRooms || kept + text.capacity() > kMaxKept) return;
        auto at = std::ranges::find_if(r, [&](const std::string& room) { return room.capacity() > text.capacity(); });
        r.insert(at, std::move(text));
    }
}

}  // namespace orvanta::reply_buffer
