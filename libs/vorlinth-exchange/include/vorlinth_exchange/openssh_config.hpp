#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_exchange/previews.hpp"

// OpenSSH client configuration files in and out. Import takes plain Host
// blocks (HostName, User, Port, IdentityFile, CertificateFile, ProxyJump)
// and leaves out, with a note, what depends on connect time, pulls in other
// files or runs commands. Nothing read is expanded or executed.
namespace vorlinth_exchange {

inline constexpr std::size_t kProxyJumpHopLimit = 8;

ExchangeResult<OpenSshImportPreview> parse_openssh_config(std::string_view text, const Uuid& vault_id,
                                                          const std::optional<std::string>& default_username);
ExchangeResult<OpenSshImportPreview> import_openssh_config_file(const std::filesystem::path& path, const Uuid& vault_id,
                                                                const std::optional<std::string>& default_username);

// One Host block per host, no secrets; inherited settings are not resolved.
ExchangeResult<std::string> render_openssh_config(const AppData& data);

// A host whose alias in the exported file is not its name: the name held a
// character an alias may not (anything but ASCII letters, digits, "-", "."
// and "_"), or an earlier host took the alias (ASCII case ignored).
struct RenamedAlias {
    Uuid host_id;
    std::string name;
    std::string alias;
    friend bool operator==(const RenamedAlias&, const RenamedAlias&) = default;
};
// The hosts `render_openssh_config` gives another alias than their name, in
// stored order.
std::vector<RenamedAlias> renamed_openssh_aliases(const AppData& data);
ExchangeResult<void> export_openssh_config(const AppData& data, const std::filesystem::path& destination,
                                           bool overwrite);

// The value as ssh reads it back: unchanged when plain, else in double quotes
// with backslashes and quotes escaped; `UnsafeExportValue` for control
// characters.
ExchangeResult<std::string> quote_openssh_value(std::string_view value);

// Not negated, no "*", "?", white space or control character.
bool is_exact_host_pattern(std::string_view pattern);

}  // namespace vorlinth_exchange
