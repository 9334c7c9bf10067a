// The serial console's start, the SFTP browser's connection and the data
// sync's target.
#include <gtest/gtest.h>

#include "local_worker_harness.hpp"
#include "ssh_worker_fixture.hpp"
#include "vorlinth_sessions/serial_console.hpp"
#include "vorlinth_sessions/sftp_browser_link.hpp"
#include "vorlinth_sessions/sync_target.hpp"

namespace vorlinth_sessions {
namespace {

constexpr std::string_view kBaudMessage = "시리얼 통신 속도(baud)가 올바르지 않습니다";
// "Choose a valid serial port." It also answers a baud that reads as a number but is refused as a
// setting, such as 20000000 below.
constexpr std::string_view kPortMessage = "올바른 시리얼 포트를 고르세요";

// Each test declares this first, so it is destroyed last, after the consoles and browsers that use
// its runtimes. The destructor shuts the native runtime down before it stops the SSH runtime, and
// the members go away after both.
struct TargetsRuntime {
    TargetsRuntime() { runtime.emplace(*build_native_runtime(2)); }
    ~TargetsRuntime() {
        runtime->shutdown(std::chrono::seconds(5));
        ssh_runtime->stop();
    }
    std::optional<NativeRuntime> runtime;
    std::shared_ptr<vorlinth_ssh::Runtime> ssh_runtime = std::make_shared<vorlinth_ssh::Runtime>();
    std::shared_ptr<testing::WorkerGui> gui = std::make_shared<testing::WorkerGui>();
};

struct SerialStartCase {
    std::string_view port;
    std::string_view baud;
    std::string_view message;
};

TEST(SerialConsoleStart, BadBaudTextOrSettingsChangeNothing) {
    TargetsRuntime rig;
    // 4294967296 is 2^32, one past the largest 32-bit unsigned value, so it fails as baud text.
    // 20000000 fits in 32 bits and gets past that step, so its refusal carries the port message.
    const SerialStartCase cases[] = {
        {"/dev/ttyS0", "+", kBaudMessage},          {"/dev/ttyS0", "-9600", kBaudMessage},
        {"/dev/ttyS0", "0", kBaudMessage},          {"/dev/ttyS0", "96a0", kBaudMessage},
        {"/dev/ttyS0", "4294967296", kBaudMessage}, {"/dev/ttyS0", "20000000", kPortMessage},
        {"   ", "9600", kPortMessage},              {"/dev/tty\x01", "9600", kPortMessage},
    };
    for (const auto& c : cases) {
        // A fresh console for each case, so that open and events show what this one call did.
        SerialConsole console;
        auto started = spawn_serial_terminal(console, c.port, c.baud, 100, rig.gui, &*rig.runtime);
        ASSERT_FALSE(started) << c.baud;
        EXPECT_EQ(started.error(), c.message) << c.port << " " << c.baud;
        EXPECT_FALSE(console.open);
        EXPECT_FALSE(console.events.has_value());
    }
}

TEST(SerialConsoleStart, ANewConnectionReplacesTheOldOne) {
    TargetsRuntime rig;
    SerialConsole console;
    // Spaces around the number and a leading plus are accepted, though "+" alone is not. The call
    // succeeds even with a missing port, because the port is opened later by the worker, which
    // reports the failure as an event.
    ASSERT_TRUE(spawn_serial_terminal(console, "/dev/vorlinth-no-such-port", " +9600 ", 100, rig.gui, &*rig.runtime));
    EXPECT_TRUE(console.open);
    ASSERT_TRUE(console.screen.has_value());
    EXPECT_EQ(console.screen->rows(), 36);
    EXPECT_EQ(console.screen->cols(), 120);
    // A copy of the first token, since the second start puts a new one into console.cancel.
    // Through the copy the test can see that the old worker was told to stop.
    const auto first = *console.cancel;
    ASSERT_TRUE(spawn_serial_terminal(console, "/dev/vorlinth-no-such-port", "9600", 100, rig.gui, &*rig.runtime));
    EXPECT_TRUE(first.is_cancelled());
    EXPECT_FALSE(console.cancel->is_cancelled());

    // The missing port fails the new worker's open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool failed = false;
    while (!failed && std::chrono::steady_clock::now() < deadline) {
        std::uint64_t seen = 0;
        {
            // The count is read before the queue is drained. An event that arrives after the drain
            // then changes the count and ends the wait below at once; read after the drain, the
            // count could already include that request and the loop would sleep until the
            // deadline.
            std::lock_guard lock(rig.gui->mutex);
            seen = rig.gui->requests;
        }
        // The whole queue is drained, and |= keeps a Failed that is followed by other events.
        while (auto event = console.events->try_receive())
            failed |= std::holds_alternative<serial_events::Failed>(*event);
        if (failed) break;
        std::unique_lock lock(rig.gui->mutex);
        // The predicate guards against spurious wakeups, and the fixed deadline keeps the total
        // wait at 30 seconds however many repaints come.
        rig.gui->repainted.wait_until(lock, deadline, [&] { return rig.gui->requests != seen; });
    }
    EXPECT_TRUE(failed);
}

TEST(SftpBrowserConnection, RestartsReportAnInterruptedChangeAndStartAGeneration) {
    TargetsRuntime rig;
    testing::WorkerVault vault;
    // Nothing has to answer on port 1: the checks look at the state right after each call, not at
    // the outcome of the connection.
    const auto host_id = vault.add_host("files", "127.0.0.1", 1, "ops", {}).id;
    SessionRuntimeContext context{.runtime = &*rig.runtime,
                                  .vault = vault.save(),
                                  .secrets = std::make_shared<testing::WorkerSecretStore>(),
                                  .known_hosts = vault.dir / "known_hosts",
                                  .ssh_runtime = rig.ssh_runtime,
                                  .elevation = testing::unused_elevation(false)};
    SftpBrowserLink browser;
    ASSERT_TRUE(open_sftp_browser(browser, rig.gui, context, host_id));
    EXPECT_EQ(browser.generation, 1U);
    EXPECT_TRUE(browser.connecting);
    EXPECT_EQ(browser.host_id, host_id);
    EXPECT_FALSE(browser.status_text.has_value());

    // Set by hand to stand for a change that was sent and not yet answered when the restart comes.
    browser.server_change_in_flight = true;
    ASSERT_TRUE(open_sftp_browser(browser, rig.gui, context, host_id));
    EXPECT_EQ(browser.generation, 2U);
    // The text says the connection was lost and asks the user to check whether the server applied
    // the change before trying again. The outcome is unknown, so a blind retry could apply it
    // twice.
    EXPECT_EQ(browser.status_text, "연결이 끊겼습니다. 서버 반영 여부를 확인한 뒤 다시 시도하세요.");
    EXPECT_FALSE(browser.server_change_in_flight);

    // Without a runtime the start fails, and the generation stays at 2 instead of moving on to 3.
    context.runtime = nullptr;
    EXPECT_FALSE(open_sftp_browser(browser, rig.gui, context, host_id));
    EXPECT_EQ(browser.generation, 2U) << "a failed start leaves the browser as it was";
}

struct SyncTargetCase {
    const char* name;
    SyncTargetSettings settings;
    bool has_sync_vault;
    bool has_vault;
    int expected;  // -1 none, 0 File, 1 Sftp
};

TEST(SyncTargetChoice, SettingsPickTheTarget) {
    TargetsRuntime rig;
    const auto host = vorlinth_domain::Uuid::new_v4();
    // Blank paths count as missing, for a file as for SFTP. The last row has complete SFTP
    // settings but no context.vault, which is enough to leave the target out.
    const SyncTargetCase cases[] = {
        {"no sync vault", {.remote_path = "/mnt/share/sync.bin"}, false, true, -1},
        {"file", {.remote_path = " /mnt/share/sync.bin "}, true, true, 0},
        {"blank file path", {.remote_path = "  "}, true, true, -1},
        {"sftp", {.use_sftp = true, .sftp_host = host, .sftp_path = " sync/vault.bin "}, true, true, 1},
        {"sftp without host", {.use_sftp = true, .sftp_path = "sync/vault.bin"}, true, true, -1},
        {"sftp blank path", {.use_sftp = true, .sftp_host = host, .sftp_path = " "}, true, true, -1},
        {"sftp without data file", {.use_sftp = true, .sftp_host = host, .sftp_path = "a"}, true, false, -1},
    };
    for (const auto& c : cases) {
        SessionRuntimeContext context{.runtime = &*rig.runtime};
        if (c.has_vault) context.vault = std::make_shared<const vorlinth_vault_service::VaultService>("/data/v.json");
        std::optional<vorlinth_vault_service::VaultService> sync_vault;
        if (c.has_sync_vault) sync_vault.emplace("/data/vault.json");
        auto target = build_sync_target(c.settings, sync_vault, context);
        // Missing settings are not an error: the call succeeds and holds an empty optional, which
        // the next line maps to -1.
        ASSERT_TRUE(target) << c.name;
        // The expected numbers are positions in the target variant, so reordering its alternatives
        // means changing the table.
        EXPECT_EQ(target->has_value() ? static_cast<int>((*target)->index()) : -1, c.expected) << c.name;
    }
    SessionRuntimeContext context{.runtime = &*rig.runtime,
                                  .vault = std::make_shared<const vorlinth_vault_service::VaultService>("/d/v.json")};
    auto sftp = build_sync_target({.use_sftp = true, .sftp_host = host, .sftp_path = " sync/vault.bin "},
                                  vorlinth_vault_service::VaultService("/data/vault.json"), context);
    // Two layers to check: the call succeeded, and it produced a target.
    ASSERT_TRUE(sftp && *sftp);
    const auto& target = std::get<sync_targets::Sftp>(**sftp);
    EXPECT_EQ(target.remote_path, "sync/vault.bin");
    // The state file sits beside the sync vault and takes its name: /data/vault.json gives
    // /data/vault.sync-state.json. Neither the remote path nor the context's /d/v.json plays a
    // part.
    EXPECT_EQ(target.state_file, std::filesystem::path("/data/vault.sync-state.json"));
    EXPECT_EQ(target.host_id, host);
    EXPECT_EQ(sftp_sync_context(target).state_path, target.state_file);

    // Both targets keep one state file, the one the engine's file sync uses.
    auto file = build_sync_target({.remote_path = " /mnt/share/sync.bin "},
                                  vorlinth_vault_service::VaultService("/data/vault.json"), context);
    ASSERT_TRUE(file && *file);
    const auto& file_target = std::get<sync_targets::File>(**file);
    EXPECT_EQ(file_target.state_file, target.state_file);
    EXPECT_EQ(sync_target_state_file(**file), target.state_file);
    EXPECT_EQ(file_sync_context(file_target).state_path,
              vorlinth_exchange::with_sync_state_path(file_target.sync_vault, file_target.remote_path).state_path);

    context.runtime = nullptr;
    // A complete SFTP setup without a runtime is an error, unlike the incomplete settings above,
    // which give an empty result.
    auto stopped = build_sync_target({.use_sftp = true, .sftp_host = host, .sftp_path = "a"},
                                     vorlinth_vault_service::VaultService("/data/vault.json"), context);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().message(), "native runtime used after shutdown");
}

}  // namespace
}  // namespace vorlinth_sessions
