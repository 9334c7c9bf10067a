/*
 * Joins backquoted names into one phrase whose wording depends on how many there are.
 */
#include "vorlinth_domain/wire_names.hpp"

namespace vorlinth_domain {

std::string format_name_list(std::span<const std::string_view> names) {
    std::string out;
    switch (names.size()) {
        case 0:
            return "no names";
        case 1:
            return "`" + std::string(names[0]) + "`";
        case 2:
            return "`" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`";
        default:
            // Three or more names: a, b and c give "one of `a`, `b`, `c`", with no "or" before the
            // last.
            out = "one of ";
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (i > 0) out += ", ";
                out += '`';
                out += names[i];
                out += '`';
            }
            return out;
    }
}

}  // namespace vorlinth_domain
