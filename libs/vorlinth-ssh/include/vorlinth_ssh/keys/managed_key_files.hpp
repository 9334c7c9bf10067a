#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_ssh/keys/managed_key_error.hpp"
#include "vorlinth_ssh/keys/private_key.hpp"
#include "vorlinth_ssh/secret_string.hpp"

namespace vorlinth_ssh {

// The largest private key file that read_private_key accepts.
inline constexpr std::uint64_t MAX_KEY_FILE_SIZE = 1'048'576;

// What a newly written key pair is, for the key's metadata.
struct ManagedKeyInfo {
    std::string algorithm;    // "ssh-ed25519", "ssh-rsa", ...
    std::string fingerprint;  // "SHA256:" and unpadded Base64
    std::string public_key;   // the OpenSSH public key line, no line end
    bool encrypted = false;   // a passphrase was given
};

struct LoadedPrivateKey {
    PrivateKey key;
    bool encrypted = false;  // the file stored the key encrypted
};

// Writes a key pair: the private key in the OpenSSH format at `path`
// (encrypted when a passphrase is given) and its public key line at
// public_key_path(path). Neither file may exist; nothing is overwritten, and
// a failure leaves neither file behind. Missing folders on the way are
// created, readable by the owner only. The private key file is readable by
// the owner only, the public one by everyone.
std::expected<ManagedKeyInfo, ManagedKeyError> write_managed_key_pair(const std::filesystem::path& path,
                                                                      const PrivateKey& key,
                                                                      const std::optional<SecretString>& passphrase);

// A key pair encoded for its two files, nothing written yet. Encoding with a
// passphrase runs the key derivation, which takes longer than a window's
// frame may; a window encodes off its frame and writes in it.
struct EncodedKeyPair {
    ManagedKeyInfo info;
    SecretString private_text;  // the OpenSSH private key file's content
};
std::expected<EncodedKeyPair, ManagedKeyError> encode_managed_key_pair(const PrivateKey& key,
                                                                       const std::optional<SecretString>& passphrase);
// Writes an encoded pair at `path` exactly as write_managed_key_pair does.
std::expected<ManagedKeyInfo, ManagedKeyError> write_encoded_key_pair(const std::filesystem::path& path,
                                                                      const EncodedKeyPair& pair);

// Reads and decodes a private key file (OpenSSH or PEM form) of at most
// MAX_KEY_FILE_SIZE bytes. Symbolic links are followed; whatever they lead
// to must be a regular file.
std::expected<LoadedPrivateKey, ManagedKeyError> read_private_key(const std::filesystem::path& path,
                                                                  const std::optional<SecretString>& passphrase);

// `path` with ".pub" appended to its last component (an extension is kept).
std::filesystem::path public_key_path(const std::filesystem::path& path);

// The comment of a managed key: the first 128 characters of its name, or
// "VORLINTH managed key" when these are empty or white space only.
std::string managed_key_comment(std::string_view name);

// Deletes a key file; one that does not exist counts as deleted.
std::expected<void, ManagedKeyError> remove_key_file(const std::filesystem::path& path);

// Who may read a newly created key file.
enum class KeyFileAccess {
    OwnerOnly,  // a private key: 0600
    Public,     // a public key: 0644
};

// Creates `path` exclusively (never through a symbolic link, never over an
// existing entry), writes `bytes` and flushes them to stable storage. A
// failed write deletes the file again.
std::expected<void, ManagedKeyError> write_new_key_file(const std::filesystem::path& path, std::string_view bytes,
                                                        KeyFileAccess access = KeyFileAccess::OwnerOnly);

// Whether the text markers of a key file announce an encrypted key (legacy
// PEM headers, encrypted PKCS#8, a PuTTY "Encryption:" line).
bool looks_encrypted(std::string_view text);

// The key-file error for a failed decode: PassphraseRequired when no
// passphrase was given and the key is encrypted (by its markers or by the
// decoder's word), InvalidKey with the decoder's text otherwise.
ManagedKeyError private_key_error(const std::optional<SecretString>& passphrase, bool looked_encrypted,
                                  const KeyFormatError& error);

}  // namespace vorlinth_ssh

namespace vorlinth_ssh {

// A new key pair of `algorithm` written at `path` (see write_managed_key_pair),
// its comment made from `name` by managed_key_comment. A given but empty
// passphrase fails before anything is generated.
std::expected<ManagedKeyInfo, ManagedKeyError> generate_managed_key(const std::filesystem::path& path,
                                                                    KeyAlgorithm algorithm, std::string_view name,
                                                                    const std::optional<SecretString>& passphrase);

// The private key at `source`, opened with `passphrase` when it is encrypted,
// written again at `path` with the comment made from `name` and encrypted
// with that same passphrase when one is given. An encrypted source without a
// passphrase fails with PassphraseRequired and writes nothing.
std::expected<ManagedKeyInfo, ManagedKeyError> import_managed_key(const std::filesystem::path& source,
                                                                  const std::filesystem::path& path,
                                                                  std::string_view name,
                                                                  const std::optional<SecretString>& passphrase);

// Deletes a managed key and its ".pub" file; missing files count as deleted.
// The key must lie directly in `keys_dir` (compared after resolving links);
// anywhere else, a sub-folder included, is OutsideKeyDirectory and nothing is
// deleted.
std::expected<void, ManagedKeyError> remove_managed_key_files(const std::filesystem::path& keys_dir,
                                                              const std::filesystem::path& path);

}  // namespace vorlinth_ssh
