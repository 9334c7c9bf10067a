#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_exchange/previews.hpp"

// SecureCRT session folders: one ".ini" file per session, the folder tree
// mirrored as groups under "SecureCRT". The walk never follows a link, and
// saved credentials are neither kept nor left in memory.
namespace vorlinth_exchange {

// Folders below the walk's root that are still read.
inline constexpr std::size_t kSecureCrtDepthLimit = 15;

// The settings a host is made of, as one session file holds them.
struct SecureCrtSession {
    std::optional<std::string> hostname;
    std::optional<std::string> username;
    std::optional<std::string> protocol;
    std::optional<std::string> identity_file;
    std::optional<std::uint32_t> port;
    // A password, passphrase, credential, logon action or expect/send setting
    // had a value. The value itself is never kept.
    bool has_saved_authentication = false;
};

// One session file's bytes: `InvalidUtf8`, `TooManyLines`, else the settings
// of its `S:"name"=text` and `D:"name"=XXXXXXXX` lines.
ExchangeResult<SecureCrtSession> read_securecrt_session(std::string_view bytes);

// `path` is SecureCRT's configuration folder or its "Sessions" folder.
ExchangeResult<ImportPreview> import_securecrt_sessions_dir(const std::filesystem::path& path, const Uuid& vault_id,
                                                            const std::optional<std::string>& default_username);

}  // namespace vorlinth_exchange
