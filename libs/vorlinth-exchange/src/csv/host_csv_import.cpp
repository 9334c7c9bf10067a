/*
 * Turns the text of a hosts CSV into an import preview that holds hosts, groups and notes on what
 * was dropped. The header line is lower-cased and trimmed, then resolved once into column
 * positions, and each later record goes through one row reader that gathers its results across
 * rows. Problems come in two grades: a bad row or cell is noted and the import goes on, while a
 * credential column, a missing required column, malformed CSV or too many hosts ends the whole
 * import with an error and no preview.
 */
#include <fmt/format.h>

#include <unordered_set>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/csv.hpp"
#include "vorlinth_exchange/field_rules.hpp"
#include "vorlinth_exchange/folder_paths.hpp"
#include "vorlinth_exchange/host_csv.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
namespace {

// Positions in the header, used as indexes into each record. The first four are always set once
// find_columns succeeds; an empty optional means the file has no such column, and its step is
// skipped for every row.
struct Columns {
    std::size_t name = 0;
    std::size_t address = 0;
    std::size_t port = 0;
    std::size_t username = 0;
    std::optional<std::size_t> group;
    std::optional<std::size_t> tags;
    std::optional<std::size_t> favorite;
};

ExchangeResult<Columns> find_columns(const std::vector<std::string>& headers) {
    for (const std::string& header : headers) {
        // Runs over all headers before any lookup, so a file with a credential column is refused
        // for that reason even when required columns are missing too.
        if (is_credential_field_name(header)) return std::unexpected(ExchangeError::secret_csv_column(header));
    }
    Columns columns;
    columns.name = VL_TRY(require_csv_column(headers, "name"));
    columns.address = VL_TRY(require_csv_column(headers, "address"));
    columns.port = VL_TRY(require_csv_column(headers, "port"));
    columns.username = VL_TRY(require_csv_column(headers, "username"));
    columns.group = find_column_index(headers, {"group"});
    columns.tags = find_column_index(headers, {"tags"});
    columns.favorite = find_column_index(headers, {"favorite"});
    return columns;
}

// A cell as the host receives it: trimmed, without an export's formula guard.
std::string cell(const CsvRecord& record, std::size_t index) {
    // Rows may be shorter than the header. A missing cell reads as empty, which rejects a required
    // field but leaves a host ungrouped or not a favorite without a note.
    if (index >= record.fields.size()) return {};
    return std::string(unguard_spreadsheet_cell(trim_ws(record.fields[index])));
}

// An empty cell means false; nullopt is kept for text that is neither a yes nor a no, so that the
// caller can note it.
std::optional<bool> parse_favorite(std::string_view text) {
    const std::string lower = ascii_lower(text);
    if (lower == "1" || lower == "yes" || lower == "true") return true;
    if (lower.empty() || lower == "0" || lower == "no" || lower == "false") return false;
    return std::nullopt;
}

// Carries the state shared by all rows of one import. It holds references to the vault id and the
// columns, so both must outlive it, and the member order matters because parse_hosts_csv fills it
// by position.
struct RowReader {
    const Uuid& vault_id;
    const Columns& columns;
    ImportPreview preview;
    // Lower-cased names seen so far: after "Web", a row named "web" counts as a duplicate.
    std::unordered_set<std::string> taken;
    FolderIndex folders;

    void note(std::uint64_t line, std::string message) { preview.notes.push_back({line, std::move(message)}); }

    ExchangeResult<void> read(const CsvRecord& record) {
        // Checked before the row is looked at, so once the limit is reached any further record
        // fails the import, even one that would have been skipped.
        if (preview.hosts.size() >= kExchangeHostLimit) return std::unexpected(ExchangeError::Kind::TooManyHosts);
        const std::uint64_t line = record.line;
        std::string name = cell(record, columns.name);
        std::string address = cell(record, columns.address);
        std::string username = cell(record, columns.username);
        if (!is_safe_text_within(name, 256) || !is_safe_text_within(address, 1024) ||
            !is_safe_text_within(username, 256)) {
            // The name is left out here because it may be the unsafe field; the later notes can
            // quote it, as it has passed this check.
            note(line, "row has an unsafe or oversized required field and was skipped");
            return {};
        }
        if (!taken.insert(ascii_lower(name)).second) {
            note(line, fmt::format("duplicate host name {} was skipped", name));
            return {};
        }
        const auto port = parse_port_number(cell(record, columns.port));
        // parse_port_number accepts 0, so zero has to be refused separately.
        if (!port || *port == 0) {
            note(line, fmt::format("Host {} has an invalid port and was skipped", name));
            return {};
        }
        // The name is copied while the other fields are moved, because the notes below still need
        // it.
        auto host = Host::create(vault_id, name, std::move(address), *port, std::move(username));
        if (!host) {
            note(line, "row has invalid required host fields and was skipped");
            return {};
        }
        if (columns.group) {
            if (const std::string path = cell(record, *columns.group); !path.empty()) {
                // The same groups and folder index are passed for every row, so they must stay
                // together for the whole import.
                host->group_id = ensure_import_group_path(path, vault_id, preview.groups, folders);
                if (!host->group_id) {
                    note(line, fmt::format("Host {} has an invalid group path and was left ungrouped", name));
                }
            }
        }
        if (columns.tags) {
            auto pieces = split_escaped_list(cell(record, *columns.tags), ';');
            // A broken escape and a refused tag both end as nullopt, and then the host is kept
            // without any tags.
            auto tags = pieces ? normalize_import_tags(std::move(*pieces)) : std::nullopt;
            if (tags) {
                host->tags = std::move(*tags);
            } else {
                note(line, fmt::format("Host {} contains invalid tags that were omitted", name));
            }
        }
        if (columns.favorite) {
            const auto favorite = parse_favorite(cell(record, *columns.favorite));
            if (!favorite) note(line, fmt::format("Host {} has an invalid favorite value; false was used", name));
            host->favorite = favorite.value_or(false);
        }
        preview.hosts.push_back(std::move(*host));
        return {};
    }
};

}  // namespace

// Header order decides, not the order of the names: the first header equal to any of them wins, so
// a repeated column is read from its first occurrence. The match is exact, so callers must
// normalize the headers first.
std::optional<std::size_t> find_column_index(const std::vector<std::string>& headers,
                                             const std::vector<std::string_view>& names) {
    for (std::size_t i = 0; i < headers.size(); ++i) {
        for (std::string_view name : names) {
            if (headers[i] == name) return i;
        }
    }
    return std::nullopt;
}

ExchangeResult<std::size_t> require_csv_column(const std::vector<std::string>& headers, std::string_view name) {
    const auto index = find_column_index(headers, {name});
    if (!index) return std::unexpected(ExchangeError::missing_csv_column(std::string(name)));
    return *index;
}

ExchangeResult<ImportPreview> parse_hosts_csv(std::string_view text, const Uuid& vault_id) {
    if (text.size() > kExchangeFileLimit) return std::unexpected(ExchangeError::Kind::TooLarge);
    CsvReader reader(text);
    std::vector<std::string> headers;
    // Text without any record leaves the headers empty, and find_columns then reports "name" as
    // missing.
    if (auto header = VL_TRY(reader.next())) {
        for (const std::string& field : header->fields)
            headers.push_back(ascii_lower(trim_ws(field)));
    }
    const Columns columns = VL_TRY(find_columns(headers));
    RowReader rows{vault_id, columns, {}, {}, {}};
    while (auto record = VL_TRY(reader.next()))
        VL_TRY_VOID(rows.read(*record));
    // A member of a local is not moved implicitly, so without the move the whole preview would be
    // copied.
    return std::move(rows.preview);
}

}  // namespace vorlinth_exchange
