#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/unique_fd.hpp"

// Opening a file (or a folder) whose content decides what the program does
// as this user: the rules that run scripts, the keys that make a host
// trusted, the data file that says where stored passwords go. Who could have
// written it is judged on what was opened, never on a second look at the
// path, which another user who can change a folder or a link on the way
// could make lead elsewhere in between.
namespace vorlinth_domain {

// What let someone other than this user and root change an entry the walk
// opened or passed.
enum class TrustProblemKind : std::uint8_t {
    // It is another user's.
    AnotherUsers,
    // Its group (not the owner's private group) or everyone may write to it.
    OthersCanWrite,
};

// Which entry, and why: the programs' texts say it in the person's
// language, `message()` in English.
struct TrustProblem {
    TrustProblemKind kind = TrustProblemKind::AnotherUsers;
    // With every link on the way resolved.
    std::filesystem::path path;

    // "<path> belongs to another user", "<path> can be written by other
    // users".
    std::string message() const;
    friend bool operator==(const TrustProblem&, const TrustProblem&) = default;
};

// Whether anyone but this user and root could have changed what was opened
// or where its path led.
struct FileTrust {
    // What someone else could have changed, the nearest to the end of the
    // walk: the file, else the folder closest to it. None when no one else
    // could.
    std::optional<TrustProblem> problem;

    bool trusted() const { return !problem.has_value(); }
    friend bool operator==(const FileTrust&, const FileTrust&) = default;
};

// What a folder that others may add entries to, but whose entries of ours
// no one else may rename or remove (the sticky bit, as /tmp has), means.
enum class StickyFolders : std::uint8_t {
    // An entry of ours in it stays ours: enough for a file read from it.
    Guard,
    // Anyone may still add an entry: a problem for a folder that must hold
    // nothing of another user's (where an interpreter looks for modules).
    Share,
};

struct WalkRules {
    StickyFolders sticky = StickyFolders::Guard;
    // Folders at or above this one are walked but not judged (nor the links
    // in them): a test's own private folder under the shared temporary
    // folder. The program never sets it.
    std::filesystem::path unjudged_from;
    // A missing last folder is made (mode 0700) in the folder walked to.
    bool make_last_folder = false;
};

// What a guarded walk opened.
struct GuardedOpen {
    // A file: open for reading (without waiting). A folder: an O_PATH
    // descriptor, for the *at calls that work inside it.
    UniqueFd fd;
    struct stat status {};
    // Where the walk ended, every link it followed resolved: no one but
    // this user and root can change what it leads to when `trust` holds.
    std::filesystem::path real;
    FileTrust trust;
};

// Walks `path` one name at a time by descriptors from the root (a relative
// path from the working folder), judging every folder it passes and the
// file it opens: owned by this user or root, and not writable by everyone
// (a sticky folder as `rules` says) nor by its group, unless that group is
// its owner's private group (`others_may_write`). A link is followed only
// where no one else could have put it (it is this user's or root's, in a
// folder of theirs that no one else can write into, or a sticky one);
// another is refused (`FileReadError::ForeignLink`) rather than followed
// into a place someone else chose. Only a regular file is opened, as
// `open_regular_file` opens one: looked at first, opened without waiting,
// looked at again through the open descriptor.
std::expected<GuardedOpen, FileReadError> open_regular_file_guarded(const std::filesystem::path& path,
                                                                    const WalkRules& rules = {});
// The same walk to a folder.
std::expected<GuardedOpen, FileReadError> open_folder_guarded(const std::filesystem::path& path,
                                                              const WalkRules& rules = {});

// A whole file read as `read_regular_file` reads it (at most `limit`
// bytes), through the guarded walk, with who could have changed what was
// read.
struct JudgedBytes {
    std::string bytes;
    FileTrust trust;
    struct stat status {};
};
std::expected<JudgedBytes, FileReadError> read_regular_file_judged(const std::filesystem::path& path,
                                                                   std::uint64_t limit);

}  // namespace vorlinth_domain
