#include "vorlinth_ssh/keys/managed_key_files.hpp"

#include <algorithm>
#include <cctype>

#include "keys/key_file_io.hpp"

namespace vorlinth_ssh {
namespace {

constexpr std::size_t comment_characters = 128;
constexpr std::string_view default_comment = "VORLINTH managed key";

// Decodes the UTF-8 character at `pos` and moves past it; a malformed byte
// counts as one character of its own.
char32_t next_character(std::string_view text, std::size_t& pos) {
    auto byte = static_cast<std::uint8_t>(text[pos++]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    char32_t value = extra == 0 ? byte : byte & (0x3F >> extra);
    for (; extra > 0 && pos < text.size() && (static_cast<std::uint8_t>(text[pos]) & 0xC0) == 0x80; --extra) {
        value = (value << 6) | (static_cast<std::uint8_t>(text[pos++]) & 0x3F);
    }
    return value;
}

// Unicode's White_Space characters.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const SecretString* passphrase_of(const std::optional<SecretString>& passphrase) {
    return passphrase ? &*passphrase : nullptr;
}

}  // namespace

std::filesystem::path public_key_path(const std::filesystem::path& path) {
    std::filesystem::path out = path;
    out += ".pub";
    return out;
}

std::string managed_key_comment(std::string_view name) {
    std::size_t pos = 0;
    bool blank = true;
    for (std::size_t count = 0; count < comment_characters && pos < name.size(); ++count) {
        if (!is_white_space(next_character(name, pos))) blank = false;
    }
    if (blank) return std::string(default_comment);
    return std::string(name.substr(0, pos));
}

bool looks_encrypted(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t stop = text.find('\n', start);
        std::string_view line =
            text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (equals_ignoring_ascii_case(line, "proc-type: 4,encrypted")) return true;
        if (line == "-----BEGIN ENCRYPTED PRIVATE KEY-----") return true;
        if (line.starts_with("DEK-Info:")) return true;
        if (line.starts_with("Encryption: ") && !equals_ignoring_ascii_case(line.substr(12), "none")) return true;
        if (stop == std::string_view::npos) break;
        start = stop + 1;
    }
    return false;
}

ManagedKeyError private_key_error(const std::optional<SecretString>& passphrase, bool looked_encrypted,
                                  const KeyFormatError& error) {
    if (!passphrase && (looked_encrypted || error.is_encrypted())) return ManagedKeyError::passphrase_required();
    return ManagedKeyError::invalid_key(error.message());
}

std::expected<LoadedPrivateKey, ManagedKeyError> read_private_key(const std::filesystem::path& path,
                                                                  const std::optional<SecretString>& passphrase) {
    if (passphrase && passphrase->empty()) return std::unexpected(ManagedKeyError::empty_passphrase());
    auto content = key_files::read_key_file(path, MAX_KEY_FILE_SIZE);
    if (!content) return std::unexpected(content.error());
    const SecretString text(std::move(*content));
    const bool looked_encrypted = looks_encrypted(text.view());
    auto key = decode_private_key(text.view(), passphrase_of(passphrase));
    if (!key) return std::unexpected(private_key_error(passphrase, looked_encrypted, key.error()));
    bool encrypted = looked_encrypted || openssh_key_is_encrypted(text.view());
    return LoadedPrivateKey{std::move(*key), encrypted};
}

std::expected<EncodedKeyPair, ManagedKeyError> encode_managed_key_pair(const PrivateKey& key,
                                                                       const std::optional<SecretString>& passphrase) {
    // An empty passphrase would store a key that looks protected but opens
    // for anyone.
    if (passphrase && passphrase->empty()) return std::unexpected(ManagedKeyError::empty_passphrase());
    ManagedKeyInfo info{
        .algorithm = key.algorithm(),
        .fingerprint = key.public_key().fingerprint(),
        .public_key = key.public_key_line(),
        .encrypted = passphrase.has_value(),
    };
    auto encoded = encode_openssh_private_key(key, passphrase_of(passphrase));
    if (!encoded) return std::unexpected(ManagedKeyError::invalid_key(encoded.error().message()));
    return EncodedKeyPair{std::move(info), SecretString(std::move(*encoded))};
}

std::expected<ManagedKeyInfo, ManagedKeyError> write_encoded_key_pair(const std::filesystem::path& path,
                                                                      const EncodedKeyPair& pair) {
    const auto public_path = public_key_path(path);
    if (key_files::entry_exists(path)) return std::unexpected(ManagedKeyError::destination_exists(path));
    if (key_files::entry_exists(public_path)) return std::unexpected(ManagedKeyError::destination_exists(public_path));
    if (path.has_parent_path()) {
        if (auto made = key_files::create_private_folders(path.parent_path()); !made)
            return std::unexpected(made.error());
    }
    if (auto written = write_new_key_file(path, pair.private_text.view(), KeyFileAccess::OwnerOnly); !written) {
        return std::unexpected(written.error());
    }
    if (auto written = write_new_key_file(public_path, pair.info.public_key + "\n", KeyFileAccess::Public); !written) {
        (void)remove_key_file(path);
        return std::unexpected(written.error());
    }
    return pair.info;
}

std::expected<ManagedKeyInfo, ManagedKeyError> write_managed_key_pair(const std::filesystem::path& path,
                                                                      const PrivateKey& key,
                                                                      const std::optional<SecretString>& passphrase) {
    auto encoded = encode_managed_key_pair(key, passphrase);
    if (!encoded) return std::unexpected(std::move(encoded.error()));
    return write_encoded_key_pair(path, *encoded);
}

}  // namespace vorlinth_ssh
