// One history point per line: its JSON form and the lenient reading of a
// whole file.
#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_monitoring/history_store.hpp"

namespace vorlinth_domain::json {

// Writing in history_line and reading in parse_history_line both go through this one table. Its
// key names are therefore the file format: renaming one changes how lines already on disk are
// read.
template <>
struct RecordFields<vorlinth_monitoring::HistoryPoint> {
    static constexpr std::string_view expecting = "struct HistoryPoint";
    static std::span<const Field<vorlinth_monitoring::HistoryPoint>> fields() {
        using vorlinth_monitoring::HistoryPoint;
        static constexpr Field<HistoryPoint> table[] = {
            defaulted<&HistoryPoint::t>("t"),
            optional<&HistoryPoint::cpu>("cpu", Absent::Null, InArray::Optional),
            optional<&HistoryPoint::mem>("mem", Absent::Null, InArray::Optional),
            optional<&HistoryPoint::disk>("disk", Absent::Null, InArray::Optional),
            optional<&HistoryPoint::rx>("rx", Absent::Null, InArray::Optional),
            optional<&HistoryPoint::tx>("tx", Absent::Null, InArray::Optional),
        };
        return table;
    }
};

}  // namespace vorlinth_domain::json

namespace vorlinth_monitoring {

std::string history_line(const HistoryPoint& point) {
    // Nothing of a point is text, so writing cannot fail.
    auto text = vorlinth_domain::json::to_text(point, vorlinth_domain::json::Layout::Compact);
    return text ? std::move(*text) : std::string();
}

std::optional<HistoryPoint> parse_history_line(std::string_view line) {
    auto point = vorlinth_domain::json::read_document<HistoryPoint>(line);
    if (!point) return std::nullopt;
    return *point;
}

// Lines are read independently, so one that was damaged or cut short costs only its own point and
// the rest of the file still loads.
std::vector<HistoryPoint> parse_history_lines(std::string_view text) {
    std::vector<HistoryPoint> points;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Without a newline, end is npos and substr takes all that remains, so an unterminated
        // last line is read too.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Accepts CRLF files: the carriage return is removed only when a newline followed it.
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        // Points keep the order of the file; nothing here sorts them or merges points of the same
        // minute.
        if (auto point = parse_history_line(line)) points.push_back(*point);
    }
    return points;
}

}  // namespace vorlinth_monitoring
