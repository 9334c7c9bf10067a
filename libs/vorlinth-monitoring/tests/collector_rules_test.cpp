/*
 * Pins down the rules that turn raw probe output into a sample or an error, without a host or a
 * session. They follow the path of a collection: the kernel name picks the family, the family
 * picks command and parser, and sample_result decides whether the parsed snapshot counts.
 * Permission texts are tested apart, on plain strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "probe_outputs.hpp"
#include "vorlinth_monitoring/collector.hpp"
#include "vorlinth_monitoring/linux_probe.hpp"

namespace vorlinth_monitoring {
namespace {

// The trimmed output has to equal a known name, case included. Everything else, even empty output,
// means Windows, where uname is normally not there to answer.
TEST(CollectorRules, TheKernelNameChoosesTheFamilyExactly) {
    const std::vector<std::pair<std::string_view, ProbeOs>> cases = {
        {"Linux\n", ProbeOs::Linux},
        {"  Linux\r\n", ProbeOs::Linux},
        {"Darwin\n", ProbeOs::MacOs},
        {"linux\n", ProbeOs::Windows},
        {"LINUX", ProbeOs::Windows},
        {"FreeBSD\n", ProbeOs::Windows},
        {"MINGW64_NT-10.0\n", ProbeOs::Windows},
        {"", ProbeOs::Windows},
        {"Linux Linux\n", ProbeOs::Windows},
    };
    for (const auto& [output, family] : cases)
        EXPECT_EQ(probe_os_of_kernel_name(output), family) << output;
}

TEST(CollectorRules, PermissionTextsInAnyAsciiCase) {
    // The phrase may stand anywhere in the text, so a stray \xFF in front of it does no harm,
    // while the same byte inside it breaks the match. A command that was not found is no
    // permission error.
    const std::vector<std::pair<std::string_view, bool>> cases = {
        {"sh: 1: uname: Permission denied\n", true},
        {"Access is denied.\r\n", true},
        {"+ CategoryInfo : PermissionDenied: (:) [], UnauthorizedAccessException", true},
        {"FullyQualifiedErrorId : AccessDenied,Microsoft.Management.Infrastructure.CimCmdlets", true},
        {"HRESULT 0X80070005", true},
        {"\xFFpermission denied", true},
        {"'uname' is not recognized as an internal or external command,\r\n", false},
        {"sh: 1: powershell.exe: not found\n", false},
        {"permission\xFF denied", false},
        {"perm\xC4\xB1ssion denied", false},  // a dotless i does not fold
        {"", false},
    };
    for (const auto& [text, denied] : cases)
        EXPECT_EQ(is_permission_denied(text), denied) << text;
}

TEST(CollectorRules, ASampleCountsOnlyWithAMetricOfSubstance) {
    // Each case starts from a fresh snapshot, so a metric set in one cannot make another pass.
    const auto with = [](auto change) {
        RawSnapshot s;
        s.os = "linux";
        change(s);
        return sample_result(s);
    };
    // Presence decides, not the value: counters of zero still make a sample.
    EXPECT_TRUE(with([](RawSnapshot& s) { s.cpu = Cpu{0, 0}; }));
    EXPECT_TRUE(with([](RawSnapshot& s) { s.cpu_busy = 0.0; }));
    EXPECT_TRUE(with([](RawSnapshot& s) { s.memory = Memory{1, 1}; }));
    EXPECT_TRUE(with([](RawSnapshot& s) { s.disks.push_back({"/", 1, 1}); }));
    EXPECT_TRUE(with([](RawSnapshot& s) { s.network.push_back({"eth0", 0, 0}); }));
    // Uptime, load, boot and os_id are all set here and still do not add up to a sample.
    const auto idle = with([](RawSnapshot& s) {
        s.uptime = 5.0;
        s.load = std::array<double, 3>{1, 1, 1};
        s.boot = "1";
        s.os_id = "debian";
    });
    ASSERT_FALSE(idle);
    EXPECT_EQ(idle.error(), CollectError::Unsupported);
    // The flag does not create a failure, it only names it: without a metric that counts, the
    // error changes from Unsupported to PermissionDenied.
    const auto denied = with([](RawSnapshot& s) {
        s.uptime = 5.0;
        s.permission_denied = true;
    });
    ASSERT_FALSE(denied);
    EXPECT_EQ(denied.error(), CollectError::PermissionDenied);
}

// Shows both sides of one rule: the same refused sections give a sample when df lists a disk, and
// an error when it does not.
TEST(CollectorRules, ARestrictedLinuxHostIsDeniedUnlessDfYieldsADisk) {
    const auto restricted = parse_linux_metrics(testing::fixture("linux-ubuntu-restricted.txt"));
    ASSERT_TRUE(restricted);
    EXPECT_TRUE(restricted->permission_denied);
    EXPECT_EQ(restricted->os_id, "ubuntu");
    EXPECT_EQ(restricted->os_like, "debian");
    const auto counted = sample_result(*restricted);
    ASSERT_TRUE(counted);
    // The fixture's sizes are in KiB: 81120924 * 1024 is 83067826176 bytes. The ull suffix keeps
    // the product from overflowing an int.
    EXPECT_EQ(counted->disks, (std::vector<Disk>{{"/", 81120924ull * 1024, 71980684ull * 1024, 9123456ull * 1024}}));
    EXPECT_FALSE(counted->cpu || counted->memory || counted->uptime || counted->load);
    EXPECT_TRUE(counted->network.empty());

    // Every metric section is refused or unavailable, and only the os-release text is left, which
    // names the host but measures nothing.
    const std::string without_disks = testing::linux_output({{"stat", "__permission__\n"},
                                                             {"meminfo", "__permission__\n"},
                                                             {"uptime", "__permission__\n"},
                                                             {"loadavg", "__permission__\n"},
                                                             {"net/dev", "__permission__\n"},
                                                             {"df", "__unavailable__\n"},
                                                             {"osrelease", "ID=ubuntu\n"}});
    const auto none = parse_linux_metrics(without_disks);
    // Parsing still succeeds, since refused sections are valid output; it is sample_result that
    // turns the snapshot down.
    ASSERT_TRUE(none);
    const auto denied = sample_result(*none);
    ASSERT_FALSE(denied);
    EXPECT_EQ(denied.error(), CollectError::PermissionDenied);
}

TEST(CollectorRules, EachFamilyHasItsCommandAndParser) {
    EXPECT_EQ(probe_command(ProbeOs::Linux), std::string(kLinuxMetricsCommand));
    EXPECT_TRUE(probe_command(ProbeOs::MacOs)->starts_with("sh -c 'LC_ALL=C;"));
    EXPECT_TRUE(probe_command(ProbeOs::Windows)->starts_with("powershell.exe "));
    // Unknown has no command, so the family must be settled before a probe can be sent.
    EXPECT_FALSE(probe_command(ProbeOs::Unknown));
    // The marker line alone is enough for the Linux parser, even with no section after it. The
    // other families refuse the same text, so output is not accepted under the wrong family.
    EXPECT_TRUE(parse_probe_output(ProbeOs::Linux, "VORLINTH_MONITOR_V1\n"));
    EXPECT_FALSE(parse_probe_output(ProbeOs::MacOs, "VORLINTH_MONITOR_V1\n"));
    EXPECT_FALSE(parse_probe_output(ProbeOs::Windows, "VORLINTH_MONITOR_V1\n"));
    EXPECT_FALSE(parse_probe_output(ProbeOs::Unknown, "VORLINTH_MONITOR_V1\n"));
}

}  // namespace
}  // namespace vorlinth_monitoring
