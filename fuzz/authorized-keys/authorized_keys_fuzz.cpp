// Feeds arbitrary bytes as an authorized_keys file a server could hold and
// as a public-key line. Besides finding crashes it checks that appending
// keeps the earlier text whole and the limit, and that a parsed key line
// written back parses to the same key.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_sftp/authorized_keys_text.hpp"

using namespace vorlinth_sftp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)authorized_key_fingerprints(text);

    if (auto appended = append_authorized_key(text, "k")) {
        if (!appended->starts_with(text) || !appended->ends_with("k\n") || appended->size() > MAX_AUTHORIZED_KEYS_BYTES)
            __builtin_trap();
    }

    if (auto parsed = parse_public_key_line(text)) {
        auto again = parse_public_key_line(parsed->openssh_line());
        if (!again || again->fingerprint() != parsed->fingerprint() || again->comment != parsed->comment)
            __builtin_trap();
        auto in_file = parse_authorized_key_line(parsed->openssh_line());
        if (!in_file || in_file->fingerprint() != parsed->fingerprint()) __builtin_trap();
    }
    return 0;
}
