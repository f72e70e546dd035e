// orvanta-testhost [PORT]: serves the embedded pages on 127.0.0.1 for browser
// tests, with the desktop window's lookup and headers, plus one endpoint that
// runs a command:  POST /__invoke/<command>  (body: the JSON argument object)
//   → 200 {"ok":true,"value":<reply>} or {"ok":false,"error":"<text>"}.
// Only requests addressed to its own loopback address and port, and coming
// from its own origin when they carry one, are answered (403 otherwise).
// PORT 0 (the default) picks a free port. The chosen port is printed as the
// first line on standard output; log records go to standard error.
#include <httplib.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <future>
#include <iostream>
#include <string>

#include "bridge/json_writer.hpp"
#include "database/schema.hpp"
#include "main/assets.hpp"
#include "main/command_worker.hpp"

int main(int argc, char** argv) {
    int port = argc > 1 ? std::atoi(argv[1]) : 0;
    auto logger = std::make_shared<spdlog::logger>("testhost", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);

    if (auto failure = orvanta::db::init_database())
        std::cerr << "Fatal: Database initialization failed: " << *failure << std::endl;

    httplib::Server server;
    std::string origin;     // http://127.0.0.1:PORT
    std::string authority;  // 127.0.0.1:PORT

    // A page of another site (or a name rebound to 127.0.0.1) must not reach
    // the commands: the Host header names this host exactly, and an Origin,
    // when sent, is this host's own. Every copy of either header must agree.
    server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
        // Replies go out uncompressed, as the window hands them over: the HTTP library's brotli at
        // its highest level takes seconds on a long list's reply and would be measured as the page's.
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
        bool ok = req.get_header_value_count("Host") == 1 && req.get_header_value("Host") == authority;
        const std::size_t origins = req.get_header_value_count("Origin");
        for (std::size_t i = 0; ok && i < origins; ++i) ok = req.get_header_value("Origin", i) == origin;
        if (ok) return httplib::Server::HandlerResponse::Unhandled;
        res.status = 403;
        res.set_content("Forbidden: foreign host or origin", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    // The window's worker: writes one at a time, reads beside them and each other.
    orvanta::shell::CommandWorker worker;

    server.Post(R"(/__invoke/(.+))", [&](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        std::string message = "{\"cmd\":";
        orvanta::json::write_string(message, name);
        message += ",\"args\":";
        message += req.body.find_first_not_of(" \t\r\n") == std::string::npos ? "{}" : req.body;
        message += '}';
        std::promise<std::string> answered;
        auto envelope_of = answered.get_future();
        worker.submit(std::move(message),
                      [&answered](std::string envelope) { answered.set_value(std::move(envelope)); });
        std::string envelope = envelope_of.get();
        res.set_header("Access-Control-Allow-Origin", origin);
        res.body = std::move(envelope);  // a long list's reply is not copied again
        res.set_header("Content-Type", "application/json");
    });
    server.Get(R"(.*)", [&](const httplib::Request& req, httplib::Response& res) {
        auto r = orvanta::assets::serve(req.target);
        res.status = r.status;
        res.set_header("Access-Control-Allow-Origin", origin);
        if (!r.csp.empty()) res.set_header("Content-Security-Policy", r.csp);
        res.set_content(std::move(r.body), r.content_type.c_str());
    });

    if (port == 0) port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port)) port = -1;
    if (port <= 0) {
        std::cerr << "orvanta-testhost: cannot listen on 127.0.0.1" << std::endl;
        return 1;
    }
    authority = "127.0.0.1:" + std::to_string(port);
    origin = "http://" + authority;
    std::cout << port << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}
