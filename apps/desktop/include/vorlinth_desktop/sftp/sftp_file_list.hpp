#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/lists/file_rows.hpp"
#include "vorlinth_sftp/remote_entry.hpp"

// One pane's file list on the SFTP screen: the kit's list model over file
// rows, with the folder it holds, the view last applied and its counts.
namespace vorlinth_desktop {

// One row of a pane: `path` is the selection key (the full path),
// `sort_name` the name in full Unicode lower case.
using SftpEntry = kestrune_ui_kit::FileEntryRow;

// A row of the worker's listing.
SftpEntry sftp_entry_from_remote(const vorlinth_sftp::RemoteEntry& entry);

// The numbering the panes' sort settings keep.
enum class SftpSortColumn : std::uint8_t { Name = 0, Modified = 1, Size = 2, Kind = 3 };

struct SftpViewSettings {
    std::string query{};  // trimmed and lower-cased
    bool show_hidden = false;
    SftpSortColumn column = SftpSortColumn::Name;
    bool ascending = true;
    friend bool operator==(const SftpViewSettings&, const SftpViewSettings&) = default;
};

struct SftpListCounts {
    std::size_t visible = 0;
    std::size_t total = 0;
    std::size_t hidden = 0;
    std::uint64_t bytes = 0;  // of visible entries that are not folders
    friend bool operator==(const SftpListCounts&, const SftpListCounts&) = default;
};

// `all` is empty unless more than one entry is selected.
struct SftpSelection {
    std::optional<SftpEntry> primary{};
    std::vector<SftpEntry> all{};
};

class SftpFileList {
public:
    SftpFileList();

    kestrune_ui_kit::FileListModel model;
    std::optional<std::string> listing_path{};
    std::optional<SftpViewSettings> view{};
    // Rises with every new set of entries and every view that changed.
    std::uint64_t generation = 0;

    // A listing of another folder (or the first) clears the selection; a
    // listing of the same folder keeps the keys that still exist.
    void set_entries(std::string path, std::vector<SftpEntry> entries);
    // Nothing happens when the view is the one applied last.
    void set_view(std::string_view query, bool show_hidden, SftpSortColumn column, bool ascending);
    // Selects exactly the visible row of `key`; a key not shown empties
    // the selection and leaves cursor and anchor.
    void select_key(std::string_view key);
    // Selection, cursor and anchor unset, the rename in progress dropped.
    void clear_selection();
    SftpSelection selection() const;
    // Computed at most once per generation.
    SftpListCounts counts() const;
    // How many times the counts were computed (not taken from the cache).
    std::size_t counts_computed() const { return counts_computed_; }

private:
    friend void reset_remote_listing(SftpFileList& list);
    mutable std::optional<std::pair<std::uint64_t, SftpListCounts>> counts_cache_{};
    mutable std::size_t counts_computed_ = 0;
};

// The transfer targets: keys of the selected entries that are not folders,
// in entry order; the primary's alone when only it is selected.
std::vector<std::string> selected_file_paths(const SftpFileList& list);
// The selected folders that the transfers leave out (only files move).
std::size_t selected_folder_count(const SftpFileList& list);

// "{0}개 표시 / {1}개 전체 · {2}", with the hidden count when some are
// hidden and not shown.
std::string sftp_counts_line(const SftpListCounts& counts, bool show_hidden);

// Empties the list: entries, visible order, selection (its storage kept),
// cursor, anchor and rename; its folder and generation stay, so the cached
// counts go too.
void reset_remote_listing(SftpFileList& list);

}  // namespace vorlinth_desktop
