#include "text_fold.hpp"

#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <vector>

namespace kestrune_paths {

std::string fold_lower(std::string_view text) {
    if (text.empty()) return {};
    // Each byte yields at most one UTF-16 unit (a bad byte becomes one U+FFFD);
    // lower-casing can grow the text, so the buffers get headroom.
    std::vector<UChar> wide(text.size() + 1);
    UErrorCode status = U_ZERO_ERROR;
    int32_t wide_len = 0;
    u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &wide_len, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return std::string(text);

    std::vector<UChar> lower(static_cast<std::size_t>(wide_len) * 3 + 1);
    status = U_ZERO_ERROR;
    const int32_t lower_len =
        u_strToLower(lower.data(), static_cast<int32_t>(lower.size()), wide.data(), wide_len, "", &status);
    if (U_FAILURE(status)) return std::string(text);

    std::string out(static_cast<std::size_t>(lower_len) * 3 + 1, '\0');
    int32_t out_len = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &out_len, lower.data(), lower_len, &status);
    if (U_FAILURE(status)) return std::string(text);
    out.resize(static_cast<std::size_t>(out_len));
    return out;
}

}  // namespace kestrune_paths
