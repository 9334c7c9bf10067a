/*
 * Renders the hosts as CSV, a header and then one row for each host in stored order. Every text
 * value is checked before its row is written, and one unfit value fails the whole export with an
 * error naming the host, so no partial text is returned.
 */
#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/csv.hpp"
#include "vorlinth_exchange/field_rules.hpp"
#include "vorlinth_exchange/folder_paths.hpp"
#include "vorlinth_exchange/host_csv.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
namespace {

constexpr std::size_t kExportCellLimit = 32768;

bool is_exportable(std::string_view text, bool may_be_empty) {
    if (text.empty()) return may_be_empty;
    return is_valid_utf8(text) && char_count(text) <= kExportCellLimit && !has_control(text);
}

std::string tags_cell(const std::vector<std::string>& tags) {
    std::string cell;
    for (const std::string& tag : tags) {
        if (!cell.empty()) cell += ';';
        // Escaping keeps a ";" inside a tag apart from the separator.
        cell += escape_path_segment(tag, ';');
    }
    return cell;
}

}  // namespace

ExchangeResult<std::string> render_hosts_csv(const AppData& data) {
    const auto paths = group_path_map(data.groups);
    std::string out;
    append_csv_record(out, {"name", "address", "port", "username", "group", "tags", "favorite"});
    for (const Host& host : data.hosts) {
        std::string group;
        if (host.group_id) {
            // A group id without a known path leaves the cell empty.
            if (const auto path = paths.find(*host.group_id); path != paths.end()) group = path->second;
        }
        const std::string tags = tags_cell(host.tags);
        // The checks see the unguarded values, and the tags as one joined cell, so many short tags
        // can exceed the limit together.
        if (!is_exportable(host.name, false) || !is_exportable(host.address, false) ||
            !is_exportable(host.username, false) || !is_exportable(group, true) || !is_exportable(tags, true)) {
            return std::unexpected(ExchangeError::unsafe_export_value(export_host_label(host)));
        }
        append_csv_record(
            out, {guard_spreadsheet_cell(host.name), guard_spreadsheet_cell(host.address), std::to_string(host.port),
                  guard_spreadsheet_cell(host.username), guard_spreadsheet_cell(group), guard_spreadsheet_cell(tags),
                  host.favorite ? "true" : "false"});
    }
    return out;
}

}  // namespace vorlinth_exchange
