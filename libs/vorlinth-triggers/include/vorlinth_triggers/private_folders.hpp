#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_domain/unique_fd.hpp"

// Where a script's interpreter may look for code that no approval covers: a
// module beside the copy of the script (Node walks up from it for
// "node_modules"), a program on the child's PATH. Such a folder must be one
// that no other local user can put a file into, at any level up to the root.
// And the files whose content decides what runs (the rules with their
// approvals): files no other local user can change.
namespace vorlinth_triggers {

// A folder that no one but this user and root can add a file to, at any
// level up to the root, as it was opened.
struct PrivateFolder {
    vorlinth_domain::UniqueFd fd;  // O_PATH, for the *at calls in it
    // Its path with every link resolved: made only of folders no one else
    // can change, so it leads here for as long as they stay so.
    std::filesystem::path real;
};

// Opens `folder` by the walk that judges every folder on its way by
// descriptors (`vorlinth_domain::open_folder_guarded`), and gives it only
// when no one but this user and root could add a file at it or in any
// folder above it: none writable by its group or by everyone (the sticky
// temporary folders included) or owned by another user. Else why not: that
// folder, a link on the way that another user could have placed (which is
// not followed), or why the path is no folder. `checked_below`, when set,
// is where the judging upwards stops, that folder not judged: a test's own
// private folder under the shared temporary folder, which the program
// never sets. `make_missing` makes a missing last folder (mode 0700) in the
// folder walked to.
std::expected<PrivateFolder, std::string> open_private_folder(const std::filesystem::path& folder,
                                                              const std::filesystem::path& checked_below = {},
                                                              bool make_missing = false);

// Why `open_private_folder` would not give `folder`; none when it would.
std::optional<std::string> shared_folder_problem(const std::filesystem::path& folder,
                                                 const std::filesystem::path& checked_below = {});

// A PATH with every entry dropped that would let a bare command name mean
// something no one vouches for: empty and relative entries (the working
// folder, which is the script's), and folders `shared_folder_problem`
// names. The order of the rest stays; when none is left, the system's
// default path (root's folders) stands in, never an empty PATH.
std::string private_search_path(std::string_view path);

// Why someone other than this user and root could have changed what `file`
// holds, as the walk that opens it finds (`vorlinth_domain::
// open_regular_file_guarded`): the file is another user's, or its group or
// everyone can write to it, or a folder on its way is another user's or one
// that its group or everyone can write into, or a link on its way could
// have been placed by another user; or `file` is no regular file. None when
// only this user and root can. Unlike `shared_folder_problem`, a sticky
// folder (the shared temporary folder) on the way is no problem: in it no
// one else can rename or remove an entry that is not theirs. A file read
// for what it holds is judged as it is read (`read_file_judged` of
// vorlinth-storage), never by this second look.
std::optional<std::string> untrusted_file_problem(const std::filesystem::path& file);

}  // namespace vorlinth_triggers
