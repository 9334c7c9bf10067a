#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrune_ui_kit {

// The channel the program was installed through, as the installer recorded
// it for the product word ("VORLINTH"). Only the Windows installer records
// one (in the registry); Linux packages record none, so this gives none.
std::optional<std::string> read_install_channel(std::string_view product_word);

// A recorded channel marks a store install when, trimmed of white space at
// both ends, it is exactly "msstore".
bool is_store_install_channel(const std::optional<std::string>& channel);

// Asked once per process and kept: was this copy installed from the
// Microsoft Store? Always false on Linux.
bool installed_from_store();

}  // namespace kestrune_ui_kit
