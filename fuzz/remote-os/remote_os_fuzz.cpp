// Feeds arbitrary bytes, as a server's identification line and as the OS
// probe's output, to the remote OS classification. Results stay within the
// known families, line ends in CRLF classify as in LF, and an os-release ID
// that is more than quotes never comes out unknown.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_sessions/remote_os.hpp"

namespace {

using vorlinth_sessions::RemoteOs;

bool known_or_unknown(RemoteOs os) {
    return os == RemoteOs::Unknown || static_cast<int>(os) <= static_cast<int>(RemoteOs::Network);
}

std::string with_crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (!known_or_unknown(vorlinth_sessions::classify_remote_os(text))) __builtin_trap();

    const RemoteOs probed = vorlinth_sessions::detect_remote_os_from_probe(text);
    if (!known_or_unknown(probed)) __builtin_trap();
    if (vorlinth_sessions::detect_remote_os_from_probe(with_crlf(text)) != probed) __builtin_trap();

    const std::size_t split = text.find('\n');
    const std::string_view id = text.substr(0, split);
    const std::string_view like = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
    const RemoteOs released = vorlinth_sessions::classify_os_release_value(id, like);
    if (!known_or_unknown(released)) __builtin_trap();
    // Blank: nothing but quotes once the white space around is trimmed.
    const bool id_blank = vorlinth_domain::trim_ws(id).find_first_not_of('"') == std::string_view::npos;
    if ((released == RemoteOs::Unknown) != id_blank) __builtin_trap();
    return 0;
}
