// Feeds arbitrary bytes to the private key reader (OpenSSH format, plain and
// bcrypt-encrypted, and the PEM forms). The first byte picks whether the
// passphrase "fuzz-pass" is given. Besides finding crashes it checks that a key
// read writes out as an OpenSSH file that reads back to the same key.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_ssh/keys/private_key.hpp"

using namespace vorlinth_ssh;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool with_passphrase = (data[0] & 1) != 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const SecretString passphrase(std::string("fuzz-pass"));
    (void)openssh_key_is_encrypted(text);
    auto key = decode_private_key(text, with_passphrase ? &passphrase : nullptr);
    if (!key) {
        if (key.error().message().empty()) __builtin_trap();
        return 0;
    }
    if (key->public_key().algorithm() != key->algorithm() || key->bits() == 0) __builtin_trap();
    (void)key->public_key_line();
    auto written = encode_openssh_private_key(*key);
    if (!written) __builtin_trap();
    auto again = decode_private_key(*written);
    if (!again || !(again->public_key() == key->public_key()) || again->comment() != key->comment()) __builtin_trap();
    return 0;
}
