#pragma once
// Runs the pages' command calls one at a time, in arrival order, off the
// window's thread, so the window keeps drawing while a command works.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace orvanta::shell {

// The reply envelope the page's bridge script unpacks:
// {"ok":true,"value":<reply>} or {"ok":false,"error":"<failure text>"}.
std::string ok_envelope(std::string reply_json);
std::string error_envelope(std::string_view text);

// Answers one call from its message text {"cmd": name, "args": {...}}:
// names beginning "plugin:" are refused ("Command {name} not allowed by ACL"),
// unknown names fail with "Command {name} not found".
std::string answer_message(std::string_view message);

class CommandWorker {
public:
    // Called on the worker thread with the envelope text.
    using Done = std::function<void(std::string envelope)>;

    CommandWorker();
    ~CommandWorker();
    CommandWorker(const CommandWorker&) = delete;
    CommandWorker& operator=(const CommandWorker&) = delete;

    void submit(std::string message, Done done);
    // Lets the running call finish, drops the queued ones and joins.
    void stop();

private:
    struct Job {
        std::string message;
        Done done;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace orvanta::shell
