#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "vorlinth_exchange/csv.hpp"
#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_exchange/folder_paths.hpp"
#include "vorlinth_exchange/previews.hpp"

// What the MobaXterm and SecureCRT tables share: the header, the state of
// one run and the checks every SSH row passes.
namespace vorlinth_exchange::foreign_csv {

struct Table {
    CsvReader reader;
    std::vector<std::string> headers;  // normalised
};

// Size check, header record, then the credential-column refusal.
ExchangeResult<Table> open_table(std::string_view text);

// A trimmed cell; empty for a missing column or a short record.
std::string cell(const CsvRecord& record, std::optional<std::size_t> column);

// The columns every row reads, besides the tool's own.
struct BaseColumns {
    std::size_t address = 0;
    std::optional<std::size_t> name;
    std::optional<std::size_t> username;
    std::optional<std::size_t> port;
    std::optional<std::size_t> folder;
};

struct RowRun {
    std::string_view tool;  // "MobaXterm" or "SecureCRT", also the top-level group
    const Uuid& vault_id;
    const std::optional<std::string>& default_username;
    ImportPreview preview;
    std::unordered_set<std::string> taken;
    FolderIndex folders;

    void note(const CsvRecord& record, std::string message) {
        preview.notes.push_back({record.line, std::move(message)});
    }
    // Name, address, user, duplicate name, port, the host itself and its
    // group; none with a note when the row is dropped.
    std::optional<Host> host_from_row(const CsvRecord& record, const BaseColumns& columns);
};

// Every record in order, each through `read_row`, within the host limit.
template <class ReadRow>
ExchangeResult<ImportPreview> read_rows(Table& table, RowRun& run, ReadRow read_row) {
    while (auto record = VL_TRY(table.reader.next())) {
        if (run.preview.hosts.size() >= kExchangeHostLimit) return std::unexpected(ExchangeError::Kind::TooManyHosts);
        read_row(*record);
    }
    return std::move(run.preview);
}

}  // namespace vorlinth_exchange::foreign_csv
