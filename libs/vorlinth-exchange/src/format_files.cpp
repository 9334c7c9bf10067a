// The file ends of the OpenSSH and CSV formats: reading through the exchange
// file checks and writing through the safe export write. Kept apart from the
// parsers and renderers, which work on text only.
#include "vorlinth_exchange/exchange_files.hpp"
#include "vorlinth_exchange/host_csv.hpp"
#include "vorlinth_exchange/openssh_config.hpp"

namespace vorlinth_exchange {

ExchangeResult<OpenSshImportPreview> import_openssh_config_file(const std::filesystem::path& path, const Uuid& vault_id,
                                                                const std::optional<std::string>& default_username) {
    const std::string text = VL_TRY(read_exchange_text(path));
    return parse_openssh_config(text, vault_id, default_username);
}

ExchangeResult<void> export_openssh_config(const AppData& data, const std::filesystem::path& destination,
                                           bool overwrite) {
    const std::string text = VL_TRY(render_openssh_config(data));
    return write_export_file(destination, text, overwrite);
}

ExchangeResult<ImportPreview> import_csv_file(const std::filesystem::path& path, const Uuid& vault_id) {
    const std::string text = VL_TRY(read_exchange_text(path));
    return parse_hosts_csv(text, vault_id);
}

ExchangeResult<void> export_csv(const AppData& data, const std::filesystem::path& destination, bool overwrite) {
    const std::string text = VL_TRY(render_hosts_csv(data));
    return write_export_file(destination, text, overwrite);
}

}  // namespace vorlinth_exchange
