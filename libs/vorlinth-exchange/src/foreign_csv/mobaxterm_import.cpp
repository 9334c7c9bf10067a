/*
 * Converts a MobaXterm session table into an import preview of SSH hosts. The header is resolved
 * once into column positions, then each record passes through read_row, which builds the host with
 * the shared row checks, adds a proxy where one can be read, and notes what is left behind.
 * Problems in a single row become notes, while header errors, reader errors and the host limit
 * fail the whole import.
 */
#include <fmt/format.h>

#include <array>
#include <utility>

#include "foreign_rows.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/exchange_files.hpp"
#include "vorlinth_exchange/field_rules.hpp"
#include "vorlinth_exchange/foreign_csv.hpp"
#include "vorlinth_exchange/host_csv.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
using namespace foreign_csv;
namespace {

// Only the session type and the address are required. The other positions may be absent, and cell
// reads an absent column as empty text, so the row code needs no separate check for it.
struct MobaColumns {
    std::size_t session_type = 0;
    BaseColumns base;
    std::optional<std::size_t> proxy_type;
    std::optional<std::size_t> proxy_host;
    std::optional<std::size_t> proxy_user;
    std::optional<std::size_t> proxy_port;
    // What cannot be carried over, with the label its note uses.
    std::vector<std::pair<std::size_t, std::string_view>> left_out;
    std::vector<std::size_t> gateway;
};

ExchangeResult<MobaColumns> find_moba_columns(const std::vector<std::string>& headers) {
    const auto find = [&](std::initializer_list<std::string_view> names) { return find_column_index(headers, names); };
    MobaColumns columns;
    const auto session_type = find({"sessiontype"});
    if (!session_type) return std::unexpected(ExchangeError::missing_moba_xterm_column("Session type"));
    const auto address = find({"hostname", "remotehost"});
    if (!address) return std::unexpected(ExchangeError::missing_moba_xterm_column("Remote Host"));
    columns.session_type = *session_type;
    // The values follow the field order of BaseColumns: address, name, username, port, folder. The
    // last four share one type, so a swap would still compile.
    columns.base = {*address, find({"sessionname"}), find({"username"}), find({"portnumber", "port"}),
                    find({"foldername"})};
    columns.proxy_type = find({"proxytype"});
    columns.proxy_host = find({"proxyhost"});
    columns.proxy_user = find({"proxyuser"});
    columns.proxy_port = find({"proxyport"});
    // The left names are matched against normalised headers and must be written in that form. The
    // right labels complete the phrase "contains a ..." in the row's note.
    constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kLeftOut = {{
        {"keyfile", "private key reference"},
        {"command", "startup command"},
        {"proxycmd", "proxy command"},
        {"keycert", "key certificate"},
        {"hostcert", "host certificate"},
    }};
    for (const auto& [name, label] : kLeftOut) {
        if (const auto column = find({name})) columns.left_out.emplace_back(*column, label);
    }
    // Positions alone are enough here, because the gateway columns share one note and need no
    // label.
    for (std::string_view name : {"gatewayhost", "gatewayuser", "gatewayport"}) {
        if (const auto column = find({name})) columns.gateway.push_back(*column);
    }
    return columns;
}

enum class ProxyChoice : std::uint8_t { None, Http, Socks5, Unsupported };

// An empty cell, which is also what an absent column gives, means no proxy and leaves no note. An
// unknown type such as "telnet" gives Unsupported, so the caller can report that a proxy was
// dropped.
ProxyChoice proxy_choice(std::string_view type) {
    const std::string name = normalize_field_name(type);
    if (name.empty() || name == "0" || name == "none" || name == "direct") return ProxyChoice::None;
    if (name == "http" || name == "httpproxy" || name == "httpconnect") return ProxyChoice::Http;
    if (name == "socks" || name == "socks5" || name == "socksproxy" || name == "socks5proxy") {
        return ProxyChoice::Socks5;
    }
    return ProxyChoice::Unsupported;
}

void read_row(RowRun& run, const MobaColumns& columns, const CsvRecord& record) {
    // A blank session type is not "ssh" either, so such a row is skipped as well.
    if (!ascii_iequal(cell(record, columns.session_type), "ssh")) {
        run.note(record, "MobaXterm row uses an unsupported session type and was skipped");
        return;
    }
    // The reason for a dropped row has already been noted inside host_from_row.
    auto host = run.host_from_row(record, columns.base);
    if (!host) return;
    // This refers into the host, so the notes that use it must come before the host is moved into
    // the preview.
    const std::string& name = host->name;
    const ProxyChoice choice = proxy_choice(cell(record, columns.proxy_type));
    if (choice != ProxyChoice::None) {
        std::optional<ProxyConfig> proxy;
        // The proxy stays empty both for an unsupported type and for columns that give no usable
        // proxy, so both cases end in the same note and the host is kept.
        if (choice != ProxyChoice::Unsupported) {
            proxy = proxy_from_csv_columns(record.fields, columns.proxy_port, columns.proxy_host, columns.proxy_user,
                                           choice == ProxyChoice::Http ? ProxyKind::HttpConnect : ProxyKind::Socks5);
        }
        if (proxy) {
            host->proxy = std::move(*proxy);
        } else {
            run.note(
                record,
                fmt::format("MobaXterm session {} has unsupported or invalid proxy metadata; the proxy was omitted",
                            name));
        }
    }
    for (const auto& [column, label] : columns.left_out) {
        if (!cell(record, column).empty()) {
            run.note(record, fmt::format("MobaXterm session {} contains a {}; it was not imported", name, label));
        }
    }
    // One note covers up to three filled gateway cells, while the columns above get one note each.
    if (std::any_of(columns.gateway.begin(), columns.gateway.end(),
                    [&](std::size_t column) { return !cell(record, column).empty(); })) {
        run.note(record, fmt::format("MobaXterm session {} contains gateway metadata; it was not imported", name));
    }
    run.preview.hosts.push_back(std::move(*host));
}

}  // namespace

ExchangeResult<ImportPreview> parse_mobaxterm_sessions(std::string_view text, const Uuid& vault_id,
                                                       const std::optional<std::string>& default_username) {
    Table table = VL_TRY(open_table(text));
    const MobaColumns columns = VL_TRY(find_moba_columns(table.headers));
    // The run keeps references to the vault id and default username, and the lambda refers to the
    // run, so neither may outlive this call.
    RowRun run{"MobaXterm", vault_id, default_username, {}, {}, {}};
    return read_rows(table, run, [&](const CsvRecord& record) { read_row(run, columns, record); });
}

ExchangeResult<ImportPreview> import_mobaxterm_file(const std::filesystem::path& path, const Uuid& vault_id,
                                                    const std::optional<std::string>& default_username) {
    return parse_mobaxterm_sessions(VL_TRY(read_exchange_text(path)), vault_id, default_username);
}

}  // namespace vorlinth_exchange
