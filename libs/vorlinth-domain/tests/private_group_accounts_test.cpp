// The private-group rule against the system's own account database: an
// owner with a group of its own, then a second account whose primary group
// is the owner's, made for the test and removed with it (as root only).
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/guarded_open.hpp"
#include "vorlinth_domain/private_group.hpp"

namespace vorlinth_domain {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// useradd and userdel wait for no one: another program changing the account
// files at that moment makes them fail ("cannot lock /etc/passwd"), and
// they are tried again until this has passed.
constexpr auto kAccountFilesBusyFor = 60s;
// userdel's and useradd's exit status for those files locked by another.
constexpr int kAccountFilesLocked = 10;

// A program of the account tools, where it is installed.
std::optional<fs::path> account_tool(const char* name) {
    return test_support::find_program(name);
}

// Runs an account tool; none on success, else what it said.
std::optional<std::string> run_account_tool(const fs::path& tool, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), tool.string());
    const auto give_up_at = std::chrono::steady_clock::now() + kAccountFilesBusyFor;
    for (;;) {
        const auto ran = test_support::run_process(arguments);
        if (ran.ok()) return std::nullopt;
        if (ran.exit_code != kAccountFilesLocked || std::chrono::steady_clock::now() > give_up_at)
            return arguments.front() + " failed (" + std::to_string(ran.exit_code) + "): " + ran.err;
        std::this_thread::sleep_for(100ms);
    }
}

// An account made by useradd, removed when this goes (its group with it,
// when useradd made one).
class ScratchAccount {
public:
    ScratchAccount(std::string name, std::vector<std::string> options) : name_(std::move(name)) {
        options.push_back(name_);
        refused_ = run_account_tool(*account_tool("useradd"), std::move(options));
        if (refused_) return;
        made_ = true;
        const struct passwd* entry = ::getpwnam(name_.c_str());
        if (entry == nullptr) {
            refused_ = "useradd made " + name_ + ", which the account database does not know";
            return;
        }
        uid_ = entry->pw_uid;
        gid_ = entry->pw_gid;
    }
    ~ScratchAccount() { remove(); }
    ScratchAccount(const ScratchAccount&) = delete;
    ScratchAccount& operator=(const ScratchAccount&) = delete;

    void remove() {
        if (!std::exchange(made_, false)) return;
        if (const auto refused = run_account_tool(*account_tool("userdel"), {name_}))
            ADD_FAILURE() << "the account " << name_ << " stays: " << *refused;
    }

    // Why it was not made; none once it is there.
    const std::optional<std::string>& refused() const { return refused_; }
    const std::string& name() const { return name_; }
    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }

private:
    std::string name_;
    bool made_ = false;
    std::optional<std::string> refused_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

// A name no other account has: the account tools allow 32 bytes.
std::string scratch_name(const char* role) {
    return "vlpg" + std::to_string(::getpid()) + role;
}

// What the guarded walk says of `path` when the account `as` walks it, in a
// child process: "trusted", the problem's English text, or why it failed.
std::string walked_as(const ScratchAccount& as, const fs::path& path) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_ends[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(as.gid()) != 0 || ::setuid(as.uid()) != 0) ::_exit(90);
        auto opened = open_regular_file_guarded(path);
        const std::string said = !opened                 ? "failed: " + opened.error().message()
                                 : opened->trust.problem ? opened->trust.problem->message()
                                                         : std::string("trusted");
        const bool written = ::write(pipe_ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(written ? 0 : 91);
    }
    ::close(pipe_ends[1]);
    std::string said;
    char chunk[512];
    for (;;) {
        const ssize_t got = ::read(pipe_ends[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        said.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended with status " + std::to_string(status);
    return said;
}

void give(const fs::path& path, const ScratchAccount& to, mode_t mode) {
    ASSERT_EQ(::chown(path.c_str(), to.uid(), to.gid()), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// What umask 002 makes where every account has a group of its own: the
// owner's 0664 file in its 0775 folder, and a 0644 file in another 0775
// folder. They are the owner's alone until another account has the owner's
// group as its primary group, and again once that account is gone.
TEST(PrivateGroupAccounts, AnotherAccountWhosePrimaryGroupIsTheOwnersCanWriteTheOwnersFiles) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make the accounts this test needs";
    if (!account_tool("useradd") || !account_tool("userdel")) GTEST_SKIP() << "useradd and userdel are not installed";
    test_support::TempDir dir("vorlinth-private-group");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ScratchAccount owner(scratch_name("o"), {"-M", "-U", "-s", "/usr/sbin/nologin"});
    // A machine whose account files root cannot change (read-only, or kept
    // by a directory service) makes no account: nothing to test there.
    if (owner.refused()) GTEST_SKIP() << "no account can be made here: " << *owner.refused();
    const struct group* owners_group = ::getgrgid(owner.gid());
    ASSERT_NE(owners_group, nullptr);
    ASSERT_EQ(owners_group->gr_name, owner.name()) << "useradd -U gives the owner a group of its name";

    const fs::path data = dir / "data";
    const fs::path rules = data / "rules.json";
    const fs::path other = dir / "other";
    const fs::path kept = other / "kept.json";
    fs::create_directories(data);
    fs::create_directories(other);
    test_support::write_file(rules, "{}");
    test_support::write_file(kept, "{}");
    give(data, owner, 0775);
    give(rules, owner, 0664);
    give(other, owner, 0775);
    give(kept, owner, 0644);
    const auto others_write = [](const fs::path& path) {
        return TrustProblem{.kind = TrustProblemKind::OthersCanWrite, .path = fs::canonical(path)}.message();
    };

    EXPECT_EQ(walked_as(owner, rules), "trusted") << "the owner's group of one";
    EXPECT_EQ(walked_as(owner, kept), "trusted") << "the owner's group of one";
    {
        ScratchAccount mate(scratch_name("m"), {"-M", "-g", owner.name(), "-s", "/usr/sbin/nologin"});
        ASSERT_FALSE(mate.refused()) << "the second account: " << *mate.refused();
        ASSERT_EQ(mate.gid(), owner.gid());
        owners_group = ::getgrgid(owner.gid());
        ASSERT_NE(owners_group, nullptr);
        ASSERT_EQ(owners_group->gr_mem[0], nullptr) << "a primary member is never listed";
        EXPECT_EQ(walked_as(owner, rules), others_write(rules)) << "the file its group may write";
        EXPECT_EQ(walked_as(owner, kept), others_write(other)) << "the folder its group may write into";
        mate.remove();
    }
    EXPECT_EQ(walked_as(owner, rules), "trusted") << "the second account gone, each walk reads the accounts anew";
}

// The walk over the system's accounts finds every account whose primary
// group it is asked for: root's own group holds root.
TEST(PrivateGroupAccounts, TheAccountWalkFindsThePrimaryMembersOfAGroup) {
    const auto accounts = accounts_with_primary_group(0);
    ASSERT_TRUE(accounts) << "the account database could not be read";
    const struct passwd* root_entry = ::getpwuid(0);
    ASSERT_NE(root_entry, nullptr);
    const bool root_found = std::ranges::any_of(*accounts, [](const AccountFacts::Account& a) { return a.uid == 0; });
    EXPECT_EQ(root_found, root_entry->pw_gid == 0);
    for (const auto& account : *accounts)
        EXPECT_EQ(account.primary_gid, 0u) << account.name;
}

}  // namespace
}  // namespace vorlinth_domain
