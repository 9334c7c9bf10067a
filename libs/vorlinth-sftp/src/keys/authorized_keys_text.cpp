/*
 * Turns OpenSSH public key text into checked keys and key lists, and builds new authorized_keys
 * content. A single pasted line goes through the strict parser, which reports why it was refused;
 * whole files go through the lenient one, which passes over lines that yield no key. Both rely on
 * the same decoder, so they accept the same key data. Appending works on plain text and does no
 * parsing.
 */
#include "vorlinth_sftp/authorized_keys_text.hpp"

#include <libssh/libssh.h>

#include <memory>

namespace vorlinth_sftp {

namespace {

struct KeyFree {
    void operator()(ssh_key key) const { ssh_key_free(key); }
};

// The key of "algorithm base64", or why there is none: the Base64 must hold
// a key of the named type that the public-key library accepts in full.
std::expected<vorlinth_ssh::PublicKey, std::string> decode_key(std::string_view algorithm, std::string_view base64) {
    // libssh reads up to a NUL, but these views may end in the middle of a line, so both are
    // copied into terminated strings.
    const std::string name(algorithm);
    const std::string data(base64);
    const enum ssh_keytypes_e type = ssh_key_type_from_name(name.c_str());
    if (type == SSH_KEYTYPE_UNKNOWN) return std::unexpected("unsupported key type " + name);
    ssh_key imported = nullptr;
    const int status = ssh_pki_import_pubkey_base64(data.c_str(), type, &imported);
    // Takes the key over before any return below, so it is freed on each path; a null pointer is
    // never passed to the deleter.
    std::unique_ptr<ssh_key_struct, KeyFree> owned(imported);
    auto key = vorlinth_ssh::PublicKey::from_openssh(algorithm, base64);
    if (status != SSH_OK || !key) return std::unexpected("the key data is not a valid " + name + " key");
    return *key;
}

// A fixed set, independent of the locale, that also takes negative char values, for which
// std::isspace is undefined.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\v';
}

// The fields are views into the line and live no longer than its text. Runs of blanks give no
// empty fields.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_blank(line[at]))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && !is_blank(line[at]))
            ++at;
        if (at > start) fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

}  // namespace

std::string ParsedPublicKey::openssh_line() const {
    std::string line = key.to_openssh();
    if (!comment.empty()) line += ' ' + comment;
    return line;
}

std::expected<ParsedPublicKey, SftpError> parse_public_key_line(std::string_view line) {
    if (line.size() > MAX_PUBLIC_KEY_LINE_BYTES)
        return std::unexpected(SftpError::of(SftpErrorKind::PublicKeyTooLarge));
    // The length 3 is needed: built from the bare literal, the view would end at its leading NUL
    // and match nothing.
    if (line.find_first_of(std::string_view("\0\n\r", 3)) != std::string_view::npos)
        return std::unexpected(
            SftpError::of(SftpErrorKind::InvalidPublicKey, "line breaks and NUL bytes are not allowed"));
    // For "T  D  c d " the first blank is at 1 and the data starts at 3; the rest, "D  c d ",
    // splits at 1, and trimming leaves the comment "c d".
    const auto first_blank = line.find_first_of(" \t");
    const auto data_start =
        first_blank == std::string_view::npos ? first_blank : line.find_first_not_of(" \t", first_blank);
    if (data_start == std::string_view::npos)
        return std::unexpected(SftpError::of(SftpErrorKind::InvalidPublicKey, "expected a key type and key data"));
    const auto algorithm = line.substr(0, first_blank);
    const auto rest = line.substr(data_start);
    // Without a comment the search gives npos; cut to the size, it makes the later substr return
    // an empty view instead of throwing.
    const auto data_end = std::min(rest.find_first_of(" \t"), rest.size());
    const auto data = rest.substr(0, data_end);
    auto key = decode_key(algorithm, data);
    if (!key) return std::unexpected(SftpError::of(SftpErrorKind::InvalidPublicKey, std::move(key.error())));
    auto comment = rest.substr(data_end);
    while (!comment.empty() && (comment.front() == ' ' || comment.front() == '\t'))
        comment.remove_prefix(1);
    while (!comment.empty() && (comment.back() == ' ' || comment.back() == '\t'))
        comment.remove_suffix(1);
    return ParsedPublicKey{std::move(*key), std::string(comment)};
}

// Options may stand before the key type, so each neighbouring pair of fields is tried. Quotes are
// not interpreted: command="ls -l" simply becomes two fields that fail the prefix test.
std::optional<vorlinth_ssh::PublicKey> parse_authorized_key_line(std::string_view line) {
    const auto fields = fields_of(line);
    // sshd skips a commented-out line, key or not; so does the count of keys.
    if (!fields.empty() && fields.front().starts_with('#')) return std::nullopt;
    // Written as i + 1 < size, since size() - 1 would wrap around for an empty line.
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
        const auto field = fields[i];
        if (!field.starts_with("ssh-") && !field.starts_with("ecdsa-") && !field.starts_with("sk-")) continue;
        if (auto key = decode_key(field, fields[i + 1])) return std::move(*key);
    }
    return std::nullopt;
}

// Fingerprints keep the order of the lines, and repeated keys stay repeated. Skipped lines leave
// no gap, so an index here is not a line number.
std::vector<std::string> authorized_key_fingerprints(std::string_view text) {
    std::vector<std::string> fingerprints;
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (auto key = parse_authorized_key_line(line)) fingerprints.push_back(key->fingerprint());
        // Must come before the next step: npos + 1 wraps to 0, which would remove nothing and loop
        // forever on an unterminated last line.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return fingerprints;
}

std::expected<std::string, SftpError> append_authorized_key(std::string_view existing, std::string_view key_line) {
    const bool separate = !existing.empty() && !existing.ends_with('\n');
    // Counts exactly what is appended below: "a" plus "k" needs 1 + 1 + 1 + 1 = 4 bytes for
    // "a\nk\n". Checked before anything is allocated; a result of exactly the limit passes.
    const std::uint64_t size = existing.size() + (separate ? 1 : 0) + key_line.size() + 1;
    if (size > MAX_AUTHORIZED_KEYS_BYTES) return std::unexpected(SftpError::of(SftpErrorKind::AuthorizedKeysTooLarge));
    std::string text;
    text.reserve(size);
    text.append(existing);
    if (separate) text += '\n';
    text.append(key_line);
    text += '\n';
    return text;
}

}  // namespace vorlinth_sftp
