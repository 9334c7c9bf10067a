#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlinth_sftp {

// The bounds that the raising code compares against and the error texts print.
inline constexpr std::size_t MAX_TREE_ENTRIES = 100000;
inline constexpr std::size_t MAX_TREE_DEPTH = 128;
inline constexpr std::size_t MAX_SYMLINK_TARGET_BYTES = 16384;
inline constexpr std::size_t MAX_PUBLIC_KEY_LINE_BYTES = 16384;
inline constexpr std::uint64_t MAX_AUTHORIZED_KEYS_BYTES = 1048576;

}  // namespace vorlinth_sftp
