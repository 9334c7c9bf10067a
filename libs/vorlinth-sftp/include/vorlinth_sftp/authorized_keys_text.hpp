#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_sftp/safety_limits.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_ssh/public_key.hpp"

// Public-key lines and the text of an authorized_keys file.
namespace vorlinth_sftp {

// A public key from an OpenSSH public-key line, with the line's comment.
struct ParsedPublicKey {
    vorlinth_ssh::PublicKey key;
    std::string comment;

    // "SHA256:" and the unpadded Base64 of the key's SHA-256.
    std::string fingerprint() const { return key.fingerprint(); }
    // "algorithm base64" and, when there is one, a blank and the comment.
    std::string openssh_line() const;
};

// PublicKeyTooLarge beyond MAX_PUBLIC_KEY_LINE_BYTES; InvalidPublicKey for a
// line break or NUL, or for a line that is not "algorithm base64 [comment]"
// naming a key type the key data is a valid key of.
std::expected<ParsedPublicKey, SftpError> parse_public_key_line(std::string_view line);
// The key of one authorized_keys line, after any options and before any
// comment; nothing for comments, blank and damaged lines.
std::optional<vorlinth_ssh::PublicKey> parse_authorized_key_line(std::string_view line);
// The fingerprints of every key in the text, in file order.
std::vector<std::string> authorized_key_fingerprints(std::string_view text);
// The text with the line appended on a line of its own, ending in "\n";
// AuthorizedKeysTooLarge when it would pass MAX_AUTHORIZED_KEYS_BYTES.
std::expected<std::string, SftpError> append_authorized_key(std::string_view existing, std::string_view key_line);

}  // namespace vorlinth_sftp
