#include "vorlinth_monitoring/probe_sections.hpp"

namespace vorlinth_monitoring {

SectionTable SectionTable::read(std::string_view output, SectionRules rules) {
    SectionTable table;
    // The marker line is the caller's to check; its lines are not kept.
    std::size_t at = output.find('\n');
    if (at == std::string_view::npos) return table;
    ++at;
    std::vector<std::string_view>* current = nullptr;
    std::string_view current_name;  // the empty name until a header comes
    while (at < output.size()) {
        std::size_t end = output.find('\n', at);
        std::string_view line;
        if (end == std::string_view::npos) {
            // Text after the last line feed is the last line, as it is.
            line = output.substr(at);
            at = output.size();
        } else {
            line = output.substr(at, end - at);
            if (line.ends_with('\r')) line.remove_suffix(1);
            at = end + 1;
        }
        const bool header = line.size() >= rules.min_header_length && line.size() >= 4 && line.starts_with("__") &&
                            line.ends_with("__") && !(rules.unavailable_is_line && line == "__unavailable__");
        if (header) {
            current_name = line.substr(2, line.size() - 4);
            current = nullptr;
            continue;
        }
        // Looked up only when a line arrives: a header without lines leaves
        // no section behind.
        if (current == nullptr) current = &table.sections_[current_name];
        current->push_back(line);
    }
    return table;
}

std::span<const std::string_view> SectionTable::lines(std::string_view name) const {
    const auto found = sections_.find(name);
    if (found == sections_.end()) return {};
    return found->second;
}

}  // namespace vorlinth_monitoring
