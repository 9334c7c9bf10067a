#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_exchange/previews.hpp"

// The host CSV file: "name,address,port,username,group,tags,favorite". Secrets
// never travel in it: export writes none and import refuses a credential
// column.
namespace vorlinth_exchange {

ExchangeResult<ImportPreview> parse_hosts_csv(std::string_view text, const Uuid& vault_id);
ExchangeResult<ImportPreview> import_csv_file(const std::filesystem::path& path, const Uuid& vault_id);

// Every host of the data in stored order, whatever its vault.
ExchangeResult<std::string> render_hosts_csv(const AppData& data);
ExchangeResult<void> export_csv(const AppData& data, const std::filesystem::path& destination, bool overwrite);

// The first header (already trimmed and lower-cased) equal to any of `names`.
std::optional<std::size_t> find_column_index(const std::vector<std::string>& headers,
                                             const std::vector<std::string_view>& names);
// The first header equal to `name`, else `MissingCsvColumn`.
ExchangeResult<std::size_t> require_csv_column(const std::vector<std::string>& headers, std::string_view name);

}  // namespace vorlinth_exchange
