#pragma once

#include <filesystem>

namespace vorlinth_storage::detail {

// Removes the temporary files that saves killed mid-write left beside the
// data file, however young: names of our own pattern (".tmp" and six letters
// or digits), regular files held by no running save (each save holds its
// own locked until its name is gone), and, where a file has a second name
// (a link a save makes for a moment, which it does not lock), only a second
// name of the data file or its backup, or one last changed a while ago.
// Runs under the data file's lock, taken without waiting; when another
// program holds it, or anything fails, nothing is removed and the next call
// tries again. Nothing else in the folder is touched.
void remove_stale_temp_files(const std::filesystem::path& data_file);

}  // namespace vorlinth_storage::detail
