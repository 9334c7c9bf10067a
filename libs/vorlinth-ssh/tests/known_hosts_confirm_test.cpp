// Trusting a key writes known_hosts in one rename under the lock that other
// processes take too, so neither a failed write nor a concurrent writer can
// lose the host's recorded key.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>

#include <csignal>
#include <future>
#include <string>

#include "test_keys.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_ssh/host_key_check.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_ssh/known_hosts_lock.hpp"

namespace {

namespace vs = vorlinth_ssh;
namespace ts = test_support;

// The tests compare whole files byte for byte, so this has to match the form confirm_host_key
// writes: hosts, one space, the key, one line feed. Port 22 is used throughout this file, which is
// why the bare name "h" is enough.
std::string confirm_record(const std::string& hosts, const vs::PublicKey& key) {
    return hosts + " " + key.to_openssh() + "\n";
}

// Returns a copy of the challenge that the Confirm policy attaches to its refusal. If there is
// none, the failure is recorded and an empty challenge comes back, so the caller goes on to its
// own assertions instead of reading an empty optional.
vs::HostKeyChallenge confirm_challenge_for(const std::filesystem::path& path, const vs::PublicKey& key) {
    auto refused = vs::check_server_key({"h", 22, path, vs::HostKeyPolicy::Confirm, nullptr}, key);
    EXPECT_FALSE(refused);
    if (refused || !refused.error().challenge) return {};
    return *refused.error().challenge;
}

// Holds the advisory lock as another process would: flock on a descriptor
// of its own, which this process's threads cannot share.
struct ForeignKnownHostsLock {
    // Creates the lock file if need be and blocks until the exclusive lock is held, so once
    // construction ends a confirming thread has to wait.
    explicit ForeignKnownHostsLock(const std::filesystem::path& known_hosts)
        : fd(::open(vs::known_hosts_lock_path(known_hosts).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_EQ(::flock(fd.get(), LOCK_EX), 0);
    }
    // The lock lasts as long as this descriptor stays open, so the end of the object's scope is
    // what lets the waiting side go on.
    vorlinth_domain::UniqueFd fd;
};

// Files may grow to `bytes` only, while it lives; a longer write fails
// with EFBIG instead of raising SIGXFSZ.
struct FileSizeLimit {
    // Limit and signal disposition belong to the whole process, so other writes made during this
    // object's life are bound by them too.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Ignored before the limit is lowered, because the default action of SIGXFSZ ends the
        // process.
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Starting from the saved values keeps the hard limit as it was, and that is what allows
        // the destructor to raise the soft limit again without privileges.
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in reverse order: the limit is lifted before the old handler returns, so no write can
    // meet the small limit with the default action in place.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
    }
    rlimit saved{};
    void (*old_handler)(int) = nullptr;
};

}  // namespace

TEST(ConfirmHostKeyWrite, KeepsCommentsBlankLinesAndAnUnterminatedLastLine) {
    const auto old_key = vs::testing::fake_key("ssh-ed25519", 'o');
    const auto fresh = vs::testing::fake_key("ssh-ed25519", 'f');
    const auto other = vs::testing::fake_key("ssh-rsa", 'x');
    struct Case {
        const char* name;
        std::string before;
        // True when the file already holds a key for "h", so the challenge must name something to
        // replace.
        bool changed;
        std::string after;
    };
    const std::string h_old = confirm_record("h", old_key);
    const std::string h_new = confirm_record("h", fresh);
    const std::string g = confirm_record("g", other);
    // In the third case both old records of "h" go while the blank line between them stays, and "#
    // end" gains a line feed before the new record. In the fourth the removed record was the
    // unterminated line, so no extra line feed appears.
    const Case cases[] = {
        {"unknown key, unterminated last line", "# top\n\n" + g + "# tail", false,
         "# top\n\n" + g + "# tail\n" + h_new},
        {"unknown key, empty file", "", false, h_new},
        {"changed key between other lines", "# c\n" + h_old + "\n" + g + h_old + "# end", true,
         "# c\n\n" + g + "# end\n" + h_new},
        {"changed key on the unterminated last line", g + "\n" + h_old.substr(0, h_old.size() - 1), true,
         g + "\n" + h_new},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ts::TempDir dir;
        const auto path = dir / "known_hosts";
        ts::write_file(path, c.before);
        auto challenge = confirm_challenge_for(path, fresh);
        EXPECT_EQ(challenge.replaces.empty(), !c.changed);
        ASSERT_TRUE(vs::confirm_host_key(challenge));
        EXPECT_EQ(ts::read_file(path), c.after);
    }
}

TEST(ConfirmHostKeyWrite, AFailedWriteLeavesTheOldFileWhole) {
    ts::TempDir dir;
    const auto path = dir / "known_hosts";
    const auto old_key = vs::testing::fake_key("ssh-ed25519", 'o');
    const std::string before = "# mine\n" + confirm_record("h", old_key) + confirm_record("g", old_key);
    ts::write_file(path, before);
    auto challenge = confirm_challenge_for(path, vs::testing::fake_key("ssh-ed25519", 'f'));
    // "g" has the same key on record, yet one fingerprint is listed: entries are picked by host
    // name, not by key.
    ASSERT_EQ(challenge.replaces.size(), 1u);
    std::expected<void, vs::SshError> confirmed;
    {
        // The rewritten file would hold the comment, the record of "g" and the new record, far
        // more than 16 bytes, so the write fails partway.
        FileSizeLimit limit(16);
        confirmed = vs::confirm_host_key(challenge);
    }
    ASSERT_FALSE(confirmed);
    EXPECT_EQ(confirmed.error().kind, vs::SshErrorKind::HostKeyRejected);
    EXPECT_EQ(ts::read_file(path), before);
    // No temporary file is left beside it (the lock file stays by design).
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    // These are known_hosts itself and its lock file.
    EXPECT_EQ(entries, 2u);
}

TEST(ConfirmHostKeyWrite, WaitsForAnotherProcessAndSeesWhatItWrote) {
    const auto fresh = vs::testing::fake_key("ssh-ed25519", 'f');
    struct Case {
        const char* name;
        std::string written_meanwhile;
        bool confirmed;
    };
    const Case cases[] = {
        {"another key recorded meanwhile", confirm_record("h", vs::testing::fake_key("ssh-rsa", 'q')), false},
        {"the same key recorded meanwhile", confirm_record("h", fresh), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ts::TempDir dir;
        const auto path = dir / "known_hosts";
        // No file exists yet, so the challenge lists nothing to replace.
        auto challenge = confirm_challenge_for(path, fresh);
        // Declared outside the block on purpose. The destructor of a std::async future waits for
        // its thread; inside the block it would run before the lock is released, and an early exit
        // would hang.
        std::future<std::expected<void, vs::SshError>> confirming;
        {
            ForeignKnownHostsLock other(path);
            confirming = std::async(std::launch::async, [&] { return vs::confirm_host_key(challenge); });
            // While the other process holds the lock, its write lands first
            // whatever the confirming thread has reached.
            ts::write_file(path, c.written_meanwhile);
        }
        auto confirmed = confirming.get();
        EXPECT_EQ(confirmed.has_value(), c.confirmed);
        if (!confirmed) {
            EXPECT_EQ(confirmed.error().text, "known_hosts changed while the key was being confirmed");
        }
        EXPECT_EQ(ts::read_file(path), c.written_meanwhile);
    }
}

TEST(ConfirmHostKeyWrite, AKnownHostsLinkKeepsPointingAtTheFileItNames) {
    ts::TempDir dir;
    const auto real = dir / "dotfiles-known_hosts";
    const auto link = dir / "known_hosts";
    const auto old_key = vs::testing::fake_key("ssh-ed25519", 'o');
    const auto fresh = vs::testing::fake_key("ssh-ed25519", 'f');
    ts::write_file(real, "# kept\n" + confirm_record("h", old_key));
    // A relative target is resolved from the link's own folder. Renaming a new file over the link
    // itself would turn it into a regular file and leave the real one stale.
    std::filesystem::create_symlink(real.filename(), link);
    ASSERT_TRUE(vs::confirm_host_key(confirm_challenge_for(link, fresh)));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ts::read_file(real), "# kept\n" + confirm_record("h", fresh));
}
