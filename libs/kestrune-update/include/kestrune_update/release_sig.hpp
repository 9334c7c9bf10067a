#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The check that a downloaded release file carries a detached SSH signature
// (the armoured form of `ssh-keygen -Y sign -n file`) by the release key.
namespace kestrune_update {

// Standard base64: "=", line feed and carriage return are skipped wherever
// they stand, any other character outside the alphabet fails the decode;
// bits left over at the end are dropped.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

// The text without its Unicode White_Space characters (ill-formed bytes stay).
std::string strip_whitespace(std::string_view text);

// Appends an SSH string: a 32-bit big-endian length and the bytes.
void put_ssh_string(std::vector<std::uint8_t>& buffer, std::span<const std::uint8_t> bytes);

using Ed25519PublicKey = std::array<std::uint8_t, 32>;

// The key of an SSH wire-form blob: the string "ssh-ed25519", then a string
// of 32 bytes that is a valid point of the curve (canonical, not of small
// order, in the main subgroup).
std::optional<Ed25519PublicKey> parse_ed25519_public_key(std::span<const std::uint8_t> key_blob);

namespace release_sig {

// `verify_ssh_signature` with the built-in release key; "bad built-in key"
// when that does not decode.
std::expected<void, std::string> verify_release_signature(const std::filesystem::path& file,
                                                          std::string_view signature_text);

// Checks the armoured signature over the file against the key blob. The
// first failed check decides the text: "not an SSH signature", "truncated
// signature", "signed by another key", "wrong signature namespace",
// "unsupported key", "unsupported signature", "bad signature", "unsupported
// hash", the file's read error, "signature does not match".
std::expected<void, std::string> verify_ssh_signature(const std::filesystem::path& file,
                                                      std::string_view signature_text,
                                                      std::span<const std::uint8_t> public_key_blob);

}  // namespace release_sig

}  // namespace kestrune_update
