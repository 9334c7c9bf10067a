#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_exchange/previews.hpp"

// PuTTY saved sessions, from the live registry or from a registry export
// file, into one "PuTTY" group. Saved secrets are never read or kept.
namespace vorlinth_exchange {

// Where PuTTY keeps its sessions, below the current user's hive.
inline constexpr std::string_view kPuttySessionsKey = "Software\\SimonTatham\\PuTTY\\Sessions";

// One saved session as read, before any check.
struct PuttySession {
    std::string name;                   // percent-decoded
    std::optional<std::uint64_t> line;  // of the key header in an export; none from the registry
    // By lower-case setting name: "hostname", "protocol", "username",
    // "proxyhost", "proxyusername", "publickeyfile".
    std::map<std::string, std::string, std::less<>> text;
    // "portnumber", "proxymethod", "proxyport".
    std::map<std::string, std::uint32_t, std::less<>> numbers;
    bool has_saved_secret = false;
};

// PuTTY's escaping of key names: "%" and two hex digits stand for a byte.
// None for a stray "%", bytes that are not UTF-8, an empty result, more than
// 256 characters or a control character.
std::optional<std::string> percent_decode_session_name(std::string_view encoded);

// One opened session key. A missing value is none; a value of another type
// (or one that cannot be read) is an error.
class PuttyRegistryKey {
public:
    virtual ~PuttyRegistryKey() = default;
    virtual std::expected<std::optional<std::string>, vorlinth_domain::IoError> text(std::string_view name) const = 0;
    virtual std::expected<std::optional<std::uint32_t>, vorlinth_domain::IoError> number(
        std::string_view name) const = 0;
};

// The saved-sessions key of the current user, read only. Lets the session
// reading run against an in-memory registry as well as the real one.
class PuttyRegistrySource {
public:
    virtual ~PuttyRegistrySource() = default;
    // The raw subkey names in enumeration order; `PuttySessionsUnavailable`
    // when the key does not exist, `Io` for any other failure.
    virtual ExchangeResult<std::vector<std::string>> session_keys() = 0;
    virtual std::expected<std::unique_ptr<PuttyRegistryKey>, vorlinth_domain::IoError> open_session(
        std::string_view key_name) = 0;
};

// The sessions of `source` into a preview; the notes begin with the remark
// that saved secrets were not read.
ExchangeResult<ImportPreview> read_putty_registry(PuttyRegistrySource& source, const Uuid& vault_id,
                                                  const std::optional<std::string>& default_username);

// The current user's registry; `UnsupportedPlatform` where there is none.
ExchangeResult<ImportPreview> import_putty_registry(const Uuid& vault_id,
                                                    const std::optional<std::string>& default_username);

// Registry export text: UTF-8 (the byte-order mark skipped). Only keys below
// the saved-sessions key are read.
ExchangeResult<ImportPreview> parse_putty_reg(std::string_view text, const Uuid& vault_id,
                                              const std::optional<std::string>& default_username);

// An export's bytes as UTF-8: FF FE starts UTF-16LE, FE FF UTF-16BE, anything
// else must be UTF-8; `InvalidPuttyEncoding` otherwise.
ExchangeResult<std::string> decode_putty_reg_bytes(std::string_view bytes);

ExchangeResult<ImportPreview> import_putty_reg_file(const std::filesystem::path& path, const Uuid& vault_id,
                                                    const std::optional<std::string>& default_username);

// The shared step of both sources: checks each session and builds the hosts.
ExchangeResult<ImportPreview> parse_putty_session(const std::vector<PuttySession>& sessions, const Uuid& vault_id,
                                                  const std::optional<std::string>& default_username,
                                                  std::vector<ImportNote> notes);

}  // namespace vorlinth_exchange
