#pragma once

#include <string_view>

namespace vorlinth_i18n {

// `text` without white space at either end (Unicode's White_Space). Bytes
// that are not UTF-8 end the trimming on their side.
std::string_view trim_white_space(std::string_view text);

}  // namespace vorlinth_i18n
