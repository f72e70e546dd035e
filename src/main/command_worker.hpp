#pragma once
// Runs the pages' command calls off the window's thread, so the window keeps
// drawing while a command works. Writes run one at a time, in arrival order,
// on one writer lane; commands that only read (command_reads_only) run on
// reader lanes beside them and beside each other, each on its own connection
// (the file is in WAL mode), so a long read holds no other call. A read waits
// only for the writes sent before it, so it sees what they wrote.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bridge/payload.hpp"

namespace orvanta::shell {

// The reply envelope the page's bridge script unpacks:
// {"ok":true,"value":<reply>} or {"ok":false,"error":"<failure text>"}.
std::string ok_envelope(std::string reply_json);
std::string error_envelope(std::string_view text);

// One call read from its message text {"cmd": name, "args": {...}}: either
// the command and its arguments, or the envelope that already answers it.
struct Call {
    std::string name;
    Payload payload;
    std::string refusal;  // the answer when not empty
};
Call read_call(std::string_view message);
// Names beginning "plugin:" are refused ("Command {name} not allowed by ACL"),
// unknown names fail with "Command {name} not found".
std::string answer_call(const Call& call);
std::string answer_message(std::string_view message);

class CommandWorker {
public:
    // Called on a worker thread with the envelope text.
    using Done = std::function<void(std::string envelope)>;

    // Reader lanes are started as reads need them, up to `max_readers`.
    explicit CommandWorker(std::size_t max_readers = kMaxReaders);
    ~CommandWorker();
    CommandWorker(const CommandWorker&) = delete;
    CommandWorker& operator=(const CommandWorker&) = delete;

    void submit(std::string message, Done done);
    // Lets the running calls finish, drops the queued ones and joins.
    void stop();

    // More long reads at once than this wait for a lane; each holds its
    // reply (tens of megabytes for a book) until it is delivered.
    static constexpr std::size_t kMaxReaders = 6;

private:
    struct Job {
        Call call;
        Done done;
        std::uint64_t after_writes = 0;  // a read waits until this many writes are done
    };
    void run_writes();
    void run_reads();
    static void answer(Job& job);

    std::mutex mutex_;
    std::condition_variable writes_wake_;
    std::condition_variable reads_wake_;
    std::deque<Job> writes_;
    std::deque<Job> reads_;
    std::uint64_t writes_sent_ = 0;
    std::uint64_t writes_done_ = 0;
    std::size_t max_readers_;
    std::size_t idle_readers_ = 0;
    bool stopping_ = false;
    std::thread writer_;
    std::vector<std::thread> readers_;
};

}  // namespace orvanta::shell
