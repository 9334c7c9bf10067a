/*
 * Implements Blowfish block encryption and the two key schedules built on it. Both schedules first
 * XOR the key into the P-array, then let rekey overwrite the whole state, P-array before S-boxes,
 * with the output of encrypting under the state as it changes. They differ only in the words rekey
 * mixes in, salt or zeros.
 */
#include "keys/blowfish.hpp"

namespace vorlinth_ssh::key_files {
namespace {

std::uint32_t feistel(const BlowfishState& state, std::uint32_t x) {
    std::uint32_t a = state.s[0][x >> 24];
    std::uint32_t b = state.s[1][(x >> 16) & 0xFF];
    std::uint32_t c = state.s[2][(x >> 8) & 0xFF];
    std::uint32_t d = state.s[3][x & 0xFF];
    return ((a + b) ^ c) + d;
}

// The next four bytes of `data` as a big-endian word, wrapping round to the
// start of `data` (which must not be empty).
std::uint32_t stream_word(std::string_view data, std::size_t& position) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        if (position >= data.size()) position = 0;
        word = (word << 8) | static_cast<std::uint8_t>(data[position++]);
    }
    return word;
}

void mix_key(BlowfishState& state, std::string_view key) {
    std::size_t position = 0;
    for (auto& word : state.p)
        word ^= stream_word(key, position);
}

template <typename NextSalt>
void rekey(BlowfishState& state, NextSalt next_salt) {
    // The halves run on from step to step, so each stored pair depends on those before it.
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    auto step = [&](std::uint32_t& first, std::uint32_t& second) {
        left ^= next_salt();
        right ^= next_salt();
        blowfish_encipher(state, left, right);
        first = left;
        second = right;
    };
    for (std::size_t i = 0; i < state.p.size(); i += 2)
        step(state.p[i], state.p[i + 1]);
    for (auto& box : state.s) {
        for (std::size_t i = 0; i < box.size(); i += 2)
            step(box[i], box[i + 1]);
    }
}

}  // namespace

void blowfish_encipher(const BlowfishState& state, std::uint32_t& left, std::uint32_t& right) {
    std::uint32_t l = left ^ state.p[0];
    std::uint32_t r = right;
    for (int i = 1; i <= 16; i += 2) {
        r ^= feistel(state, l) ^ state.p[i];
        l ^= feistel(state, r) ^ state.p[i + 1];
    }
    // The halves leave crossed over: left comes from r and right from l.
    left = r ^ state.p[17];
    right = l;
}

void blowfish_expand_state(BlowfishState& state, std::string_view data, std::string_view key) {
    mix_key(state, key);
    std::size_t position = 0;
    // One position serves the whole pass, so the salt does not restart at the S-boxes: 64 bytes
    // are used up after 16 of the 18 P words and then begin again.
    rekey(state, [&] { return stream_word(data, position); });
}

void blowfish_expand0_state(BlowfishState& state, std::string_view key) {
    mix_key(state, key);
    rekey(state, [] { return std::uint32_t{0}; });
}

}  // namespace vorlinth_ssh::key_files
