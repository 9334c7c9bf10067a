#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The library pages of the vault tab as a stored desktop names them
// ("vault_page"), by page index: 0 the host list, 1 the keychain, and so on.
namespace vorlinth_workspace {

inline constexpr std::array<std::string_view, 9> kLibraryPageNames{
    "hosts", "keychain", "forwarding", "snippets", "known", "logs", "monitoring", "triggers", "cloud"};

// The name stored for a page; "hosts" for an index past the table.
std::string_view library_page_name(std::size_t index);

// The page a stored name opens: the host list (0) for none or for a name
// not in the table.
std::size_t library_page_index(const std::optional<std::string>& name);

}  // namespace vorlinth_workspace
