/*
 * Escapes text piece by piece, carrying each tab and line feed over between the pieces.
 */
#include "run/runner_support.hpp"

namespace vorlinth_cli {

std::string printable_lines(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto kept = text.find_first_of("\t\n");
        shown += printable(text.substr(0, kept));
        // The substr above already took the whole rest.
        if (kept == std::string_view::npos) break;
        shown += text[kept];
        text.remove_prefix(kept + 1);
    }
    return shown;
}

}  // namespace vorlinth_cli
