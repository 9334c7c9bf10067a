#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_process_helpers.hpp"
#include "vault_fixtures.hpp"
#include "vorlinth_storage/vault_lock.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_storage {
namespace {

using storage_tests::data_with_hosts;
using test_support::TempDir;

// A forked writer, killed when the test ends however it ends.
struct Writer {
    pid_t pid = -1;
    ~Writer() {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

// Another program saves back to back, taking the lock again right after each
// release, the way a script creating many hosts does. A waiter here must get
// the lock at one of those releases rather than time out: with polling, the
// writer was back before the waiter's next try nearly every time.
TEST(VaultLockFairness, AWaiterGetsTheLockFromAWriterThatComesStraightBack) {
    TempDir dir;
    const auto path = dir / "vault.json";
    const auto data = data_with_hosts(3000);
    ASSERT_TRUE(save_vault(VaultHandle(path), data).has_value());

    const auto started = storage_tests::open_pipe();
    ASSERT_TRUE(started.read_end.valid());
    Writer writer;
    writer.pid = ::fork();
    if (writer.pid == 0) {
        const VaultHandle handle(path);
        for (int save = 0; save < 20000; ++save) {
            auto guard = acquire_vault_lock(handle);
            if (!guard) ::_exit(2);
            if (save == 0) (void)!::write(started.write_end.get(), "s", 1);
            if (!save_vault(handle, data)) ::_exit(3);
        }
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(started.read_end.get(), &byte, 1), 1);

    for (int take = 0; take < 3; ++take) {
        auto guard = lock_vault_file(path, kVaultLockTimeout);
        ASSERT_TRUE(guard.has_value()) << "take " << take << ": " << guard.error().message();
    }
}

}  // namespace
}  // namespace vorlinth_storage
