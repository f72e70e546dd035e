/*
 * Decodes the LAN configuration argument by handing a constant field table to the shared record
 * decoder.
 */
#include "bridge/records/settings.hpp"

#include <array>

#include "bridge/record_decoder.hpp"

namespace orvanta::inputs {

namespace {
// The order matters: the array form is read by position, so port must stay third.
constexpr std::array kNetworkConfig = {
    record_field<&NetworkConfig::mode>("mode"),
    record_field<&NetworkConfig::host_ip>("host_ip"),
    record_field<&NetworkConfig::port>("port"),
    record_field<&NetworkConfig::secret_token>("secret_token"),
    record_field<&NetworkConfig::is_listening>("is_listening"),
    record_field<&NetworkConfig::available_ips>("available_ips"),
};
}  // namespace

NetworkConfig decode_network_config(const decode::Json& v) { return decode_record(v, "NetworkConfig", kNetworkConfig); }

}  // namespace orvanta::inputs
