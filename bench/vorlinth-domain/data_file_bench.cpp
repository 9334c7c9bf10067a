// Reading and writing a large data file: 10,000 hosts and 500 session logs
// of about 1 MiB of terminal output each (about 0.5 GiB of JSON), and the
// same hosts without logs, as a profile of per-record cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "vorlinth_domain/json/data_file.hpp"

using namespace vorlinth_domain;

namespace {

// Same n, same id: records refer to each other by repeating the number. The vault is 1, groups are
// 100 to 149, hosts 10000 to 19999 and logs 50000 to 50499, so the ranges do not overlap.
Uuid make_id(std::uint32_t n) {
    Uuid u;
    u.bytes[6] = 0x40;
    u.bytes[8] = 0x80;
    for (int i = 0; i < 4; ++i)
        u.bytes[12 + i] = static_cast<std::uint8_t>(n >> (8 * (3 - i)));
    return u;
}

// About 1 MiB of colourful terminal output with CR LF line ends and some
// non-ASCII text.
std::string terminal_output(std::uint32_t seed) {
    std::string out;
    out.reserve(1 << 20);
    std::uint32_t line = 0;
    // One round adds two lines of together about 130 bytes, less than the margin of 200. The text
    // thus stays below 1 MiB and within the reserved memory.
    while (out.size() + 200 < (1u << 20)) {
        out += "\x1b[32muser@web-" + std::to_string(seed) + "\x1b[0m:\x1b[34m~/srv\x1b[0m$ ls -la\r\n";
        out += "drwxr-xr-x  2 deploy deploy  4096 Dec 16 21:21 release-" + std::to_string(line++) +
               "\t파일 → données.txt\r\n";
    }
    return out;
}

// with_logs only adds the logs at the end; vault, groups and hosts are the same in both sets, so
// the two can be compared.
AppData large_data_set(bool with_logs) {
    AppData data;
    data.vaults.push_back({make_id(1), "Personal", VaultKind::Personal, {}, 0});
    for (std::uint32_t g = 0; g < 50; ++g) {
        Group group;
        group.id = make_id(100 + g);
        group.vault_id = make_id(1);
        group.name = "group " + std::to_string(g);
        group.tags = {"prod"};
        data.groups.push_back(std::move(group));
    }
    for (std::uint32_t h = 0; h < 10'000; ++h) {
        Host host;
        host.id = make_id(10'000 + h);
        host.vault_id = make_id(1);
        // Spreads the hosts evenly, 200 to a group: host 73 goes into group 123, the one named
        // "group 23".
        host.group_id = make_id(100 + h % 50);
        host.name = "web-" + std::to_string(h);
        // The two middle numbers are the high and low byte of h, which keeps the addresses
        // distinct: h = 9999 gives 10.39.15.7.
        host.address = "10." + std::to_string(h / 256 % 256) + "." + std::to_string(h % 256) + ".7";
        host.username = "deploy";
        host.tags = {"prod", "web"};
        host.inherit_proxy = true;
        host.environment = {{"LANG", "C.UTF-8"}};
        // Every tenth host gets an agent login and every seventh a tmux session, so multiples of
        // 70 have both. The rest keep the defaults, which puts records of different shapes into
        // one document.
        if (h % 10 == 0) host.authentication.value = HostAuthentication::Agent{SshAgentBackend::OpenSsh, std::nullopt};
        if (h % 7 == 0) host.ssh_session_mode.value = SshSessionMode::Tmux{"main"};
        data.hosts.push_back(std::move(host));
    }
    if (with_logs) {
        for (std::uint32_t l = 0; l < 500; ++l) {
            SessionLog log;
            log.id = make_id(50'000 + l);
            log.vault_id = make_id(1);
            // Log l belongs to host l, and the host name written into the log matches that host's
            // name. The first 500 hosts have one log each.
            log.host_id = make_id(10'000 + l);
            log.host_name = "web-" + std::to_string(l);
            log.started_at_ms = 1'700'000'000'000 + l;
            log.ended_at_ms = log.started_at_ms + 60'000;
            log.exit_code = 0;
            log.reason = "closed";
            log.content = terminal_output(l);
            data.session_logs.push_back(std::move(log));
        }
    }
    return data;
}

// Each set is built the first time a benchmark asks for it, not before: the
// hosts-only benchmarks (the ones CI runs once) never pay for the half
// gibibyte of logs.
const AppData& data_set(bool with_logs) {
    if (with_logs) {
        static const AppData with = large_data_set(true);
        return with;
    }
    static const AppData without = large_data_set(false);
    return without;
}

// Goes through data_set, so the first call for a set also builds its records. The records and the
// text then both stay in memory until the program ends.
const std::string& document(bool with_logs) {
    if (with_logs) {
        static const std::string with = *json::to_text(data_set(true), json::Layout::Pretty);
        return with;
    }
    static const std::string without = *json::to_text(data_set(false), json::Layout::Pretty);
    return without;
}

void write(benchmark::State& state, bool with_logs, json::Layout layout) {
    // Fetched before the loop, so that building the set on first use is not timed.
    const AppData& data = data_set(with_logs);
    std::string out;
    for (auto _ : state) {
        // Clearing keeps the memory already allocated, so the growth of the string weighs on the
        // first round and later rounds mostly measure the writing itself.
        out.clear();
        if (!json::write_app_data(data, out, layout)) std::abort();
        benchmark::DoNotOptimize(out.data());
    }
    // After the loop out still holds the text of the last round, and each round writes the same
    // text, so its size is the bytes per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
    state.counters["bytes"] = static_cast<double>(out.size());
}

void read(benchmark::State& state, bool with_logs) {
    const std::string& text = document(with_logs);
    for (auto _ : state) {
        // The records are also freed at the end of each round, inside the measured time.
        auto data = json::read_app_data(text);
        if (!data) std::abort();
        benchmark::DoNotOptimize(data->hosts.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_WriteHostsAndLogsPretty(benchmark::State& s) {
    write(s, true, json::Layout::Pretty);
}
void BM_WriteHostsAndLogsCompact(benchmark::State& s) {
    write(s, true, json::Layout::Compact);
}
void BM_ReadHostsAndLogs(benchmark::State& s) {
    read(s, true);
}
void BM_WriteHostsPretty(benchmark::State& s) {
    write(s, false, json::Layout::Pretty);
}
void BM_ReadHosts(benchmark::State& s) {
    read(s, false);
}

}  // namespace

// The three benchmarks with logs handle about half a gibibyte per iteration, so their count is
// fixed at five. The hosts-only ones leave the count to the library.
BENCHMARK(BM_WriteHostsAndLogsPretty)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteHostsAndLogsCompact)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadHostsAndLogs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteHostsPretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHosts)->Unit(benchmark::kMillisecond);
