// The JSON form of "trigger-history.json", through the domain's codec.
#include "tagged_union.hpp"
#include "vorlinth_domain/json/data_file.hpp"
#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_triggers/history.hpp"

namespace vorlinth_triggers::json_detail {

namespace {

constexpr json::Field<HistoryEntry> kHistoryEntryFields[] = {
    with_default<&HistoryEntry::at_ms>("at_ms"),
    with_default<&HistoryEntry::trigger>("trigger"),
    with_default<&HistoryEntry::name>("name"),
    json::optional<&HistoryEntry::host>("host", json::Absent::Null, json::InArray::Optional),
    with_default<&HistoryEntry::terminal>("terminal"),
    with_default<&HistoryEntry::ok>("ok"),
    with_default<&HistoryEntry::summary>("summary"),
};

constexpr json::Field<History> kHistoryFields[] = {
    with_default<&History::version>("version"),
    with_default<&History::entries>("entries"),
};

}  // namespace
}  // namespace vorlinth_triggers::json_detail

namespace vorlinth_domain::json {

template <>
struct RecordFields<vorlinth_triggers::HistoryEntry> {
    static constexpr std::string_view expecting = "struct HistoryEntry";
    static std::span<const Field<vorlinth_triggers::HistoryEntry>> fields() {
        return vorlinth_triggers::json_detail::kHistoryEntryFields;
    }
};

template <>
struct RecordFields<vorlinth_triggers::History> {
    static constexpr std::string_view expecting = "struct History";
    static std::span<const Field<vorlinth_triggers::History>> fields() {
        return vorlinth_triggers::json_detail::kHistoryFields;
    }
};

}  // namespace vorlinth_domain::json

namespace vorlinth_triggers {

vorlinth_domain::json::Result<std::string> write_history(const History& history) {
    return vorlinth_domain::json::to_text(history, vorlinth_domain::json::Layout::Compact);
}

vorlinth_domain::json::Result<History> read_history(std::string_view text) {
    return vorlinth_domain::json::read_document<History>(text);
}

}  // namespace vorlinth_triggers
