/*
 * Maps library pages between index and name; an index out of range, a missing name and an unknown
 * one all fall back to the first page, so neither lookup fails.
 */
#include "vorlinth_workspace/library_pages.hpp"

#include <algorithm>

namespace vorlinth_workspace {

std::string_view library_page_name(std::size_t index) {
    return index < kLibraryPageNames.size() ? kLibraryPageNames[index] : kLibraryPageNames[0];
}

std::size_t library_page_index(const std::optional<std::string>& name) {
    if (!name) return 0;
    const auto found = std::ranges::find(kLibraryPageNames, std::string_view(*name));
    return found == kLibraryPageNames.end() ? 0 : static_cast<std::size_t>(found - kLibraryPageNames.begin());
}

}  // namespace vorlinth_workspace
