#pragma once

#include <cstddef>

// The limits of a terminal workspace store and of start-up actions. The
// workspace error messages are formatted from these constants, and the checks
// that raise those errors test the same values.
namespace vorlinth_domain::limits {

inline constexpr std::size_t kWorkspaceMaxTabs = 64;
inline constexpr std::size_t kWorkspaceMaxPanes = 16;
inline constexpr std::size_t kWorkspaceMaxLayoutDepth = 16;
inline constexpr std::size_t kWorkspaceMaxTransfers = 256;
inline constexpr std::size_t kWorkspaceMaxTemplates = 32;
inline constexpr std::size_t kCommandHistoryMaxEntries = 500;
inline constexpr std::size_t kStartupDirectoryMaxBytes = 4096;
inline constexpr std::size_t kStartupCommandMaxBytes = 16384;

}  // namespace vorlinth_domain::limits
