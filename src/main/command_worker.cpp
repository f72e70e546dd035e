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

Call read_call(std::string_view message) {
    Call call;
    nlohmann::json msg;
    try {
        msg = Payload::parse(message).value;        // -0 stays a float, as in the arguments alone
    } catch (const nlohmann::json::exception& e) {  // syntax, or a number out of range
        call.refusal = error_envelope(invalid_json_text(e));
        return call;
    }
    if (!msg.is_object() || !msg.contains("cmd") || !msg["cmd"].is_string()) {
        call.refusal = error_envelope("invalid args: the call names no command");
        return call;
    }
    call.name = msg["cmd"].get<std::string>();
    if (call.name.starts_with("plugin:")) {
        call.refusal = error_envelope("Command " + call.name + " not allowed by ACL");
        return call;
    }
    call.payload = Payload::from_json(msg.contains("args") ? std::move(msg["args"]) : nlohmann::json::object());
    return call;
}

std::string answer_call(const Call& call) {
    if (!call.refusal.empty()) return call.refusal;
    auto reply = command_dispatcher(call.name, call.payload);
    if (!reply) return error_envelope(not_found_text(call.name));
    return reply->ok ? ok_envelope(std::move(reply->text)) : error_envelope(reply->text);
}

std::string answer_message(std::string_view message) { return answer_call(read_call(message)); }

CommandWorker::CommandWorker(std::size_t max_readers)
    : max_readers_(max_readers == 0 ? 1 : max_readers), writer_([this] { run_writes(); }) {}

CommandWorker::~CommandWorker() { stop(); }

void CommandWorker::submit(std::string message, Done done) {
    Call call = read_call(message);
    // Refusals keep to the writer lane: answered in arrival order, as every
    // call was before there were readers.
    const bool read = call.refusal.empty() && command_reads_only(call.name);
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (!read) {
            ++writes_sent_;
            writes_.push_back({std::move(call), std::move(done), 0});
        } else {
            reads_.push_back({std::move(call), std::move(done), writes_sent_});
            // A lane for every read under way, up to the bound.
            if (idle_readers_ < reads_.size() && readers_.size() < max_readers_)
                readers_.emplace_back([this] { run_reads(); });
        }
    }
    if (read) reads_wake_.notify_one();
    else writes_wake_.notify_one();
}

void CommandWorker::stop() {
    std::vector<std::thread> readers;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        writes_.clear();
        reads_.clear();
        readers.swap(readers_);
    }
    writes_wake_.notify_all();
    reads_wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    for (auto& t : readers) t.join();
}

void CommandWorker::answer(Job& job) {
    std::string envelope;
    try {
        envelope = answer_call(job.call);
    } catch (const std::exception& e) {
        envelope = error_envelope(e.what());
    }
    job.done(std::move(envelope));
}

void CommandWorker::run_writes() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            writes_wake_.wait(lock, [this] { return stopping_ || !writes_.empty(); });
            if (stopping_) return;
            job = std::move(writes_.front());
            writes_.pop_front();
        }
        answer(job);
        {
            std::lock_guard lock(mutex_);
            ++writes_done_;
        }
        // Reads that waited for this write may go now.
        reads_wake_.notify_all();
    }
}

void CommandWorker::run_reads() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_readers_;
        // Reads queue in arrival order and each waits for no more writes than
        // the one after it, so the front one is always the next that may go.
        reads_wake_.wait(
            lock, [this] { return stopping_ || (!reads_.empty() && reads_.front().after_writes <= writes_done_); });
        --idle_readers_;
        if (stopping_) return;
        Job job = std::move(reads_.front());
        reads_.pop_front();
        const bool more = !reads_.empty();
        lock.unlock();
        if (more) reads_wake_.notify_one();
        answer(job);
        lock.lock();
    }
}

}  // namespace orvanta::shell
