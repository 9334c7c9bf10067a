// Parsing the largest Linux probe output the collector accepts (256 KiB): a
// large host with 96 processors, 600 interfaces (veth pairs of containers)
// and 400 mounts, of which the parser takes 128 each. One parse runs per
// sample of every monitored Linux host, on the session runtime's threads.
#include <benchmark/benchmark.h>

#include <string>

#include "vorlinth_monitoring/collector.hpp"
#include "vorlinth_monitoring/linux_probe.hpp"

namespace {

std::string large_linux_output() {
    std::string out = "VORLINTH_MONITOR_V1\n__stat__\ncpu  398512 2231 101234 98123456 23412 0 4123 0 0 0\n";
    for (int cpu = 0; cpu < 96; ++cpu)
        out += "cpu" + std::to_string(cpu) + " 4151 23 1054 1022119 243 0 42 0 0 0\n";
    out += "ctxt 1990473123\nbtime 1748841600\nprocesses 2915123\nprocs_running 3\nprocs_blocked 0\n";
    out += "__meminfo__\nMemTotal:       528280576 kB\nMemFree:         12345678 kB\nMemAvailable:   401234567 kB\n";
    for (int key = 0; key < 40; ++key)
        out += "Counter" + std::to_string(key) + ":      123456 kB\n";
    out += "__uptime__\n1863412.21 36921123.45\n__loadavg__\n12.08 11.03 10.01 14/4132 921312\n";
    out += "__net/dev__\nInter-|   Receive                                                |  Transmit\n";
    out +=
        " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls "
        "carrier compressed\n";
    out +=
        "    lo: 224316123    2781    0    0    0     0          0         0 224316123    2781    0    0    0     0"
        "       0          0\n";
    for (int link = 0; link < 600; ++link)
        out += "veth" + std::to_string(100000 + link) +
               ": 987654321  812345    0  112    0     0          0      1402 123456789  401234    0    0    0     0"
               "       0          0\n";
    out += "__df__\nFilesystem     1024-blocks    Used Available Capacity Mounted on\n";
    for (int mount = 0; mount < 400; ++mount)
        out += "overlay          103081248 2293764  95528220       3% /var/lib/docker/overlay2/" +
               std::to_string(1000000 + mount) + "/merged\n";
    out += "__osrelease__\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";
    // The rest of the 256 KiB as the kernel's longer statistics lines.
    while (out.size() + 200 < vorlinth_monitoring::kProbeOutputLimit)
        out +=
            "intr 114930548 113199788 3 0 5 263 0 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    return out;
}

void ParseLinux256KiB(benchmark::State& state) {
    const std::string output = large_linux_output();
    for (auto _ : state) {
        auto snapshot = vorlinth_monitoring::parse_linux_metrics(output);
        benchmark::DoNotOptimize(snapshot);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(output.size()));
}
BENCHMARK(ParseLinux256KiB);

}  // namespace
