/*
 * Checks a file against an armored SSH signature and one expected public key. The text is decoded
 * to a binary blob, its fields are read in order and tested, and only then is the file hashed and
 * the signed message rebuilt for libsodium. Each refusal returns a short reason; success carries
 * no value.
 */
#include "kestrune_update/release_sig.hpp"

#include <sodium.h>

#include <algorithm>

#include "kestrune_update/build_settings.hpp"
#include "kestrune_update/file_digest.hpp"
#include "sodium_ready.hpp"
#include "ssh_wire.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_update::release_sig {

namespace {

constexpr std::string_view kSigBegin = "-----BEGIN SSH SIGNATURE-----";
constexpr std::string_view kSigEnd = "-----END SSH SIGNATURE-----";
constexpr std::string_view kSigMagic = "SSHSIG";

std::unexpected<std::string> sig_refusal(std::string_view text) {
    return std::unexpected(std::string(text));
}

}  // namespace

// Runs the general check with the key built into the program. A key that does not decode refuses
// every file.
std::expected<void, std::string> verify_release_signature(const std::filesystem::path& file,
                                                          std::string_view signature_text) {
    const auto key = decode_base64(built_in_release_key());
    if (!key) return sig_refusal("bad built-in key");
    return verify_ssh_signature(file, signature_text, *key);
}

std::expected<void, std::string> verify_ssh_signature(const std::filesystem::path& file,
                                                      std::string_view signature_text,
                                                      std::span<const std::uint8_t> public_key_blob) {
    if (!vorlinth_domain::is_valid_utf8(signature_text)) return sig_refusal("not an SSH signature");
    const std::size_t begin = signature_text.find(kSigBegin);
    if (begin == std::string_view::npos) return sig_refusal("not an SSH signature");
    // The end marker is searched only behind the begin marker; text around the two is ignored.
    const std::string_view rest = signature_text.substr(begin + kSigBegin.size());
    const std::size_t end = rest.find(kSigEnd);
    if (end == std::string_view::npos) return sig_refusal("not an SSH signature");
    const auto blob = decode_base64(strip_whitespace(rest.substr(0, end)));
    if (!blob) return sig_refusal("not an SSH signature");

    // This span and the readers' fields point into `blob`, which must outlive them.
    const std::span<const std::uint8_t> whole(*blob);
    // Ten bytes are the 6 of the magic plus the 4 of the version. The length test comes first
    // because taking 6 bytes from a shorter span is undefined.
    if (whole.size() < 10 || !detail::wire_equals(whole.first(kSigMagic.size()), kSigMagic))
        return sig_refusal("not an SSH signature");
    detail::SshWireReader fields{whole.subspan(kSigMagic.size())};
    // A failed read gives an empty optional, which also differs from 1.
    if (fields.u32() != 1u) return sig_refusal("not an SSH signature");

    const auto publickey = fields.string();
    // Each field is read only if the one before it succeeded, so testing the last one covers all
    // five.
    const auto name_space = publickey ? fields.string() : std::nullopt;
    const auto reserved = name_space ? fields.string() : std::nullopt;
    const auto hash_algorithm = reserved ? fields.string() : std::nullopt;
    const auto signature = hash_algorithm ? fields.string() : std::nullopt;
    if (!signature) return sig_refusal("truncated signature");

    // The key used below comes from the signature itself. This comparison ties it to the caller's
    // key; without it, a signature made with any key would pass.
    if (!std::equal(publickey->begin(), publickey->end(), public_key_blob.begin(), public_key_blob.end()))
        return sig_refusal("signed by another key");
    // SSH signatures name their purpose, so one made for another use is refused here.
    if (!detail::wire_equals(*name_space, "file")) return sig_refusal("wrong signature namespace");
    const auto key = parse_ed25519_public_key(*publickey);
    if (!key) return sig_refusal("unsupported key");

    detail::SshWireReader inner(*signature);
    const auto signature_type = inner.string();
    if (!signature_type || !detail::wire_equals(*signature_type, "ssh-ed25519"))
        return sig_refusal("unsupported signature");
    const auto signature_bytes = inner.string();
    if (!signature_bytes || signature_bytes->size() != crypto_sign_ed25519_BYTES) return sig_refusal("bad signature");

    const bool sha256 = detail::wire_equals(*hash_algorithm, "sha256");
    if (!sha256 && !detail::wire_equals(*hash_algorithm, "sha512")) return sig_refusal("unsupported hash");
    // Hashing reads the whole file, so it waits until the cheaper checks have passed.
    auto digest = sha256 ? file_digest_sha256(file) : file_digest_sha512(file);
    if (!digest) return std::unexpected(std::move(digest).error());

    // Rebuilds the message that was signed: the magic without a length, then four length-prefixed
    // strings. "file" becomes 00 00 00 04 and its four letters. The version and public key are not
    // part of it, and any change of order makes every signature fail.
    std::vector<std::uint8_t> signed_data(kSigMagic.begin(), kSigMagic.end());
    put_ssh_string(signed_data, *name_space);
    put_ssh_string(signed_data, *reserved);
    put_ssh_string(signed_data, *hash_algorithm);
    put_ssh_string(signed_data, *digest);
    // libsodium's verification is the strict one: small-order keys and R
    // points and non-canonical S are refused. Its own detail is not needed.
    if (!detail::sodium_ready() || crypto_sign_ed25519_verify_detached(signature_bytes->data(), signed_data.data(),
                                                                       signed_data.size(), key->data()) != 0)
        return sig_refusal("signature does not match");
    return {};
}

}  // namespace kestrune_update::release_sig
