// Feeds arbitrary bytes to the SFTP client's packet framing and reply
// decoders, as a server could send them. Besides finding crashes it checks
// that framing never claims more than it was given, and that every decoded
// attribute set writes and reads back equal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_sftp/protocol/replies.hpp"

using namespace vorlinth_sftp::protocol;

namespace {

void check_round_trip(const FileAttributes& attributes) {
    WireWriter out;
    write_attributes(out, attributes);
    WireReader in(out.body());
    auto again = read_attributes(in);
    if (!again || !(*again == attributes) || !in.at_end()) __builtin_trap();
}

void decode_all(const Packet& packet) {
    (void)reply_id(packet);
    (void)decode_version(packet.body);
    (void)decode_status_ok(packet);
    (void)decode_handle(packet);
    (void)decode_data(packet);
    (void)decode_single_name(packet);
    (void)decode_limits(packet);
    (void)decode_statvfs(packet);
    if (auto attributes = decode_attrs(packet)) check_round_trip(*attributes);
    if (auto names = decode_names(packet); names && *names) {
        for (const auto& entry : **names)
            check_round_trip(entry.attributes);
    }
    if (auto error = decode_status_ok(packet); !error) (void)error.error().message();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        auto scan = scan_frame(rest);
        if (scan.state != FrameScan::State::Complete) break;
        if (scan.consumed > rest.size() || scan.consumed < 5) __builtin_trap();
        decode_all(scan.packet);
        // Data kept apart from its packet decodes as it would inside it.
        if (scan.packet.data) {
            Packet whole{scan.packet.type, std::string(rest.substr(5, scan.consumed - 5)), std::nullopt};
            auto inside = decode_data(whole);
            auto apart = decode_data(scan.packet);
            if (inside.has_value() != apart.has_value() || (inside && *inside != *apart)) __builtin_trap();
        }
        rest.remove_prefix(scan.consumed);
    }
    // The same bytes as one packet body of every type.
    for (std::uint8_t type : {2, 101, 102, 103, 104, 105, 201}) {
        Packet packet{type, std::string(reinterpret_cast<const char*>(data), size), std::nullopt};
        decode_all(packet);
    }
    return 0;
}
