#include "main/command_worker.hpp"

#include <nlohmann/json.hpp>

#include "bridge/dispatcher.hpp"
#include "bridge/json_writer.hpp"

namespace orvanta::shell {

std::string ok_envelope(std::string reply_json) {
    // Wrapped where it lies: a long list's text is not copied again.
    reply_json.insert(0, "{\"ok\":true,\"value\":");
    reply_json += '}';
    return reply_json;
}

std::string error_envelope(std::string_view text) {
    std::string out = "{\"ok\":false,\"error\":";
    json::write_string(out, text);
    out += '}';
    return out;
}

std::string answer_message(std::string_view message) {
    nlohmann::json msg;
    try {
        msg = Payload::parse(message).value;        // -0 stays a float, as in the arguments alone
    } catch (const nlohmann::json::exception& e) {  // syntax, or a number out of range
        return error_envelope(invalid_json_text(e));
    }
    if (!msg.is_object() || !msg.contains("cmd") || !msg["cmd"].is_string())
        return error_envelope("invalid args: the call names no command");
    const std::string name = msg["cmd"].get<std::string>();
    if (name.starts_with("plugin:")) return error_envelope("Command " + name + " not allowed by ACL");
    nlohmann::json args = msg.contains("args") ? std::move(msg["args"]) : nlohmann::json::object();
    auto reply = command_dispatcher(name, Payload::from_json(std::move(args)));
    if (!reply) return error_envelope(not_found_text(name));
    return reply->ok ? ok_envelope(std::move(reply->text)) : error_envelope(reply->text);
}

CommandWorker::CommandWorker() : thread_([this] { run(); }) {}

CommandWorker::~CommandWorker() { stop(); }

void CommandWorker::submit(std::string message, Done done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back({std::move(message), std::move(done)});
    }
    wake_.notify_one();
}

void CommandWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void CommandWorker::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        std::string envelope;
        try {
            envelope = answer_message(job.message);
        } catch (const std::exception& e) {
            envelope = error_envelope(e.what());
        }
        job.done(std::move(envelope));
    }
}

}  // namespace orvanta::shell
