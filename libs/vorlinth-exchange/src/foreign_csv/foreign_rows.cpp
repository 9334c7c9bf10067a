/*
 * Opens a foreign CSV table and turns its rows into hosts for the per-tool importers. open_table
 * reads the header before any row, so columns are looked up by normalised names whose positions
 * match the record fields. host_from_row then applies the shared checks, while the taken names,
 * folder index and preview in RowRun carry over from one row to the next.
 */
#include "foreign_rows.hpp"

#include <fmt/format.h>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/field_rules.hpp"

namespace vorlinth_exchange::foreign_csv {
using namespace vorlinth_domain;
namespace {

// "Servers\Prod\" becomes "MobaXterm/Servers/Prod"; no folder gives the tool's group.
std::string group_path_of(std::string_view tool, std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const std::size_t first = folder.find_first_not_of('/');
    if (first == std::string::npos) return std::string(tool);
    const std::size_t last = folder.find_last_not_of('/');
    return fmt::format("{}/{}", tool, std::string_view(folder).substr(first, last - first + 1));
}

}  // namespace

ExchangeResult<Table> open_table(std::string_view text) {
    if (text.size() > kExchangeFileLimit) return std::unexpected(ExchangeError::Kind::TooLarge);
    Table table{CsvReader(text), {}};
    // Without a header record the list stays empty, and the importer's search for its required
    // columns then fails.
    if (auto header = VL_TRY(table.reader.next())) {
        for (const std::string& field : header->fields)
            table.headers.push_back(normalize_field_name(field));
    }
    for (const std::string& header : table.headers) {
        if (is_credential_field_name(header)) return std::unexpected(ExchangeError::secret_csv_column(header));
    }
    return table;
}

std::string cell(const CsvRecord& record, std::optional<std::size_t> column) {
    if (!column || *column >= record.fields.size()) return {};
    return std::string(trim_ws(record.fields[*column]));
}

std::optional<Host> RowRun::host_from_row(const CsvRecord& record, const BaseColumns& columns) {
    std::string address = cell(record, columns.address);
    std::string name = cell(record, columns.name);
    if (name.empty()) name = address;
    std::string username = cell(record, columns.username);
    if (username.empty()) username = default_username.value_or("");
    if (!is_safe_text_within(name, 256) || !is_safe_text_within(address, 1024) || !is_safe_text_within(username, 256)) {
        note(record, fmt::format("{} row has an unsafe, oversized, or missing SSH field and was skipped", tool));
        return std::nullopt;
    }
    // The name is claimed before the port check, so a row dropped for its port still makes a later
    // row of the same name a duplicate. Case is ignored: "Web" and "WEB" collide.
    if (!taken.insert(ascii_lower(name)).second) {
        note(record, fmt::format("duplicate {} session name {} was skipped", tool, name));
        return std::nullopt;
    }
    std::uint16_t port = 22;
    // A blank cell keeps 22, while 0 or text that does not parse drops the row.
    if (const std::string text = cell(record, columns.port); !text.empty()) {
        const auto parsed = parse_port_number(text);
        if (!parsed || *parsed == 0) {
            note(record, fmt::format("{} session {} has an invalid port and was skipped", tool, name));
            return std::nullopt;
        }
        port = *parsed;
    }
    // The address and username are moved from here on; the name is not, because the notes below
    // still need it.
    auto host = Host::create(vault_id, name, std::move(address), port, std::move(username));
    if (!host) {
        note(record, fmt::format("{} session {} has invalid SSH fields and was skipped", tool, name));
        return std::nullopt;
    }
    // Groups are made only once the host is valid, so a dropped row adds none. A refused folder
    // costs the host its group, not its place in the import.
    host->group_id =
        ensure_import_group_path(group_path_of(tool, cell(record, columns.folder)), vault_id, preview.groups, folders);
    if (!host->group_id) {
        note(record, fmt::format("{} session {} has an invalid folder and was left ungrouped", tool, name));
    }
    return std::move(*host);
}

}  // namespace vorlinth_exchange::foreign_csv
