#pragma once
// JSON forms of the settings area's records: the update information, the
// LAN configuration reply, what a demo purge kept, and the decoder of the LAN
// configuration argument.
#include <string>

#include "bridge/decode.hpp"
#include "bridge/json_writer.hpp"
#include "commands/settings/records.hpp"

namespace orvanta {

inline void write_json(std::string& out, const UpdateInfo& u) {
    json::ObjectWriter w(out);
    w.field("is_latest", u.is_latest)
        .field("current_version", u.current_version)
        .field("latest_version", u.latest_version)
        .field("release_channel", u.release_channel)
        .field("build_hash", u.build_hash)
        .field("release_notes", u.release_notes)
        .field("signature_verified", u.signature_verified)
        .field("update_url", u.update_url);
    w.end();
}

inline void write_json(std::string& out, const NetworkConfig& c) {
    json::ObjectWriter w(out);
    w.field("mode", c.mode)
        .field("host_ip", c.host_ip)
        .field("port", static_cast<std::int64_t>(c.port))
        .field("secret_token", c.secret_token)
        .field("is_listening", c.is_listening)
        .field("available_ips", c.available_ips);
    w.end();
}

inline void write_json(std::string& out, const KeptDemoRow& r) {
    json::ObjectWriter w(out);
    w.field("table", r.table).field("id", r.id).field("name", r.name);
    w.end();
}

// The reply of a purge that kept demo rows (a clean purge answers true).
inline void write_json(std::string& out, const DemoPurgeResult& r) {
    json::ObjectWriter w(out);
    w.field("kept", r.kept);
    w.end();
}

namespace inputs {
// The `config` argument: object or six-element array, every field required.
NetworkConfig decode_network_config(const decode::Json& v);
}  // namespace inputs

}  // namespace orvanta
