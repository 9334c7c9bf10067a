#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace kestrune_ui_kit {

// Whether the notices popup may still offer a notice: its id is neither
// among the remembered ids (oldest to newest) nor in the set of seen ids.
// Ids are compared byte for byte (letter case counts).
bool notice_id_is_new(const std::deque<std::string>& remembered, const std::unordered_set<std::string>& seen,
                      std::string_view id);

}  // namespace kestrune_ui_kit
