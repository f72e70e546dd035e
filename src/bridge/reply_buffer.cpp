#include "bridge/reply_buffer.hpp"

#include <mutex>

namespace orvanta::reply_buffer {

namespace {
// Room beyond this is given back to the system instead of being kept.
constexpr std::size_t kMaxKept = std::size_t{512} << 20;

std::mutex& guard() {
    static std::mutex m;
    return m;
}
std::string& spare() {
    static std::string s;
    return s;
}
}  // namespace

std::string take() {
    std::string out;
    {
        std::lock_guard lock(guard());
        out.swap(spare());
    }
    out.clear();
    return out;
}

void give_back(std::string&& text) {
    if (text.capacity() > kMaxKept) return;
    std::string old;
    {
        std::lock_guard lock(guard());
        if (text.capacity() <= spare().capacity()) return;
        old.swap(spare());
        spare().swap(text);
    }
}

}  // namespace orvanta::reply_buffer
