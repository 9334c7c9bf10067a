// The walk that opens a file by descriptors, judging every folder on the way
// and each link before it is followed.
#include "vorlinth_domain/guarded_open.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

#include "vorlinth_domain/private_group.hpp"
#include "whole_read.hpp"

namespace vorlinth_domain {
namespace {

// As many links as the kernel follows in one path before ELOOP.
constexpr int kGuardedLinkLimit = 40;

enum class WalkTarget : std::uint8_t { File, Folder };

bool ours(const struct stat& info) {
    return info.st_uid == ::geteuid() || info.st_uid == 0;
}

// Whether only this user or root could have put the entry `entry` (a link)
// into the folder `folder`: it is theirs, in a folder of theirs that no one
// else can write into (its owner's private group aside), or a sticky one,
// where no one else can replace an entry that is not theirs.
bool placed_by_us(const struct stat& folder, const struct stat& entry, AccountBook& accounts) {
    if (!ours(entry) || !ours(folder)) return false;
    return (folder.st_mode & S_ISVTX) != 0 || !accounts.others_may_write(folder);
}

// The names of a path in order, without the root and without empty names.
std::deque<std::string> path_names(const std::filesystem::path& path) {
    std::deque<std::string> names;
    for (const auto& part : path.relative_path()) {
        std::string name = part.string();
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

// Whether `folder` is `top` or a folder above it (names compared whole).
bool at_or_above(const std::filesystem::path& folder, const std::filesystem::path& top) {
    auto a = folder.begin();
    auto b = top.begin();
    for (; a != folder.end(); ++a, ++b) {
        if (a->empty()) continue;
        if (b == top.end() || *a != *b) return false;
    }
    return true;
}

struct WalkedFolder {
    UniqueFd fd;
    struct stat status {};
    std::filesystem::path real;
    bool judged = true;
};

class GuardedWalk {
public:
    explicit GuardedWalk(const WalkRules& rules) : rules_(rules) {
        if (!rules.unjudged_from.empty()) {
            std::error_code ignored;
            unjudged_from_ = std::filesystem::weakly_canonical(rules.unjudged_from, ignored);
        }
    }

    std::expected<GuardedOpen, FileReadError> run(const std::filesystem::path& path, WalkTarget target) {
        if (path.empty()) return std::unexpected(FileReadError::os(ENOENT));
        std::filesystem::path absolute = path;
        if (path.is_relative()) {
            char here[PATH_MAX];
            if (::getcwd(here, sizeof here) == nullptr) return std::unexpected(FileReadError::os(errno));
            absolute = std::filesystem::path(here) / path;
        }
        if (auto root = enter_root(); !root) return std::unexpected(std::move(root.error()));
        std::deque<std::string> names = path_names(absolute);
        int links = 0;
        while (!names.empty()) {
            std::string name = std::move(names.front());
            names.pop_front();
            if (name == ".") continue;
            if (name == "..") {
                if (chain_.size() > 1) chain_.pop_back();
                continue;
            }
            const bool last = names.empty();
            const WalkedFolder& at = chain_.back();
            // Looked at without following and without opening what it is:
            // a device is not acted on, a link is read, not entered.
            UniqueFd entry(::openat(at.fd.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (!entry && errno == ENOENT && last && target == WalkTarget::Folder && rules_.make_last_folder) {
                if (::mkdirat(at.fd.get(), name.c_str(), 0700) != 0 && errno != EEXIST)
                    return std::unexpected(FileReadError::os(errno));
                entry.reset(::openat(at.fd.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            }
            if (!entry) return std::unexpected(FileReadError::os(errno));
            struct stat info {};
            if (::fstat(entry.get(), &info) != 0) return std::unexpected(FileReadError::os(errno));
            const std::filesystem::path real = at.real / name;
            if (S_ISLNK(info.st_mode)) {
                if (++links > kGuardedLinkLimit) return std::unexpected(FileReadError::os(ELOOP));
                if (at.judged && !placed_by_us(at.status, info, accounts_))
                    return std::unexpected(FileReadError::ForeignLink{real.string()});
                auto target_path = link_target(entry.get());
                if (!target_path) return std::unexpected(std::move(target_path.error()));
                std::deque<std::string> inner = path_names(*target_path);
                names.insert(names.begin(), inner.begin(), inner.end());
                if (target_path->is_absolute()) chain_.resize(1);
                continue;
            }
            if (S_ISDIR(info.st_mode) && (!last || target == WalkTarget::Folder)) {
                enter(std::move(entry), info, real);
                continue;
            }
            if (!last) return std::unexpected(FileReadError::os(ENOTDIR));
            if (target == WalkTarget::Folder) return std::unexpected(FileReadError::os(ENOTDIR));
            return open_file(name, info, real);
        }
        if (target == WalkTarget::File) return std::unexpected(FileReadError::NotRegularFile{FileKind::Folder});
        WalkedFolder& end = chain_.back();
        return GuardedOpen{.fd = std::move(end.fd), .status = end.status, .real = end.real, .trust = std::move(trust_)};
    }

private:
    // The one nearest to the end of the walk is kept: the file itself, else
    // the folder closest to it, which is where the person will look first.
    void note(TrustProblemKind kind, const std::filesystem::path& path) {
        trust_.problem = TrustProblem{.kind = kind, .path = path};
    }

    bool judged(const std::filesystem::path& real) const {
        return unjudged_from_.empty() || !at_or_above(real, unjudged_from_);
    }

    void judge_folder(const WalkedFolder& folder) {
        if (!folder.judged) return;
        if (!ours(folder.status)) return note(TrustProblemKind::AnotherUsers, folder.real);
        const bool guards = rules_.sticky == StickyFolders::Guard && (folder.status.st_mode & S_ISVTX) != 0;
        if (!guards && accounts_.others_may_write(folder.status)) note(TrustProblemKind::OthersCanWrite, folder.real);
    }

    std::expected<void, FileReadError> enter_root() {
        UniqueFd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!root) return std::unexpected(FileReadError::os(errno));
        struct stat info {};
        if (::fstat(root.get(), &info) != 0) return std::unexpected(FileReadError::os(errno));
        enter(std::move(root), info, "/");
        return {};
    }

    void enter(UniqueFd fd, const struct stat& info, std::filesystem::path real) {
        const bool judge = judged(real);
        chain_.push_back(WalkedFolder{.fd = std::move(fd), .status = info, .real = std::move(real), .judged = judge});
        judge_folder(chain_.back());
    }

    static std::expected<std::filesystem::path, FileReadError> link_target(int link) {
        std::string target(PATH_MAX, '\0');
        const ssize_t got = ::readlinkat(link, "", target.data(), target.size());
        if (got < 0) return std::unexpected(FileReadError::os(errno));
        if (got == 0) return std::unexpected(FileReadError::os(ENOENT));
        if (static_cast<std::size_t>(got) >= target.size()) return std::unexpected(FileReadError::os(ENAMETOOLONG));
        target.resize(static_cast<std::size_t>(got));
        return std::filesystem::path(target);
    }

    std::expected<GuardedOpen, FileReadError> open_file(const std::string& name, const struct stat& looked,
                                                        const std::filesystem::path& real) {
        if (!S_ISREG(looked.st_mode))
            return std::unexpected(FileReadError::NotRegularFile{file_kind_of(looked.st_mode)});
        const WalkedFolder& at = chain_.back();
        // Something else may stand there by now: it must not wait (a named
        // pipe) nor become the controlling terminal, nor be a link; what is
        // open is looked at again, and that is what is judged.
        UniqueFd fd(::openat(at.fd.get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
        if (!fd) {
            if (errno == ELOOP) return std::unexpected(FileReadError::NotRegularFile{FileKind::SymbolicLink});
            return std::unexpected(FileReadError::os(errno));
        }
        struct stat status {};
        if (::fstat(fd.get(), &status) != 0) return std::unexpected(FileReadError::os(errno));
        if (!S_ISREG(status.st_mode))
            return std::unexpected(FileReadError::NotRegularFile{file_kind_of(status.st_mode)});
        if (at.judged) {
            if (!ours(status))
                note(TrustProblemKind::AnotherUsers, real);
            else if (accounts_.others_may_write(status))
                note(TrustProblemKind::OthersCanWrite, real);
        }
        return GuardedOpen{.fd = std::move(fd), .status = status, .real = real, .trust = std::move(trust_)};
    }

    const WalkRules& rules_;
    std::filesystem::path unjudged_from_;
    std::vector<WalkedFolder> chain_;
    FileTrust trust_;
    AccountBook accounts_;
};

}  // namespace

std::string TrustProblem::message() const {
    switch (kind) {
        case TrustProblemKind::AnotherUsers:
            return path.string() + " belongs to another user";
        case TrustProblemKind::OthersCanWrite:
            return path.string() + " can be written by other users";
    }
    return path.string() + " could be changed by another user";
}

std::expected<GuardedOpen, FileReadError> open_regular_file_guarded(const std::filesystem::path& path,
                                                                    const WalkRules& rules) {
    return GuardedWalk(rules).run(path, WalkTarget::File);
}

std::expected<GuardedOpen, FileReadError> open_folder_guarded(const std::filesystem::path& path,
                                                              const WalkRules& rules) {
    return GuardedWalk(rules).run(path, WalkTarget::Folder);
}

std::expected<JudgedBytes, FileReadError> read_regular_file_judged(const std::filesystem::path& path,
                                                                   std::uint64_t limit) {
    auto opened = open_regular_file_guarded(path);
    if (!opened) return std::unexpected(std::move(opened.error()));
    auto bytes = read_open_regular_file(opened->fd.get(), opened->status, limit);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return JudgedBytes{.bytes = std::move(*bytes), .trust = std::move(opened->trust), .status = opened->status};
}

}  // namespace vorlinth_domain
