/*
 * Runs the sync commands as real processes and checks their exit status, exact messages and the
 * files they leave behind. Init and status ask for nothing and run directly, while push and pull
 * go through a terminal pane that answers the passphrase prompt. Both data files meet only in the
 * one remote file, so a change made through one reaches the other by a push and then a pull. The
 * order of steps carries the meaning: each successful push or pull sets the point from which later
 * local and remote changes are judged. File contents read before a refused command are compared
 * afterwards to show that the refusal wrote nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "cli_run_fixture.hpp"
#include "pane_run.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// "sync" as a person runs it: two data files that share one encrypted remote
// file, the passphrase typed at the hidden prompt.
namespace {

namespace fs = std::filesystem;
using vorlinth_cli::testing::run_in_pane;
using vorlinth_vault_service::VaultService;

constexpr std::string_view kPrompt = "Sync passphrase (12+ characters):";
// Twenty characters, so it passes the minimum of 12 that the prompt announces.
const std::string kPassphrase = "twelve chars or more";

class CliSync : public vorlinth_cli::testing::CliRun {
protected:
    // Both paths lie under the test's own home, so no state passes from one test to the next.
    // Neither file exists until a command or the vault service writes it.
    fs::path remote = home / "cloud" / "sync.json";
    fs::path second = home / "second" / "vault.json";

    // Runs one push or pull and answers its single prompt with kPassphrase. Tests that need a
    // different passphrase call run_in_pane themselves.
    vorlinth_cli::testing::PaneResult typed(const fs::path& data, const std::string& action,
                                            const std::string& flag = {}) {
        std::vector<std::string> args = {"--data-file", data.string(), "sync", action, remote.string()};
        if (!flag.empty()) args.push_back(flag);
        return run_in_pane(home.path(), args, {{std::string(kPrompt), kPassphrase}});
    }
    // Names the data file explicitly because the second one is queried this way too; the init
    // calls below name none and act on data_file. A failing status is reported here, and the
    // output is still returned for comparison.
    std::string status_lines(const fs::path& data) {
        const auto result = run({"--data-file", data.string(), "sync", "status", remote.string()}, false);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result.out;
    }
};

// Builds the whole expected status output, so a missing, extra or reordered line fails the
// comparison. The revision is "-" as long as no remote file exists.
std::string five_lines(bool configured, bool exists, bool local, bool moved, const std::string& revision) {
    const auto word = [](bool value) { return value ? "true" : "false"; };
    return std::string("configured\t") + word(configured) + "\nremote-exists\t" + word(exists) + "\nlocal-changed\t" +
           word(local) + "\nremote-changed\t" + word(moved) + "\nremote-revision\t" + revision + "\n";
}

// Takes the 36 characters after the last space, which leaves out the newline that ends the push
// message. It relies on the revision being the last word of that line.
std::string revision_of(const std::string& line) {
    return line.substr(line.rfind(' ') + 1, 36);
}

TEST_F(CliSync, InitAndStatusOnlyBind) {
    // Asking for the status of an unbound data file must not bind it, hence the check that no
    // state file appeared.
    EXPECT_EQ(status_lines(data_file), five_lines(false, false, false, false, "-"));
    EXPECT_FALSE(fs::exists(data_file.parent_path() / "vault.sync-state.json"));

    const std::string configured = "Configured encrypted sync remote: " + remote.string() +
                                   "\nNo data was transferred. Run sync push or sync pull explicitly.\n";
    // The second round shows that repeating init with the same remote succeeds with the same
    // message.
    for (int run_count = 0; run_count < 2; ++run_count) {
        const auto init = run({"sync", "init", remote.string()});
        EXPECT_EQ(init.exit_code, 0) << init.err;
        EXPECT_EQ(init.out, configured);
    }
    EXPECT_FALSE(fs::exists(remote));
    EXPECT_EQ(status_lines(data_file), five_lines(true, false, false, false, "-"));

    // A data file stays bound to its first remote. The error names that bound remote, not the one
    // just asked for.
    const auto other = run({"sync", "init", (home / "other.json").string()});
    EXPECT_EQ(other.exit_code, 1);
    EXPECT_EQ(other.err, "Error: sync state belongs to a different remote: " + remote.string() + "\n");

    // The same relative REMOTE from two folders names two remotes.
    const auto relative_data = home / "relative" / "vault.json";
    // The folders must exist before a process can start in them. The data file is a separate one,
    // as data_file is already bound by now.
    for (const auto* folder : {"a", "b"})
        fs::create_directories(home / folder);
    test_support::ProcessOptions options;
    options.env = {{"HOME", home.path().string()}};
    // The relative name is resolved against the working folder at init, so the binding made here
    // is to a/sync.json. The same word typed in b then means b/sync.json and is refused, with the
    // full path of the first in the message.
    options.cwd = home / "a";
    const auto in_a = test_support::run_process(
        {VORLINTH_CLI_PROGRAM, "--data-file", relative_data.string(), "sync", "init", "sync.json"},
        std::chrono::seconds(60), options);
    EXPECT_EQ(in_a.exit_code, 0) << in_a.err;
    options.cwd = home / "b";
    const auto in_b = test_support::run_process(
        {VORLINTH_CLI_PROGRAM, "--data-file", relative_data.string(), "sync", "init", "sync.json"},
        std::chrono::seconds(60), options);
    EXPECT_EQ(in_b.exit_code, 1);
    EXPECT_EQ(in_b.err,
              "Error: sync state belongs to a different remote: " + (home / "a" / "sync.json").string() + "\n");
}

TEST_F(CliSync, PushPullAndTheRefusedPushOfASecondDataFile) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(VaultService::open(data_file).create_host_in_default_vault("web", "192.0.2.1", 22, "ops", {}));

    // No init comes first: the push itself binds the data file, as "configured" is true in the
    // status that follows.
    const auto pushed = typed(data_file, "push");
    ASSERT_EQ(pushed.status, 0) << pushed.screen << pushed.err;
    ASSERT_TRUE(pushed.out.starts_with("Encrypted metadata pushed as revision ")) << pushed.out;
    const std::string first_revision = revision_of(pushed.out);
    EXPECT_EQ(status_lines(data_file), five_lines(true, true, false, false, first_revision));

    // A second data file without metadata pulls without --overwrite-local.
    const auto pulled = typed(second, "pull");
    ASSERT_EQ(pulled.status, 0) << pulled.screen << pulled.err;
    EXPECT_EQ(pulled.out, "Encrypted metadata pulled from revision " + first_revision + "\n");
    EXPECT_EQ(VaultService::open(second).search_hosts(std::nullopt)->size(), 1u);

    // The second data file pushes a change; the first one's push is refused.
    ASSERT_TRUE(VaultService::open(second).create_host_in_default_vault("db", "192.0.2.2", 22, "ops", {}));
    // This push moves the remote past first_revision, which is still the last one that data_file
    // has seen.
    ASSERT_EQ(typed(second, "push").status, 0);
    const std::string remote_bytes = test_support::read_file(remote);
    // With this host data_file has a change of its own as well, so the status below must report
    // both sides as changed.
    ASSERT_TRUE(VaultService::open(data_file).create_host_in_default_vault("mail", "192.0.2.3", 22, "ops", {}));
    const auto refused = typed(data_file, "push");
    EXPECT_EQ(refused.status, 1) << refused.screen;
    EXPECT_EQ(refused.err, "Error: remote data changed since the last successful sync\n");
    EXPECT_EQ(test_support::read_file(remote), remote_bytes);
    const auto lines = status_lines(data_file);
    EXPECT_TRUE(lines.find("local-changed\ttrue\nremote-changed\ttrue\n") != std::string::npos) << lines;

    // Its pull is refused over the local change, and replaces it when asked to.
    const std::string local_bytes = test_support::read_file(data_file);
    const auto kept = typed(data_file, "pull");
    EXPECT_EQ(kept.status, 1) << kept.screen;
    EXPECT_EQ(kept.err, "Error: local metadata changed since the last successful sync\n");
    EXPECT_EQ(test_support::read_file(data_file), local_bytes);
    // The pull replaces the metadata and does not merge it: "mail", which was never pushed, is
    // gone, and "db" arrives from the second data file.
    const auto replaced = typed(data_file, "pull", "--overwrite-local");
    ASSERT_EQ(replaced.status, 0) << replaced.screen << replaced.err;
    std::vector<std::string> names;
    const auto hosts = VaultService::open(data_file).search_hosts(std::nullopt);
    ASSERT_TRUE(hosts);
    for (const auto& host : *hosts)
        names.push_back(host.name);
    // Sorted so that the check does not depend on the order in which the search returns hosts.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"db", "web"}));

    // A short passphrase is refused before anything is written.
    const auto short_one =
        run_in_pane(home.path(), {"--data-file", data_file.string(), "sync", "push", remote.string()},
                    {{std::string(kPrompt), "short"}});
    EXPECT_EQ(short_one.status, 1) << short_one.screen;
    EXPECT_EQ(short_one.err, "Error: sync passphrase must contain at least 12 characters\n");
}

TEST_F(CliSync, AMistypedPassphraseReplacesTheRemoteOnlyWithReplacePassphrase) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(VaultService::open(data_file).create_host_in_default_vault("web", "192.0.2.1", 22, "ops", {}));
    ASSERT_EQ(typed(data_file, "push").status, 0);
    const std::string sealed = test_support::read_file(remote);

    // Two letters are swapped and the length is still 20, so the length check passes and the
    // refusal comes from trying to open the remote data.
    const std::string typo = "twelve chars or mroe";
    const std::vector<std::string> push = {"--data-file", data_file.string(), "sync", "push", remote.string()};
    const auto refused = run_in_pane(home.path(), push, {{std::string(kPrompt), typo}});
    EXPECT_EQ(refused.status, 1) << refused.screen;
    EXPECT_EQ(refused.err,
              "Error: the passphrase does not open the remote sync data; pushing would encrypt it again with this "
              "passphrase, and devices that use the current one would lose access (to do so anyway, run sync push "
              "with --replace-passphrase)\n");
    EXPECT_EQ(test_support::read_file(remote), sealed);

    auto replace = push;
    replace.push_back("--replace-passphrase");
    // The data file has not changed since the first push, so what differs in this run is the
    // passphrase and the flag.
    const auto replaced = run_in_pane(home.path(), replace, {{std::string(kPrompt), typo}});
    ASSERT_EQ(replaced.status, 0) << replaced.screen << replaced.err;
    EXPECT_NE(test_support::read_file(remote), sealed);
    // The old passphrase no longer opens the remote.
    const auto old = typed(second, "pull");
    EXPECT_EQ(old.status, 1) << old.screen;
    EXPECT_EQ(old.err, "Error: sync data authentication failed (wrong passphrase or damaged data)\n");
}

}  // namespace
