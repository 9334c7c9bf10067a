#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_exchange/previews.hpp"

// Session tables exported by MobaXterm and SecureCRT. SSH rows become hosts
// under a group named after the tool, mirroring the tool's folders. Headers
// are compared by their ASCII letters and digits in lower case; a credential
// column refuses the whole file.
namespace vorlinth_exchange {

ExchangeResult<ImportPreview> parse_mobaxterm_sessions(std::string_view text, const Uuid& vault_id,
                                                       const std::optional<std::string>& default_username);
ExchangeResult<ImportPreview> import_mobaxterm_file(const std::filesystem::path& path, const Uuid& vault_id,
                                                    const std::optional<std::string>& default_username);

ExchangeResult<ImportPreview> parse_securecrt_csv(std::string_view text, const Uuid& vault_id,
                                                  const std::optional<std::string>& default_username);
ExchangeResult<ImportPreview> import_securecrt_csv_file(const std::filesystem::path& path, const Uuid& vault_id,
                                                        const std::optional<std::string>& default_username);

}  // namespace vorlinth_exchange
