/*
 * Runs metric collections over SSH against a test host with scripted answers, and checks the
 * result, the family found and the commands sent. The ProbeOs slot passed by reference is the
 * memory between samples: Unknown makes a collection ask uname -s first and store what it learns,
 * while a known family goes straight to its probe. A denied or undecodable kernel name leaves the
 * slot Unknown; a failing probe leaves the family in place. The host's command log adds up across
 * collections, so expected lists are cumulative unless the log is removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forced_command_host.hpp"
#include "probe_outputs.hpp"
#include "vorlinth_monitoring/linux_probe.hpp"
#include "vorlinth_monitoring/macos_probe.hpp"
#include "vorlinth_monitoring/windows_probe.hpp"

namespace vorlinth_monitoring {
namespace {

using Commands = std::vector<std::string>;

class CollectorOverSsh : public testing::ForcedCommandHost {};

TEST_F(CollectorOverSsh, TheKernelNameIsAskedOnceThenOnlyTheProbeRuns) {
    ProbeOs os = ProbeOs::Unknown;
    const auto first = collect(os);
    // The text after << is evaluated only when the assertion fails, so error() is read only from a
    // failed result. ASSERT keeps the dereferences below from running on one.
    ASSERT_TRUE(first) << message(first.error());
    EXPECT_EQ(first->os, "linux");
    EXPECT_EQ(os, ProbeOs::Linux);
    EXPECT_EQ(commands(), (Commands{"uname -s", std::string(kLinuxMetricsCommand)}));

    // The slot now holds Linux, so this collection sends the probe alone. The log still has the
    // first two commands, which makes three entries.
    const auto second = collect(os);
    ASSERT_TRUE(second) << message(second.error());
    EXPECT_EQ(commands(), (Commands{"uname -s", std::string(kLinuxMetricsCommand), std::string(kLinuxMetricsCommand)}));
    EXPECT_EQ(limiter_.available(), kCollectionPermits);
}

// One scripted host per case: its answers to the kernel name and to the
// probe, and what a collection from an unknown family gives.
struct ScriptedHost {
    const char* name;
    std::string uname;
    std::string probe;                     // empty: the probe runs for real
    std::optional<std::string> result_os;  // none: the collection fails
    // Compared only when result_os is none. Rows that succeed still spell it out because the
    // values are given by position and two more follow.
    CollectError error = CollectError::Unsupported;
    ProbeOs family = ProbeOs::Unknown;  // the slot afterwards
    Commands sent;
};

TEST_F(CollectorOverSsh, ScriptedHostsAndWhatTheirAnswersGive) {
    const std::string linux_probe(kLinuxMetricsCommand);
    const std::string macos_probe(kMacosMetricsCommand);
    const std::string windows_probe = windows_metrics_command();
    // Both files are written before the table is built because their paths go into the cat
    // commands that play the probe's output.
    const std::string macos_file = (host_dir_ / "macos.txt").string();
    const std::string windows_file = (host_dir_ / "windows.json").string();
    test_support::write_file(macos_file, testing::fixture("macos-sonoma.txt"));
    test_support::write_file(windows_file, testing::fixture("windows-server.json"));
    // The complaint does not speak of a permission, so it counts as a host without uname and the
    // choice falls to PowerShell, unlike the denied uname in the table.
    const std::string cmd_exe = "echo \"'uname' is not recognized as an internal or external command,\" >&2; exit 1\n";

    // Of the names tried, all but the exact Linux and Darwin lead to the PowerShell probe, and the
    // slot keeps Windows even when that probe fails. The limit cases print 20 marker bytes plus
    // 307200, then 200000 on standard error plus 100020 on standard output, 300020 together. Byte
    // \377 (0xFF) cannot occur in UTF-8. kill -9 $$ ends the shell by a signal, so no exit status
    // exists. The marker must come first: a greeting before it spoils the response.
    const std::vector<ScriptedHost> hosts = {
        {"a Darwin host gets the macOS probe",
         "echo Darwin\n",
         "cat '" + macos_file + "'\n",
         "macos",
         CollectError::Unsupported,
         ProbeOs::MacOs,
         {"uname -s", macos_probe}},
        {"a Windows shell without uname gets the PowerShell probe in the same collection",
         cmd_exe,
         "cat '" + windows_file + "'\n",
         "windows",
         CollectError::Unsupported,
         ProbeOs::Windows,
         {"uname -s", windows_probe}},
        {"a kernel name in lower case is not Linux",
         "echo linux\n",
         "cat '" + windows_file + "'\n",
         "windows",
         CollectError::Unsupported,
         ProbeOs::Windows,
         {"uname -s", windows_probe}},
        {"a BSD host fails the PowerShell probe",
         "echo FreeBSD\n",
         "echo 'sh: powershell.exe: not found' >&2; exit 127\n",
         std::nullopt,
         CollectError::Unsupported,
         ProbeOs::Windows,
         {"uname -s", windows_probe}},
        {"a permission text on the kernel name leaves the family unknown",
         "echo 'sh: 1: uname: Permission denied' >&2; exit 126\n",
         "",
         std::nullopt,
         CollectError::PermissionDenied,
         ProbeOs::Unknown,
         {"uname -s"}},
        {"a permission text on the probe",
         "echo Linux\n",
         "echo 'cat: /proc/stat: Access is denied' >&2; exit 1\n",
         std::nullopt,
         CollectError::PermissionDenied,
         ProbeOs::Linux,
         {"uname -s", linux_probe}},
        {"a probe whose shell is killed ends without a status",
         "echo Linux\n",
         "kill -9 $$\n",
         std::nullopt,
         CollectError::Unsupported,
         ProbeOs::Linux,
         {"uname -s", linux_probe}},
        {"300 KiB of output are past the limit",
         "echo Linux\n",
         "printf 'VORLINTH_MONITOR_V1\\n'; head -c 307200 /dev/zero | tr '\\0' 'x'\n",
         std::nullopt,
         CollectError::InvalidResponse,
         ProbeOs::Linux,
         {"uname -s", linux_probe}},
        {"the limit counts standard error too",
         "echo Linux\n",
         "printf 'VORLINTH_MONITOR_V1\\n'; head -c 200000 /dev/zero | tr '\\0' 'x' >&2; "
         "head -c 100000 /dev/zero | tr '\\0' 'x'\n",
         std::nullopt,
         CollectError::InvalidResponse,
         ProbeOs::Linux,
         {"uname -s", linux_probe}},
        {"output that is not UTF-8",
         "echo Linux\n",
         "printf 'VORLINTH_MONITOR_V1\\n__uptime__\\n\\377 1\\n'\n",
         std::nullopt,
         CollectError::InvalidResponse,
         ProbeOs::Linux,
         {"uname -s", linux_probe}},
        {"a kernel name that is not UTF-8 leaves the family unknown",
         "printf 'Linux\\377'\n",
         "",
         std::nullopt,
         CollectError::InvalidResponse,
         ProbeOs::Unknown,
         {"uname -s"}},
        {"output without the marker",
         "echo Linux\n",
         "echo 'Welcome!'; echo VORLINTH_MONITOR_V1\n",
         std::nullopt,
         CollectError::InvalidResponse,
         ProbeOs::Linux,
         {"uname -s", linux_probe}},
        {"uptime and load alone do not count",
         "echo Linux\n",
         "printf 'VORLINTH_MONITOR_V1\\n__uptime__\\n5 1\\n__loadavg__\\n1 1 1 1/1 1\\n'\n",
         std::nullopt,
         CollectError::Unsupported,
         ProbeOs::Linux,
         {"uname -s", linux_probe}},
        {"a macOS host whose tools all fail",
         "echo Darwin\n",
         "printf 'VORLINTH_MONITOR_MAC_V1\\n'\n",
         std::nullopt,
         CollectError::Unsupported,
         ProbeOs::MacOs,
         {"uname -s", macos_probe}},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.name);
        std::filesystem::remove(host_dir_ / "commands.log");
        // A probe script left by an earlier case would answer in place of the real probe. uname
        // needs no removal because every case rewrites it.
        std::filesystem::remove(host_dir_ / "probe.sh");
        answer("uname", host.uname);
        if (!host.probe.empty()) answer("probe", host.probe);
        ProbeOs os = ProbeOs::Unknown;
        const auto result = collect(os);
        if (host.result_os) {
            ASSERT_TRUE(result) << message(result.error());
            EXPECT_EQ(result->os, *host.result_os);
        } else {
            ASSERT_FALSE(result) << result->os;
            EXPECT_EQ(result.error(), host.error) << message(result.error());
        }
        // Checked after success and failure alike: the family is stored whatever becomes of the
        // probe, so a Linux host with a failing probe still reads Linux.
        EXPECT_EQ(os, host.family);
        EXPECT_EQ(commands(), host.sent);
        EXPECT_EQ(limiter_.available(), kCollectionPermits);
    }
}

TEST_F(CollectorOverSsh, AFamilyOnceFoundStaysThroughFailures) {
    answer("uname", "echo FreeBSD\n");
    answer("probe", "echo 'sh: powershell.exe: not found' >&2; exit 127\n");
    ProbeOs os = ProbeOs::Unknown;
    // The slot lives outside the loop, so the first sample settles on Windows and the other two
    // send the probe alone: one uname, three probes.
    for (int sample = 0; sample < 3; ++sample) {
        const auto result = collect(os);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), CollectError::Unsupported);
        EXPECT_EQ(os, ProbeOs::Windows);
    }
    const std::string windows_probe = windows_metrics_command();
    EXPECT_EQ(commands(), (Commands{"uname -s", windows_probe, windows_probe, windows_probe}));
}

TEST_F(CollectorOverSsh, AKernelNameDeniedIsAskedAgainNextSample) {
    answer("uname", "echo 'uname: Permission denied' >&2; exit 1\n");
    ProbeOs os = ProbeOs::Unknown;
    for (int sample = 0; sample < 2; ++sample) {
        const auto result = collect(os);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), CollectError::PermissionDenied);
        EXPECT_EQ(os, ProbeOs::Unknown);
    }
    // The slot is still Unknown, so the third collection asks again, learns Linux and runs the
    // probe in the same call: three unames, one probe.
    answer("uname", "echo Linux\n");
    ASSERT_TRUE(collect(os));
    EXPECT_EQ(commands(), (Commands{"uname -s", "uname -s", "uname -s", std::string(kLinuxMetricsCommand)}));
}

// The command ends with "exit 0", so a minimal system without the file
// still reports what it printed (the real command, with the file's path
// pointed elsewhere).
TEST_F(CollectorOverSsh, AHostWithoutOsReleaseStillReports) {
    // sshd puts the command the client asked for into SSH_ORIGINAL_COMMAND. sed takes # as its
    // delimiter because the paths contain slashes, and exec makes the changed command's exit
    // status the script's own.
    answer("probe",
           "exec /bin/sh -c \"$(printf '%s' \"$SSH_ORIGINAL_COMMAND\" | sed "
           "'s#/etc/os-release#/nonexistent/os-release#')\"\n");
    // Starting from a known family skips uname, so the log ends with a single command.
    ProbeOs os = ProbeOs::Linux;
    const auto result = collect(os);
    ASSERT_TRUE(result) << message(result.error());
    EXPECT_EQ(result->os_id, "");
    EXPECT_EQ(result->os_like, "");
    EXPECT_TRUE(result->cpu);
    EXPECT_EQ(commands(), (Commands{std::string(kLinuxMetricsCommand)}));
}

TEST_F(CollectorOverSsh, FailuresOfTheConnectionAndOfTheLimiter) {
    ProbeOs os = ProbeOs::Unknown;
    vorlinth_ssh::CancellationToken cancelled;
    cancelled.cancel();
    const auto dropped = collect(os, cancelled);
    ASSERT_FALSE(dropped);
    EXPECT_EQ(dropped.error(), CollectError::Connection);

    // Passed directly to collect_host_metrics, so the fixture's limiter_ stays open for the last
    // check.
    const vorlinth_sessions::Semaphore closed = make_collection_limiter();
    closed.close();
    const auto refused = wait(collect_host_metrics(handle(), {}, os, closed));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), CollectError::Connection);
    EXPECT_EQ(commands(), Commands{}) << "nothing was sent";
    EXPECT_EQ(os, ProbeOs::Unknown);

    // Closed last: the two cases above need a live connection to show that the token and the
    // limiter alone cause their failures.
    hop_->close();
    const auto gone = collect(os);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), CollectError::Connection);
    EXPECT_EQ(limiter_.available(), kCollectionPermits);
}

TEST_F(CollectorOverSsh, ACommandTheCoreRefusesIsAnInvalidResponse) {
    // A blank command and one with a NUL inside. Without the length 9 the constructor would stop
    // at the NUL and yield plain uname, a command that could run.
    for (const std::string& command : {std::string("  \t"), std::string("uname\0 -s", 9)}) {
        const auto result = wait(run_probe_command(handle(), {}, command));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), CollectError::InvalidResponse);
    }
    EXPECT_EQ(commands(), Commands{});
    // An accepted command returns its standard output unchanged, newline included; text on
    // standard error neither joins it nor makes the call fail.
    const auto echoed = wait(run_probe_command(handle(), {}, "printf 'x\\n'; echo ignored >&2"));
    ASSERT_TRUE(echoed);
    EXPECT_EQ(*echoed, "x\n");
}

}  // namespace
}  // namespace vorlinth_monitoring
