/*
 * Imports a PuTTY registry export from disk in three steps: read the bytes, decode them to text,
 * parse the text into a preview.
 */
#include "vorlinth_exchange/exchange_files.hpp"
#include "vorlinth_exchange/putty_sessions.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

namespace vorlinth_exchange {

ExchangeResult<ImportPreview> import_putty_reg_file(const std::filesystem::path& path, const Uuid& vault_id,
                                                    const std::optional<std::string>& default_username) {
    // An export may hold saved proxy passwords: both copies are wiped after use.
    std::string bytes = VL_TRY(read_exchange_bytes(path));
    auto text = decode_putty_reg_bytes(bytes);
    vorlinth_secrets::wipe(bytes.data(), bytes.size());
    // Tested only after the wipe, so a failed decode leaves no file bytes behind either.
    if (!text) return std::unexpected(std::move(text).error());
    auto preview = parse_putty_reg(*text, vault_id, default_username);
    vorlinth_secrets::wipe(text->data(), text->size());
    return preview;
}

}  // namespace vorlinth_exchange
