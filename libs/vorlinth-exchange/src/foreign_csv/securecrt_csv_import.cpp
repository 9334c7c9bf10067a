/*
 * Converts a SecureCRT session table into an import preview of SSH hosts. Column positions are
 * resolved from the header first, then each record goes through read_row, which filters by
 * protocol, builds the host with the shared row checks and notes metadata that is not carried
 * over. One RowRun collects the hosts, groups and notes of the whole table.
 */
#include <fmt/format.h>

#include "foreign_rows.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/exchange_files.hpp"
#include "vorlinth_exchange/foreign_csv.hpp"
#include "vorlinth_exchange/host_csv.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
using namespace foreign_csv;
namespace {

struct CrtColumns {
    BaseColumns base;
    std::optional<std::size_t> protocol;
    std::optional<std::size_t> emulation;
    std::optional<std::size_t> description;
};

ExchangeResult<CrtColumns> find_crt_columns(const std::vector<std::string>& headers) {
    const auto find = [&](std::initializer_list<std::string_view> names) { return find_column_index(headers, names); };
    const auto address = find({"hostname", "hostnameipaddress"});
    if (!address) return std::unexpected(ExchangeError::missing_secure_crt_column("Hostname"));
    // Both levels are filled by position: the inner list follows BaseColumns, with address, name,
    // username, port and folder, and the rest follows CrtColumns.
    return CrtColumns{
        {*address, find({"name", "sessionname"}), find({"username"}), find({"ssh2port", "port"}), find({"folder"})},
        find({"protocolname", "protocol"}),
        find({"emulation"}),
        find({"description"})};
}

void read_row(RowRun& run, const CrtColumns& columns, const CsvRecord& record) {
    // A blank protocol or a table without that column is accepted as SSH2. A filled cell must
    // equal "ssh2" in any case, so "SSH1" and "Telnet" are skipped with a note.
    if (const std::string protocol = cell(record, columns.protocol);
        !protocol.empty() && !ascii_iequal(protocol, "ssh2")) {
        run.note(record, "SecureCRT row uses an unsupported protocol and was skipped");
        return;
    }
    auto host = run.host_from_row(record, columns.base);
    if (!host) return;
    // Emulation and description are checked only after the host is accepted, so a dropped row gets
    // just the note that explains the drop.
    if (!cell(record, columns.emulation).empty()) {
        run.note(record, fmt::format("SecureCRT session {} contains terminal emulation metadata; use Workspace "
                                     "terminal settings after import",
                                     host->name));
    }
    if (!cell(record, columns.description).empty()) {
        run.note(record, fmt::format("SecureCRT session {} contains a description; it was not imported", host->name));
    }
    run.preview.hosts.push_back(std::move(*host));
}

}  // namespace

ExchangeResult<ImportPreview> parse_securecrt_csv(std::string_view text, const Uuid& vault_id,
                                                  const std::optional<std::string>& default_username) {
    Table table = VL_TRY(open_table(text));
    // The address is the one required column; without it the import ends here, before any data row
    // is read.
    const CrtColumns columns = VL_TRY(find_crt_columns(table.headers));
    RowRun run{"SecureCRT", vault_id, default_username, {}, {}, {}};
    return read_rows(table, run, [&](const CsvRecord& record) { read_row(run, columns, record); });
}

ExchangeResult<ImportPreview> import_securecrt_csv_file(const std::filesystem::path& path, const Uuid& vault_id,
                                                        const std::optional<std::string>& default_username) {
    return parse_securecrt_csv(VL_TRY(read_exchange_text(path)), vault_id, default_username);
}

}  // namespace vorlinth_exchange
