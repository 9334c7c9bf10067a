/*
 * Reads this Linux machine twice, once through the fixture's SSH host and once by running
 * kLinuxMetricsCommand in a local shell, and expects both to agree. Values that move between two
 * runs are reduced by shape_of to names and presence flags before comparison, while the boot text
 * must match exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "forced_command_host.hpp"
#include "test_support/process.hpp"
#include "vorlinth_monitoring/linux_probe.hpp"

namespace vorlinth_monitoring {
namespace {

// What two probes of one machine share however far apart they ran.
struct LinuxShape {
    std::string os_id;
    std::string os_like;
    bool cpu = false;
    bool memory = false;
    bool uptime = false;
    bool load = false;
    // Sets make the comparison blind to listing order and repeats; unavailable below stays a
    // vector, so its order counts.
    std::set<std::string> disks;
    std::set<std::string> interfaces;
    std::vector<std::string> unavailable;

    friend bool operator==(const LinuxShape&, const LinuxShape&) = default;
};

LinuxShape shape_of(const RawSnapshot& s) {
    // Filled by position, so the order here must follow the member order; two swapped strings or
    // flags would still compile.
    LinuxShape shape{
        s.os_id, s.os_like, s.cpu.has_value(), s.memory.has_value(), s.uptime.has_value(), s.load.has_value(),
        {},      {},        s.unavailable};
    for (const auto& disk : s.disks)
        shape.disks.insert(disk.name);
    for (const auto& interface : s.network)
        shape.interfaces.insert(interface.name);
    return shape;
}

class LinuxProbeHere : public testing::ForcedCommandHost {};

TEST_F(LinuxProbeHere, TheRealCommandReadsThisMachineOverSshAsItDoesLocally) {
    // Starts at Unknown so that the Linux check below proves collect wrote it.
    ProbeOs os = ProbeOs::Unknown;
    const auto remote = collect(os);
    ASSERT_TRUE(remote) << message(remote.error());
    EXPECT_EQ(os, ProbeOs::Linux);
    EXPECT_EQ(remote->os, "linux");
    ASSERT_TRUE(remote->cpu);
    EXPECT_LE(remote->cpu->busy, remote->cpu->total);
    ASSERT_TRUE(remote->memory);
    EXPECT_GT(remote->memory->total, 0u);
    EXPECT_FALSE(remote->disks.empty());
    EXPECT_TRUE(std::ranges::none_of(remote->network, [](const Network& n) { return n.name == "lo"; }));
    EXPECT_FALSE(remote->boot.empty());
    EXPECT_FALSE(remote->permission_denied);

    const auto local = test_support::run_process({"/bin/sh", "-c", std::string(kLinuxMetricsCommand)});
    ASSERT_TRUE(local.ok()) << local.err;
    const auto here = parse_linux_metrics(local.out);
    ASSERT_TRUE(here);
    EXPECT_EQ(shape_of(*here), shape_of(*remote));
    EXPECT_EQ(here->boot, remote->boot);
}

}  // namespace
}  // namespace vorlinth_monitoring
