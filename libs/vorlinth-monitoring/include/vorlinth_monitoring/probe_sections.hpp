#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace vorlinth_monitoring {

// How a probe's output opens its sections: a line that begins and ends with
// "__" and is at least `min_header_length` long names the section that the
// following lines belong to.
struct SectionRules {
    std::size_t min_header_length = 4;
    // The Linux probe's status line "__unavailable__" stays a line of the
    // current section instead of opening one.
    bool unavailable_is_line = false;
};

inline constexpr SectionRules kLinuxSectionRules{4, true};
inline constexpr SectionRules kMacosSectionRules{5, false};

// The lines of a probe's output by section name, each a slice of the output
// (which must outlive the table), in output order. A name seen twice
// collects both places' lines. A section without lines is not kept.
class SectionTable {
public:
    // Splits `output` at line feeds (a carriage return just before one is
    // not part of the line; a final line feed makes no empty last line),
    // skips the first line (the marker) and sorts the rest into sections,
    // starting with the one of the empty name.
    static SectionTable read(std::string_view output, SectionRules rules);

    // The section's lines; empty for a section that got none.
    std::span<const std::string_view> lines(std::string_view name) const;
    std::size_t size() const { return sections_.size(); }

private:
    std::map<std::string_view, std::vector<std::string_view>, std::less<>> sections_;
};

}  // namespace vorlinth_monitoring
