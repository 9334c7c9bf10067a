#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_desktop/app/app_state.hpp"

// What the reads of the cached lists and the search's narrowings share.
namespace vorlinth_desktop {

class DesktopApp;

// The data file's time, identity and size; empty when it cannot be read.
FileStamp read_file_stamp(const std::filesystem::path& file);

// The search as the store's searches take it: none for a blank one.
std::optional<std::string_view> search_filter(const std::string& search);

// What follows a read of the lists (`complete`: of every list): the
// sessions' transcripts dropped while recording is off, and a selected host
// the list no longer holds unselected.
void after_lists_read(DesktopApp& app, bool complete);

}  // namespace vorlinth_desktop
