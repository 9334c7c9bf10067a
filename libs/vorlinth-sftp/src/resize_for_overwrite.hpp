#pragma once

#include <cstddef>
#include <string>

namespace vorlinth_sftp::detail {

// Gives `text` exactly `size` characters without zero-filling what it adds:
// the caller overwrites them at once. The size is fixed here, not taken from
// resize_and_overwrite's operation: libstdc++ 12 hands that operation its
// grown capacity (up to twice the old one) instead of the size asked for.
inline void resize_for_overwrite(std::string& text, std::size_t size) {
    text.resize_and_overwrite(size, [size](char*, std::size_t) { return size; });
}

}  // namespace vorlinth_sftp::detail
