/*
 * Offers the steps for altering a signature in a test: blob_of decodes the armoured text,
 * fields_of splits the blob, the test changes a member of Fields, and blob_from and armour pack it
 * up again. Lengths are written anew when packing, so a changed field still sits in a readable
 * blob. The reading half expects complete input and does not report errors by itself.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_update/release_sig.hpp"

// Takes armoured SSH signatures apart and puts changed ones together again,
// so a test can make a signature that ssh-keygen would never write.
namespace sig_blobs {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytes_of(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Three bytes form a 24-bit number that is cut into four 6-bit indexes. Missing bytes count as
// zero and their places become "=": the single byte 0xff gives indexes 63 and 48, hence "/w==".
inline std::string base64_of(const Bytes& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) |
                                (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kAlphabet[n & 63] : '=');
    }
    return out;
}

// The blob inside an armoured text (whitespace and all).
inline Bytes blob_of(std::string_view armoured) {
    const std::string_view begin = "-----BEGIN SSH SIGNATURE-----";
    const std::size_t from = armoured.find(begin) + begin.size();
    const std::size_t to = armoured.find("-----END SSH SIGNATURE-----");
    return kestrune_update::decode_base64(kestrune_update::strip_whitespace(armoured.substr(from, to - from))).value();
}

// The armour ssh-keygen writes: lines of 70 characters.
inline std::string armour(const Bytes& blob) {
    const std::string body = base64_of(blob);
    std::string out = "-----BEGIN SSH SIGNATURE-----\n";
    // The last line may be shorter: a body of 100 characters gives lines of 70 and 30.
    for (std::size_t i = 0; i < body.size(); i += 70)
        out += body.substr(i, 70) + "\n";
    return out + "-----END SSH SIGNATURE-----\n";
}

// Members stand in the order of the blob, except that signature_type and signature share one
// nested string there.
struct Fields {
    std::uint32_t version = 1;
    Bytes publickey;
    Bytes name_space;
    Bytes reserved;
    Bytes hash_algorithm;
    Bytes signature_type;
    Bytes signature;
    Bytes after;  // bytes after the signature field
};

// Reads the high byte first and moves the position on by four: 00 00 00 0b gives 11. at() throws
// when fewer than four bytes are left.
inline std::uint32_t read_u32(const Bytes& b, std::size_t& at) {
    const std::uint32_t n = (std::uint32_t{b.at(at)} << 24) | (std::uint32_t{b.at(at + 1)} << 16) |
                            (std::uint32_t{b.at(at + 2)} << 8) | std::uint32_t{b.at(at + 3)};
    at += 4;
    return n;
}

// The length read must fit into what is left of b.
inline Bytes read_string(const Bytes& b, std::size_t& at) {
    const std::uint32_t n = read_u32(b, at);
    Bytes out(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    return out;
}

inline Fields fields_of(const Bytes& blob) {
    Fields f;
    // Skips the six characters "SSHSIG", which have no length in front of them. Each read below
    // moves the position, so their order is the format.
    std::size_t at = 6;
    f.version = read_u32(blob, at);
    f.publickey = read_string(blob, at);
    f.name_space = read_string(blob, at);
    f.reserved = read_string(blob, at);
    f.hash_algorithm = read_string(blob, at);
    const Bytes signature_field = read_string(blob, at);
    std::size_t inner = 0;
    f.signature_type = read_string(signature_field, inner);
    f.signature = read_string(signature_field, inner);
    // Keeps bytes behind the signature field for blob_from to write back; extra bytes inside that
    // field are not kept.
    f.after.assign(blob.begin() + static_cast<std::ptrdiff_t>(at), blob.end());
    return f;
}

inline void put_u32(Bytes& out, std::uint32_t n) {
    for (int shift : {24, 16, 8, 0})
        out.push_back(static_cast<std::uint8_t>(n >> shift));
}

inline Bytes blob_from(const Fields& f) {
    Bytes out = bytes_of("SSHSIG");
    put_u32(out, f.version);
    kestrune_update::put_ssh_string(out, f.publickey);
    kestrune_update::put_ssh_string(out, f.name_space);
    kestrune_update::put_ssh_string(out, f.reserved);
    kestrune_update::put_ssh_string(out, f.hash_algorithm);
    // Built separately because its total length has to be written before its contents.
    Bytes signature_field;
    kestrune_update::put_ssh_string(signature_field, f.signature_type);
    kestrune_update::put_ssh_string(signature_field, f.signature);
    kestrune_update::put_ssh_string(out, signature_field);
    out.insert(out.end(), f.after.begin(), f.after.end());
    return out;
}

// An "ssh-ed25519" key blob around 32 key bytes.
inline Bytes key_blob_of(const Bytes& point) {
    Bytes out;
    kestrune_update::put_ssh_string(out, bytes_of("ssh-ed25519"));
    kestrune_update::put_ssh_string(out, point);
    return out;
}

}  // namespace sig_blobs
