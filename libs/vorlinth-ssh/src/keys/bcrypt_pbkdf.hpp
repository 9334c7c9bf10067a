#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlinth_ssh::key_files {

// The bcrypt-based key derivation that OpenSSH uses for encrypted private
// keys: `length` bytes from a passphrase, a salt and a round count (at least
// 1). Empty when the arguments cannot be used (no salt, no rounds, no length).
std::string bcrypt_pbkdf(std::string_view passphrase, std::string_view salt, std::uint32_t rounds, std::size_t length);

}  // namespace vorlinth_ssh::key_files
