#pragma once

#include <filesystem>

namespace vorlinth_storage::detail {

// The file a data-file path stands for. A symbolic link (users point the data
// file into a synced or backed-up folder) stands for its final target, so
// that saves replace the target and keep the link; the temporary file, the
// backup and the lock then sit beside the target too. Any other path, and a
// link whose target does not exist, is taken as it is.
std::filesystem::path data_file_target(const std::filesystem::path& path);

}  // namespace vorlinth_storage::detail
