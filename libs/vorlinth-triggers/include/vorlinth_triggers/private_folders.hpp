#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where a script's interpreter may look for code that no approval covers: a
// module beside the copy of the script (Node walks up from it for
// "node_modules"), a program on the child's PATH. Such a folder must be one
// that no other local user can put a file into, at any level up to the root.
// And the files whose content decides what runs (the rules with their
// approvals): files no other local user can change.
namespace vorlinth_triggers {

// Why someone other than this user and root could add a file at `folder` or
// in any folder above it (a folder writable by its group or by everyone,
// the sticky temporary folders included, or owned by another user), or why
// `folder` is no folder at all; none when no one else can. Links are
// followed first, so the folders named are the real ones. `checked_below`,
// when set, is where the look upwards stops, that folder not looked at: a
// test's own private folder under the shared temporary folder, which the
// program never sets.
std::optional<std::string> shared_folder_problem(const std::filesystem::path& folder,
                                                 const std::filesystem::path& checked_below = {});

// A PATH with every entry dropped that would let a bare command name mean
// something no one vouches for: empty and relative entries (the working
// folder, which is the script's), and folders `shared_folder_problem`
// names. The order of the rest stays; when none is left, the system's
// default path (root's folders) stands in, never an empty PATH.
std::string private_search_path(std::string_view path);

// Why someone other than this user and root could have changed what `file`
// holds: the file (links followed) is another user's, or its group or
// everyone can write to it, or a folder above it is another user's or one
// that its group or everyone can write into; or `file` is no regular file.
// None when only this user and root can. Unlike `shared_folder_problem`, a
// sticky folder (the shared temporary folder) above is no problem: in it no
// one else can rename or remove an entry that is not theirs.
std::optional<std::string> untrusted_file_problem(const std::filesystem::path& file);

}  // namespace vorlinth_triggers
