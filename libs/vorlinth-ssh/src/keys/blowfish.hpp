#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vorlinth_ssh::key_files {

// The key-dependent state of the Blowfish cipher. Only the pieces that the
// bcrypt key derivation needs are offered: the "expensive" key schedule and
// block encryption.
struct BlowfishState {
    std::array<std::uint32_t, 18> p;
    std::array<std::array<std::uint32_t, 256>, 4> s;
};

extern const BlowfishState blowfish_initial_state;

void blowfish_encipher(const BlowfishState& state, std::uint32_t& left, std::uint32_t& right);
// The salted key schedule of eksblowfish: mixes `key` into the P-array, then
// re-encrypts the whole state while folding in `data`.
void blowfish_expand_state(BlowfishState& state, std::string_view data, std::string_view key);
// The same schedule without salt data.
void blowfish_expand0_state(BlowfishState& state, std::string_view key);

}  // namespace vorlinth_ssh::key_files
