#pragma once

#include <filesystem>

namespace vorlinth_storage::detail {

// Removes the temporary files that saves killed mid-write left beside the
// data file: names of our own pattern (".tmp" and six letters or digits),
// regular files, last changed a while ago, and held by no running save. Runs
// under the data file's lock, taken without waiting; when another program
// holds it, or anything fails, nothing is removed and the next call tries
// again. Nothing else in the folder is touched.
void remove_stale_temp_files(const std::filesystem::path& data_file);

}  // namespace vorlinth_storage::detail
