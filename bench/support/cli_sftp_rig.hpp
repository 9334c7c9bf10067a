#pragma once

// What the console program's SFTP benchmarks share: a loopback sshd whose
// SFTP sessions start in a folder on /dev/shm, an agent holding the key it
// accepts, a data file with the host "bench" logging in through that agent,
// and the runs of the two clients as child processes.
#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support/process.hpp"
#include "test_support/ssh_agent.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace bench_support {

class CliSftpRig {
public:
    // `name` tells this benchmark's folders apart from another's.
    explicit CliSftpRig(const std::string& name)
        : shm_(std::filesystem::path("/dev/shm") / fmt::format("{}-{}", name, ::getpid())), home_(name) {
        std::filesystem::create_directories(root());
        std::filesystem::create_directories(local());
        test_support::SshdOptions options;
        options.replace = {"Subsystem"};
        options.extra_config = {"Subsystem sftp internal-sftp -d " + root().string()};
        sshd_ = std::make_unique<test_support::SshdServer>(options);
        agent_ = std::make_unique<test_support::SshAgentProcess>();
        agent_->add(sshd_->user_key_path());
    }
    ~CliSftpRig() { std::filesystem::remove_all(shm_); }
    CliSftpRig(const CliSftpRig&) = delete;
    CliSftpRig& operator=(const CliSftpRig&) = delete;

    // Where the server's SFTP sessions start, and the local side's folder.
    std::filesystem::path root() const { return shm_ / "remote"; }
    std::filesystem::path local() const { return shm_ / "local"; }
    const test_support::SshdServer& sshd() const { return *sshd_; }

    // Saves the host "bench" at 127.0.0.1:`port` (sshd's, or a relay's in
    // front of it), logging in through the agent.
    void save_host(std::uint16_t port) {
        port_ = port;
        vorlinth_vault_service::VaultService vault{data_file()};
        vault.create_host_in_default_vault("bench", "127.0.0.1", port, sshd_->user(), std::nullopt);
        vault.set_host_authentication("bench", *vorlinth_domain::HostAuthentication::agent(
                                                   vorlinth_domain::SshAgentBackend::OpenSsh, std::nullopt));
    }

    // "vorlinth_cli --data-file … sftp --accept-new-host-key bench" and then
    // `arguments`.
    void ours(const std::string& program, const std::vector<std::string>& arguments) const {
        std::vector<std::string> args = {program, "--data-file", data_file().string(), "sftp", "--accept-new-host-key",
                                         "bench"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        run(args);
    }

    // OpenSSH's "sftp -b" running the batch `commands` against the same
    // server and port, with the same agent.
    void openssh(const std::string& commands) const {
        const auto batch = home_ / "batch";
        std::ofstream(batch) << commands;
        run({"sftp", "-q", "-b", batch.string(), "-P", std::to_string(port_), "-o", "StrictHostKeyChecking=no", "-o",
             "UserKnownHostsFile=" + (home_ / "openssh_known_hosts").string(), sshd_->user() + "@127.0.0.1"});
    }

private:
    std::filesystem::path data_file() const { return home_ / "vault.json"; }

    void run(const std::vector<std::string>& args) const {
        test_support::ProcessOptions options;
        options.env = {{"HOME", home_.path().string()}, {"SSH_AUTH_SOCK", agent_->socket().string()}};
        auto result = test_support::run_process(args, std::chrono::minutes(30), options);
        if (!result.ok()) throw std::runtime_error(args[0] + " failed: " + result.err);
    }

    std::filesystem::path shm_;
    test_support::TempDir home_;
    std::unique_ptr<test_support::SshdServer> sshd_;
    std::unique_ptr<test_support::SshAgentProcess> agent_;
    std::uint16_t port_ = 0;
};

// Processor seconds of the children reaped so far: a client's own time (the
// ssh that OpenSSH's sftp starts included), as the server's session
// processes are reaped by sshd.
inline double children_cpu() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace bench_support
