#pragma once

#include <string_view>

namespace kestrune_update {

// The result file's text after any number of leading byte-order marks.
std::string_view skip_install_result_marks(std::string_view text);

}  // namespace kestrune_update
