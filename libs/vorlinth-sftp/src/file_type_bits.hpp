#pragma once

#include <cstdint>

namespace vorlinth_sftp {

// The file type in the permissions of SFTP attributes (the POSIX st_mode bits).
inline constexpr std::uint32_t kFileTypeBits = 0170000;
inline constexpr std::uint32_t kFolderType = 0040000;
inline constexpr std::uint32_t kRegularFileType = 0100000;
inline constexpr std::uint32_t kLinkType = 0120000;

}  // namespace vorlinth_sftp
