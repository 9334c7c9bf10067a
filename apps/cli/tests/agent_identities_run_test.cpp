// "agent-identities" run as a person runs it, against ssh-agent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run_fixture.hpp"
#include "test_support/ssh_agent.hpp"

namespace {

namespace fs = std::filesystem;

class CliAgentIdentities : public vorlinth_cli::testing::CliRun {
protected:
    // A new ed25519 key with `comment`; gives its path.
    fs::path new_key(const std::string& name, const std::string& comment) {
        const auto path = home / name;
        EXPECT_TRUE(test_support::run_process(
                        {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", comment, "-f", path.string()})
                        .ok());
        return path;
    }
    static std::string fingerprint(const fs::path& key) {
        const auto listed = test_support::run_process({"ssh-keygen", "-lf", key.string()});
        return listed.out.substr(listed.out.find("SHA256:"), 50);
    }
    test_support::ProcessResult list(const std::vector<std::string>& backend,
                                     std::map<std::string, std::string> agents) {
        std::vector<std::string> args{"agent-identities"};
        args.insert(args.end(), backend.begin(), backend.end());
        for (const char* name : {"SSH_AUTH_SOCK", "VORLINTH_PAGEANT_SOCK"})
            if (!agents.contains(name)) agents[name] = "";
        return run(args, false, agents);
    }
};

TEST_F(CliAgentIdentities, ListsEachKeyWithItsKindAndComment) {
    test_support::SshAgentProcess agent;
    const auto key = new_key("deploy", "deploy key");
    // A certificate for the same key: ssh-add offers both.
    const auto ca = new_key("ca", "ca");
    ASSERT_TRUE(test_support::run_process(
                    {"ssh-keygen", "-q", "-s", ca.string(), "-I", "deploy", "-n", "deploy", key.string() + ".pub"})
                    .ok());
    agent.add(key);

    const auto result = list({}, {{"SSH_AUTH_SOCK", agent.socket().string()}});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const auto print = fingerprint(key);
    EXPECT_EQ(result.out, print + "\tssh-ed25519\tkey\tdeploy key\n" + print +
                              "\tssh-ed25519-cert-v01@openssh.com\tcertificate\tdeploy key\n");
}

TEST_F(CliAgentIdentities, AutomaticChoiceFallsBackToPageantAndNamesBothFailures) {
    test_support::SshAgentProcess empty_openssh;
    test_support::SshAgentProcess pageant;
    const auto key = new_key("pageant", "pageant key");
    pageant.add(key);

    // An empty OpenSSH agent gives way to Pageant's key.
    auto result = list(
        {}, {{"SSH_AUTH_SOCK", empty_openssh.socket().string()}, {"VORLINTH_PAGEANT_SOCK", pageant.socket().string()}});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, fingerprint(key) + "\tssh-ed25519\tkey\tpageant key\n");

    result = list({"--backend", "open-ssh"}, {{"SSH_AUTH_SOCK", empty_openssh.socket().string()}});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "The selected SSH agent contains no identities\n");

    // One answered with nothing, the other is missing: an empty answer.
    result = list({}, {{"SSH_AUTH_SOCK", empty_openssh.socket().string()}});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "The selected SSH agent contains no identities\n");

    result = list({}, {});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("\nDetails: automatic SSH agent is unavailable: OpenSSH agent: OpenSSH agent is "
                              "unavailable: SSH_AUTH_SOCK is not set; Pageant: Pageant is unavailable: "),
              std::string::npos)
        << result.err;

    result = list({"--backend", "pageant"}, {});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("\nDetails: Pageant is unavailable: "), std::string::npos) << result.err;
}

}  // namespace
