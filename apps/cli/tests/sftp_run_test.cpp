// "sftp" run as a person runs it, against sshd (internal-sftp started in a
// folder of the test's own) and ssh-agent on loopback.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli_run_fixture.hpp"
#include "test_support/process.hpp"
#include "test_support/ssh_agent.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/tmux.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace {

namespace fs = std::filesystem;
namespace vd = vorlinth_domain;

// An sshd whose SFTP sessions start (and so are rooted) in a folder of its own.
struct RootedServer {
    // Members are built in this order and destroyed in reverse: the folder exists before its path
    // is resolved and before the server's configuration names it, and the server object is gone
    // before the folder object. Reordering them would break the initializer of root, which reads
    // root_dir.
    test_support::TempDir root_dir{"vorlinth-sftp-root"};
    // The canonical form has no symbolic links in it. The tests compare this path as text with the
    // absolute paths the program prints, so a temp folder reached through a link would otherwise
    // make equal places look different.
    fs::path root = fs::canonical(root_dir.path());
    std::unique_ptr<test_support::SshdServer> sshd;

    // The option -d of internal-sftp sets the folder a session starts in, which is why the tests
    // can pass relative paths such as "listing" and expect absolute ones below root in the output.
    // The folder must exist before the server is started with this line.
    RootedServer() {
        test_support::SshdOptions options;
        options.replace = {"Subsystem"};
        options.extra_config = {"Subsystem sftp internal-sftp -d " + root.string()};
        sshd = std::make_unique<test_support::SshdServer>(options);
    }
};

// Hashes with the system's sha256sum rather than the program's own code, so the digests the
// program reports are checked against an independent result. The tool prints 64 hex digits, then
// the file name; only the digits are kept.
std::string sha256_of(const fs::path& path) {
    auto result = test_support::run_process({"sha256sum", path.string()}, std::chrono::seconds(120));
    return result.out.substr(0, 64);
}

// Pseudo-random bytes, fast to make and never compressible into a pattern
// that a faulty offset could still match.
void write_random_file(const fs::path& path, std::uint64_t size) {
    std::ofstream out(path, std::ios::binary);
    // The size is the seed, so a given size yields the same bytes in each run, and files of
    // different sizes start from different seeds.
    std::mt19937_64 random(size);
    // 65536 words of 8 bytes make a block of 524288 bytes. A file of 3 MiB (3145728 bytes) is
    // therefore written in exactly 6 rounds.
    std::vector<std::uint64_t> block(1 << 16);
    for (std::uint64_t written = 0; written < size;) {
        // The block is refilled for each round. Writing one block again and again would repeat the
        // content every 512 KiB, and a chunk stored at the wrong multiple of that would go
        // unnoticed.
        for (auto& word : block)
            word = random();
        // The last round is cut to what is left, so the file has exactly the requested size even
        // when that is no multiple of the block. A size of zero skips the loop and leaves an empty
        // file.
        const auto bytes = std::min<std::uint64_t>(size - written, block.size() * 8);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(bytes));
        written += bytes;
    }
}

// The servers and the agent are started once and shared by the whole suite, while the vault and
// the local folder are built anew for each test. Remote files therefore survive from one test to
// the next, and each test works in a remote folder with a name of its own. A test prepares files
// directly on disk, runs the program through sftp() or a typed shell line, then looks at the same
// disk for the result.
class CliSftp : public vorlinth_cli::testing::CliRun {
protected:
    // Stays null when sshd is not available; SetUp takes that as the sign to skip the test.
    static inline std::unique_ptr<RootedServer> web_;
    static inline std::unique_ptr<RootedServer> backup_;
    static inline std::unique_ptr<test_support::SshAgentProcess> agent_;

    // Both servers come before the agent is filled, because the keys added to it are the ones the
    // servers hold.
    static void SetUpTestSuite() {
        if (!test_support::SshdServer::available()) return;
        web_ = std::make_unique<RootedServer>();
        backup_ = std::make_unique<RootedServer>();
        agent_ = std::make_unique<test_support::SshAgentProcess>();
        // One agent holds the keys for both servers, so a copy between hosts can sign in to either
        // with the same SSH_AUTH_SOCK.
        agent_->add(web_->sshd->user_key_path());
        agent_->add(backup_->sshd->user_key_path());
    }
    // Takes things down in the reverse of the order they were started in. Resetting a null pointer
    // does nothing, so this also holds when sshd was not available and nothing was started.
    static void TearDownTestSuite() {
        agent_.reset();
        backup_.reset();
        web_.reset();
    }

    // Opened on the data file that the base class provides and that shell_line() passes to the
    // program. Hosts added through this object are thus what the program finds, with no command
    // needed to create them.
    vorlinth_vault_service::VaultService vault{data_file};
    test_support::TempDir local{"vorlinth-sftp-local"};

    void SetUp() override {
        CliRun::SetUp();
        // Transfers of hundreds of megabytes through the sanitized program
        // took over a minute on a loaded machine.
        child_limit = std::chrono::minutes(10);
        // A skip in SetUp returns at once and keeps the test body from running. The bodies and
        // helpers can therefore dereference web_ and agent_ without a check of their own, and this
        // line must stay ahead of add_host().
        if (!web_) GTEST_SKIP() << "sshd is not installed";
        add_host("web", *web_);
    }

    // Puts the host in the default vault, under the name the command lines use. The ASSERT macros
    // return from this function alone, which is why it returns void; called from SetUp, a failure
    // here still keeps the test body from running.
    void add_host(const std::string& name, const RootedServer& server) {
        ASSERT_TRUE(vault.create_host_in_default_vault(name, "127.0.0.1", server.sshd->port(), server.sshd->user(),
                                                       std::nullopt));
        // Sign-in goes through the OpenSSH agent, so the program has to be given the socket from
        // env(); without it the host has no way to authenticate.
        ASSERT_TRUE(vault.set_host_authentication(
            name, *vd::HostAuthentication::agent(vd::SshAgentBackend::OpenSsh, std::nullopt)));
    }

    // Reads agent_, so it may be called only once SetUp has got past its skip.
    std::map<std::string, std::string> env() const { return {{"SSH_AUTH_SOCK", agent_->socket().string()}}; }

    // Puts the fixed part in front of the arguments: {"list", "listing"} becomes sftp
    // --accept-new-host-key web list listing. Accepting the key lets the first contact with a
    // server succeed without a question.
    test_support::ProcessResult sftp(std::vector<std::string> args, const std::string& host = "web") {
        args.insert(args.begin(), {"sftp", "--accept-new-host-key", host});
        return run(std::move(args), true, env());
    }

    // The command line a person would type in a shell, quoted.
    std::string shell_line(const std::vector<std::string>& args) const {
        // The program path is a string literal joined to its neighbours at compile time.
        // Everything is wrapped in single quotes, which keeps spaces and "$" literal, but an
        // argument that itself holds a single quote would end the quoting early.
        std::string line = "SSH_AUTH_SOCK='" + agent_->socket().string() + "' '" VORLINTH_CLI_PROGRAM "'";
        line += " --data-file '" + data_file.string() + "'";
        // Arguments are passed on exactly as given, so --accept-new-host-key is not added here as
        // it is in sftp(). The tests that type such a line first run a "list" through sftp(),
        // which makes the host key known.
        for (const auto& arg : args)
            line += " '" + arg + "'";
        return line;
    }

    // A fresh folder inside the remote root for one test.
    fs::path remote_folder(const std::string& name) const {
        // Built on web_, so it names a folder on the first server only. Removing it first matters
        // because the server's root outlives a single test: leftovers would turn up in listings or
        // be refused as existing destinations.
        const auto folder = web_->root / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder;
    }
};

TEST_F(CliSftp, ListShowsHiddenEntriesOnlyWithAllAndEscapesNames) {
    const auto folder = remote_folder("listing");
    // The five bytes give the size column its 5, and the explicit mode set next makes the expected
    // 0644 independent of the umask.
    test_support::write_file(folder / "b.txt", "12345");
    ::chmod((folder / "b.txt").c_str(), 0644);
    test_support::write_file(folder / ".profile", "x");
    test_support::write_file(folder / "evil\x1b[2Jname", "");
    fs::create_directory(folder / "Sub");
    ::chmod((folder / "Sub").c_str(), 0750);
    // The size of a symbolic link is the length of its target text, and "b.txt" has 5 characters;
    // hence the 5 in the row of a-link, which is not the size of the file behind it.
    fs::create_symlink("b.txt", folder / "a-link");
    const auto stat_of = [&](const char* name) {
        // Uses lstat, so a-link is described by its own size and time. Folder sizes and the times
        // can't be known in advance and are read from the disk.
        struct stat info {};
        ::lstat((folder / name).c_str(), &info);
        return info;
    };
    const auto mtime = [&](const char* name) { return std::to_string(stat_of(name).st_mtime); };

    auto result = sftp({"list", "listing"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The whole output is compared, so order counts: the folder first, then the files by name,
    // then the link, although "a-link" would sort first by name alone. The hidden .profile must
    // not appear.
    EXPECT_EQ(result.out, "Path: " + folder.string() + "\n" + "dir\t0750\t" + std::to_string(stat_of("Sub").st_size) +
                              "\t" + mtime("Sub") + "\tSub\n" + "file\t0644\t5\t" + mtime("b.txt") + "\tb.txt\n" +
                              "file\t0644\t0\t" + mtime("evil\x1b[2Jname") + "\tevil\\u{1b}[2Jname\n" +
                              "link\t0777\t5\t" + mtime("a-link") + "\ta-link\n")
        << result.out;

    result = sftp({"list", "-a", "listing"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The fragment starts at the end of the Sub row and runs into the start of the b.txt row (size
    // 5), which pins .profile as the first file after the folders.
    EXPECT_NE(result.out.find("\tSub\nfile\t0644\t1\t" + mtime(".profile") + "\t.profile\nfile\t0644\t5\t"),
              std::string::npos)
        << result.out;

    // Without a path: the start folder, which is the root.
    result = sftp({"list"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Only the first line is compared, because the root also holds folders that other tests may
    // have left there.
    EXPECT_TRUE(result.out.starts_with("Path: " + web_->root.string() + "\n")) << result.out;
    EXPECT_EQ(sftp({"list", "missing"}).exit_code, 1);
}

TEST_F(CliSftp, SingleEntryChangesEchoTheirArgumentsAndGuardTheRoot) {
    const auto folder = remote_folder("edits");
    struct Step {
        std::vector<std::string> args;
        std::string out;
    };
    // The steps depend on one another and must run in this order: the folder made first is
    // renamed, then serves as the link's target, and both are removed at the end. In the symlink
    // command the link comes first and its target second.
    const Step steps[] = {
        {{"mkdir", "edits/new"}, "Created remote directory edits/new\n"},
        {{"rename", "edits/new", "edits/renamed"}, "Renamed edits/new to edits/renamed\n"},
        {{"symlink", "edits/link", "renamed"}, "Created symbolic link edits/link -> renamed\n"},
        {{"read-link", "edits/link"}, "edits/link -> renamed\n"},
        {{"chmod", "edits/renamed", "700"}, "Changed remote permissions for edits/renamed to 0700\n"},
        {{"remove", "edits/link"}, "Removed remote file edits/link\n"},
        {{"remove-dir", "edits/renamed"}, "Removed remote directory edits/renamed\n"},
    };
    for (const auto& step : steps) {
        const auto result = sftp(step.args);
        EXPECT_EQ(result.exit_code, 0) << step.args[0] << ": " << result.err;
        EXPECT_EQ(result.out, step.out);
    }
    // The output alone would not show that anything happened; an empty folder proves that both
    // removals reached the disk.
    EXPECT_TRUE(fs::is_empty(folder));

    // One entry for each kind of refusal: a plain file, an empty folder, a link to the file and a
    // folder that still holds something.
    test_support::write_file(folder / "plain", "x");
    fs::create_directory(folder / "dir");
    fs::create_symlink("plain", folder / "link");
    fs::create_directory(folder / "full");
    test_support::write_file(folder / "full" / "kept", "x");
    const std::string root = web_->root.string();
    // Each message is looked for inside the error output, so the text around it is left open. The
    // root is tried as the folder to remove, with a trailing slash, as the source of a rename and
    // as its destination.
    const std::pair<std::vector<std::string>, std::string> refusals[] = {
        {{"remove-dir", root}, "refusing to mutate the SFTP session root: " + root},
        {{"remove", root + "/"}, "refusing to mutate the SFTP session root: " + root},
        {{"rename", root, "elsewhere"}, "refusing to mutate the SFTP session root: " + root},
        {{"rename", "edits/plain", root}, "refusing to mutate the SFTP session root: " + root},
        {{"mkdir", "edits/dir/.."}, "path must end in a name other than \".\" or \"..\": edits/dir/.."},
        {{"remove-dir", "."}, "path must end in a name other than \".\" or \"..\": ."},
        // An entry of the other kind is named as such, not by the server's "Failure".
        {{"remove", "edits/dir"}, "remote path has an unsupported file type: " + (folder / "dir").string()},
        {{"remove-dir", "edits/plain"}, "remote path has an unsupported file type: " + (folder / "plain").string()},
        // A folder that still holds entries, not the server's bare "Failure".
        {{"remove-dir", "edits/full"}, "folder is not empty: " + (folder / "full").string()},
        {{"remove", "edits/missing"},
         "SFTP operation failed: " + (folder / "missing").string() + ": No such file: No such file"},
        {{"read-link", "edits/plain"}, "path is not a symbolic link: " + (folder / "plain").string()},
        {{"symlink", "edits/dir", "plain"}, "destination already exists: " + (folder / "dir").string()},
        {{"chmod", "edits/link", "600"},
         "permissions cannot be changed through a symbolic link: " + (folder / "link").string()},
        {{"remove", "../outside"}, "remote path is outside the session root"},
    };
    for (const auto& [args, message] : refusals) {
        const auto result = sftp(args);
        EXPECT_EQ(result.exit_code, 1) << args[0];
        EXPECT_NE(result.err.find(message), std::string::npos) << args[0] << ": " << result.err;
        // A refused command must not print its success line, not even ahead of the error.
        EXPECT_EQ(result.out, "");
    }
    // Checks on disk that the refusals came without side effects: the root, the folder and the
    // kept file are still there, and the link still points to plain.
    EXPECT_TRUE(fs::is_directory(web_->root));
    EXPECT_TRUE(fs::is_directory(folder / "dir"));
    EXPECT_TRUE(fs::exists(folder / "full" / "kept"));
    EXPECT_EQ(fs::read_symlink(folder / "link"), "plain");

    // A folder keeps its type; only the permission bits change.
    ASSERT_EQ(sftp({"chmod", "edits/dir", "711"}).exit_code, 0);
    EXPECT_TRUE(fs::is_directory(folder / "dir"));
    // The status is read from disk, and the cast works because the values of fs::perms are the
    // POSIX mode bits, so octal 0711 can be compared directly.
    EXPECT_EQ(fs::status(folder / "dir").permissions(), static_cast<fs::perms>(0711));
}

TEST_F(CliSftp, PutAndGetVerifyTheirDigestAndNameWhatTheyWrote) {
    const auto folder = remote_folder("transfers");
    const auto source = local / "big.bin";
    // 256 MiB, or 268435456 bytes, the number expected in the summary lines. A transfer of this
    // size spans many chunks, so one that is lost or misplaced changes the digest.
    constexpr std::uint64_t size = 256ull << 20;
    write_random_file(source, size);
    const auto digest = sha256_of(source);

    auto result = sftp({"put", "--verify-sha256", source.string(), "transfers/big.bin"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "");
    // The entire error stream is compared: the verification lines come before the summary, and the
    // summary names the absolute remote path although a relative one was given. Standard output
    // stays empty.
    EXPECT_EQ(result.err, "Verifying SHA-256 integrity...\nVerified SHA-256 " + digest + "\nUploaded " +
                              std::to_string(size) + " bytes in 1 file(s) and 0 directories to " +
                              (folder / "big.bin").string() + "\n");
    // The server runs on this machine, so its file can be hashed directly and the program's
    // "Verified" line need not be believed on its own.
    EXPECT_EQ(sha256_of(folder / "big.bin"), digest);

    // Without an option that says otherwise an existing destination is an error. The download
    // further down relies on this file still having its first content.
    result = sftp({"put", source.string(), "transfers/big.bin"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "Error: destination already exists: " + (folder / "big.bin").string() + "\n");

    test_support::write_file(local / "small.bin", "small");
    // The counter goes before the extension, so big.bin becomes "big (1).bin". The content is 5
    // bytes long, which tells this upload from the large one already there.
    result = sftp({"put", "--keep-both", "--verify-sha256", (local / "small.bin").string(), "transfers/big.bin"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("Uploaded 5 bytes in 1 file(s) and 0 directories to " +
                              (folder / "big (1).bin").string() + "\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(test_support::read_file(folder / "big (1).bin"), "small");

    result = sftp({"get", "--verify-sha256", "transfers/big.bin", (local / "back.bin").string()});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "Verifying SHA-256 integrity...\nVerified SHA-256 " + digest + "\nDownloaded " +
                              std::to_string(size) + " bytes in 1 file(s) and 0 directories to " +
                              (local / "back.bin").string() + "\n");
    // Compared with the digest of the original source, so this covers the whole round trip of
    // upload and download.
    EXPECT_EQ(sha256_of(local / "back.bin"), digest);

    // A copy within the host, and a mismatch that keeps what was written.
    result = sftp({"copy", "--verify-sha256", "transfers/big (1).bin", "transfers/copy.bin"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("Copied 5 bytes in 1 file(s) and 0 directories to " + (folder / "copy.bin").string()),
              std::string::npos)
        << result.err;
}

TEST_F(CliSftp, RecursiveTransfersVerifyTheTreeDigestBothWays) {
    const auto folder = remote_folder("trees");
    const auto tree = local / "tree";
    fs::create_directories(tree / "a" / "b");
    // "top" has 3 bytes and "deep" has 4, which makes the 7 bytes in 2 files that both summaries
    // must report.
    test_support::write_file(tree / "top.txt", "top");
    test_support::write_file(tree / "a" / "b" / "deep.txt", "deep");

    auto result = sftp({"put", "-r", "--verify-sha256", tree.string(), "trees/up"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The test has no tree digest of its own to compare with, so the pattern captures the one the
    // program prints. The number of directories is left open.
    const std::regex uploaded(
        "Verifying SHA-256 integrity...\nVerified SHA-256 ([0-9a-f]{64})\nUploaded 7 bytes in 2 "
        "file\\(s\\) and [0-9]+ directories to " +
        (folder / "up").string() + "\n");
    std::smatch put_match;
    ASSERT_TRUE(std::regex_match(result.err, put_match, uploaded)) << result.err;
    EXPECT_EQ(test_support::read_file(folder / "up" / "a" / "b" / "deep.txt"), "deep");
    // Copied out at once: the match refers to the text in result.err, which the next assignment to
    // result replaces.
    const std::string digest = put_match[1].str();

    result = sftp({"get", "-r", "--verify-sha256", "trees/up", (local / "down").string()});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The same tree gives the same digest in either direction.
    EXPECT_NE(result.err.find("Verified SHA-256 " + digest + "\nDownloaded 7 bytes in 2 file(s)"), std::string::npos)
        << result.err;
    EXPECT_EQ(test_support::read_file(local / "down" / "top.txt"), "top");
}

// Waits (a bounded while) for a partial file under `folder` whose name starts
// with `prefix` to hold at least one byte.
bool partial_holds_bytes(const fs::path& folder, const std::string& prefix) {
    // The steady clock keeps the limit of 60 seconds correct even if the system time is changed
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        // A folder that can't be opened gives an empty range here instead of an exception, and the
        // next round tries again.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            // The program may rename or remove the file between the listing and this question. On
            // failure file_size returns the largest possible number, which is above zero, so the
            // error code has to be checked as well or a vanished file would count as one holding
            // bytes.
            std::error_code size_ec;
            if (entry.path().filename().string().starts_with(prefix) && entry.file_size(size_ec) > 0 && !size_ec)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Reached only after the time is up. The callers assert on the result, so a transfer that
    // never starts fails there with the program's output.
    return false;
}

TEST_F(CliSftp, InterruptedGetPrintsItsTokenFirstAndResumesFromTheKeptBytes) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const auto folder = remote_folder("resume");
    // Sparse on the server side, large enough to still be running when
    // Ctrl+C arrives.
    { std::ofstream out(folder / "large.bin", std::ios::binary); }
    // Grows the empty file to 1 GiB of zeros. Where the file system supports holes this takes next
    // to no disk space or time, yet the transfer still has to move all the bytes.
    fs::resize_file(folder / "large.bin", 1ull << 30);
    const auto target = local / "large.bin";
    // Known host first, so the pane shows only the transfer.
    ASSERT_EQ(sftp({"list", "resume"}).exit_code, 0);

    test_support::TmuxSession pane({}, 200, 30);
    // Adding 1000 gives every exit code from 0 to 9 the form "exit=100" plus a digit, so one wait
    // covers them and 1 shows as exit=1001. The typed line itself shows "exit=$((", which that
    // wait can't mistake for the result.
    pane.type(shell_line({"sftp", "web", "get", "--resumable", "resume/large.bin", target.string()}) +
              "; echo \"exit=$((1000 + $?))\"");
    ASSERT_TRUE(pane.wait_for_text("Downloading", std::chrono::seconds(60))) << pane.capture();
    // Interrupt only once some bytes are kept: on a loaded machine "Downloading"
    // can show before the first chunk reaches the partial file.
    ASSERT_TRUE(partial_holds_bytes(local.path(), ".large.bin.kestrune-download-")) << pane.capture();
    // Sent as a key, so the terminal turns it into SIGINT for the foreground program, just as it
    // does for a person.
    pane.send_key("C-c");
    const auto screen = pane.wait_for_text("exit=100", std::chrono::seconds(60));
    ASSERT_TRUE(screen) << pane.capture();
    const std::regex token_line("Resume token: ([0-9a-f-]{36})");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(*screen, match, token_line)) << *screen;
    // A copy, because match is used again for the second run below, and the token is needed after
    // that to build the command and the pattern.
    const std::string token = match[1];
    const auto token_at = screen->find("Resume token: ");
    const auto error_at = screen->find("Error: SFTP transfer was cancelled");
    ASSERT_NE(error_at, std::string::npos) << *screen;
    // The token has to be on the screen before the error, so that it is there even if the run ends
    // abruptly.
    EXPECT_LT(token_at, error_at);
    EXPECT_NE(screen->find("exit=1001"), std::string::npos) << *screen;
    // Until the transfer is complete its bytes are kept under the partial's name, so an
    // interrupted run must not leave a file that looks finished.
    EXPECT_FALSE(fs::exists(target));

    auto result = sftp({"get", "--resume", token, "resume/large.bin", target.string()});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The token consists of hex digits and dashes, none of them special at this place in a
    // pattern, so it can be inserted as it is.
    const std::regex resumed("Resume token: " + token +
                             "\nDownloaded [0-9]+ bytes in 1 file\\(s\\) and 0 "
                             "directories to .* \\(resumed from byte ([0-9]+)\\)\n");
    ASSERT_TRUE(std::regex_match(result.err, match, resumed)) << result.err;
    // An offset above zero shows that the kept bytes were used; a run that silently started over
    // could not pass this.
    EXPECT_GT(std::stoull(match[1]), 0u);
    EXPECT_EQ(sha256_of(target), sha256_of(folder / "large.bin"));
}

// An upload that is not resumable, ended by SIGTERM (a supervisor, kill) or
// SIGHUP (its terminal closed) while its bytes move, stops as Ctrl+C stops
// it: its partial on the server is removed, and nothing is left that no
// token could name for "discard-upload".
TEST_F(CliSftp, ATerminatedUploadRemovesItsPartialAsAnInterruptedOneDoes) {
    const auto folder = remote_folder("terminated");
    // Sparse here, so reading it costs nothing; large enough to be still
    // moving when the signal arrives.
    const auto source = local / "large.bin";
    { std::ofstream out(source, std::ios::binary); }
    // 1 GiB, as in the interrupted download above; the source is only read, so both rounds of the
    // loop share it.
    fs::resize_file(source, 1ull << 30);
    ASSERT_EQ(sftp({"list", "terminated"}).exit_code, 0);  // the host key known

    // Both rounds upload to the same destination, so the second depends on the first having left
    // nothing behind.
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        // A log for each signal keeps the output of the first run out of the checks on the second.
        const auto log = home / ("put-" + std::to_string(signal) + ".log");
        test_support::ProcessOptions options = process_options(std::nullopt, env());
        // Run as a child process instead of in a pane, because the test needs a process id to send
        // the signal to.
        test_support::ChildProcess put(
            program_arguments({"sftp", "web", "put", source.string(), "terminated/large.bin"}), log, options);
        // A signal sent earlier could arrive before any partial exists, and the empty folder at
        // the end would then prove nothing about the clean-up.
        ASSERT_TRUE(partial_holds_bytes(folder, "large.bin.kestrune-upload-")) << test_support::read_file(log);
        ASSERT_EQ(::kill(put.pid(), signal), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Gives the program up to 120 seconds to end by itself, since it has to remove the partial
        // over the connection after the signal arrives.
        while (put.running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int status = put.stop();
        const std::string err = test_support::read_file(log);
        // A program killed by the default action of the signal would not count as exited. Passing
        // here means that it caught the signal and ended through its normal path, with the same
        // code 1 as other errors.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << err;
        EXPECT_EQ(WEXITSTATUS(status), 1) << err;
        EXPECT_NE(err.find("Error: SFTP transfer was cancelled"), std::string::npos) << err;
        // The names are collected so that a failure prints what was left. Neither a partial nor a
        // finished large.bin is allowed.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder))
            left.push_back(entry.path().filename().string());
        EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    }
}

// Ctrl+C while the result is verified ends the command as Ctrl+C during
// the transfer does (it once aborted the program), and the transferred file
// stays where it was written.
TEST_F(CliSftp, CtrlCDuringVerificationCancelsIt) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const auto folder = remote_folder("verify");
    // Sparse on either side, large enough for the hashes to be still running
    // when Ctrl+C arrives.
    constexpr std::uint64_t size = 512ull << 20;
    { std::ofstream out(folder / "large.bin", std::ios::binary); }
    fs::resize_file(folder / "large.bin", size);
    { std::ofstream out(local / "large.bin", std::ios::binary); }
    fs::resize_file(local / "large.bin", size);
    ASSERT_EQ(sftp({"list", "verify"}).exit_code, 0);

    // Each run is paired with the path where its result must be found afterwards: on the local
    // side for the download, on the server's side for the upload.
    const std::pair<std::vector<std::string>, fs::path> runs[] = {
        {{"get", "--verify-sha256", "verify/large.bin", (local / "got.bin").string()}, local / "got.bin"},
        {{"put", "--verify-sha256", (local / "large.bin").string(), "verify/put.bin"}, folder / "put.bin"},
    };
    for (const auto& [args, written] : runs) {
        SCOPED_TRACE(args[0]);
        test_support::TmuxSession pane({}, 200, 30);
        // Built from its parts because the arguments in the table start at the subcommand, while
        // shell_line() needs the host in front of them.
        std::vector<std::string> line{"sftp", "web"};
        line.insert(line.end(), args.begin(), args.end());
        pane.type(shell_line(line) + "; echo \"exit=$((1000 + $?))\"");
        // This line appears once the bytes have been transferred, so the key press that follows
        // hits the hashing and not the transfer.
        ASSERT_TRUE(pane.wait_for_text("Verifying SHA-256 integrity...", std::chrono::seconds(120))) << pane.capture();
        pane.send_key("C-c");
        const auto screen = pane.wait_for_text("exit=100", std::chrono::seconds(60));
        ASSERT_TRUE(screen) << pane.capture();
        EXPECT_NE(screen->find("Error: SFTP transfer was cancelled"), std::string::npos) << *screen;
        EXPECT_NE(screen->find("exit=1001"), std::string::npos) << *screen;
        // At this point the file already has its final name and full length, 536870912 bytes, and
        // cancelling the check must not remove or shorten it.
        EXPECT_EQ(fs::file_size(written), size);
    }
}

// Errors about one file name it; a destination without a file name says so.
TEST_F(CliSftp, ErrorsNameTheFileTheyConcern) {
    const auto folder = remote_folder("named");
    test_support::write_file(folder / "here.txt", "here");
    fs::create_directories(local / "getdir");
    const std::string absent = (local / "absent.txt").string();
    const std::string no_folder = (local / "no-folder" / "x").string();
    // Here the full error output is compared, so no extra line may appear. In the last case the
    // trailing slash matters: without it "getdir" would itself be a file name.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"get", "named/absent.txt", (local / "a").string()},
         "Error: SFTP operation failed: " + (folder / "absent.txt").string() + ": No such file: No such file\n"},
        {{"put", absent, "named/x"},
         "Error: local file I/O failed: " + absent + ": No such file or directory (os error 2)\n"},
        {{"get", "named/here.txt", no_folder},
         "Error: local file I/O failed: " + no_folder + ": No such file or directory (os error 2)\n"},
        {{"get", "--keep-both", "named/here.txt", (local / "getdir").string() + "/"},
         "Error: local path has no file name: " + (local / "getdir").string() + "/\n"},
    };
    for (const auto& [args, err] : cases) {
        const auto result = sftp(args);
        EXPECT_EQ(result.exit_code, 1) << args[0];
        EXPECT_EQ(result.err, err) << args[0];
    }
    // The refused download with --keep-both must not have put anything into the folder it was
    // pointed at.
    EXPECT_TRUE(fs::is_empty(local / "getdir"));
}

TEST_F(CliSftp, DiscardsRemoveOnlyTheirKindOfPartialForTheToken) {
    const auto folder = remote_folder("discard");
    const std::string token = "0b0f6a36-77a3-4b8e-9d1c-4a8f2a4c1e55";
    // The partials are made by hand, with the names the program looks for, so no interrupted
    // transfer is needed. Remote names start with the destination's name; the local ones below
    // carry a leading dot.
    test_support::write_file(folder / ("data.bin.kestrune-upload-" + token + "-10-5.part"), "0123456789");
    // A partial of a folder is a folder itself. It counts as one partial, and its size is the sum
    // of the files inside, here the 3 bytes of "abc".
    fs::create_directories(folder / ("tree.kestrune-directory-upload-" + token + "-00000000000000ff.part") / "in");
    test_support::write_file(
        folder / ("tree.kestrune-directory-upload-" + token + "-00000000000000ff.part") / "in" / "f", "abc");
    test_support::write_file(folder / "data.bin.kestrune-upload-11111111-2222-4333-8444-555555555555-1-1.part", "x");
    test_support::write_file(local / (".data.bin.kestrune-download-" + token + "-4-5.part"), "four");
    fs::create_directories(local / (".tree.kestrune-directory-download-" + token + "-00000000000000ff.part"));

    // Order matters: the second command repeats the first and finds nothing, which must still
    // succeed and report zero. The -r form looks for folder partials, the plain form for file
    // partials.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"discard-upload", "discard/data.bin", token}, "Discarded 1 remote upload partial(s), 10 bytes\n"},
        {{"discard-upload", "discard/data.bin", token}, "Discarded 0 remote upload partial(s), 0 bytes\n"},
        {{"discard-upload", "-r", "discard/tree", token}, "Discarded 1 remote upload partial(s), 3 bytes\n"},
        {{"discard-download", (local / "data.bin").string(), token},
         "Discarded 1 local download partial(s), 4 bytes\n"},
        {{"discard-download", "-r", (local / "tree").string(), token},
         "Discarded 1 local download partial(s), 0 bytes\n"},
    };
    for (const auto& [args, line] : cases) {
        const auto result = sftp(args);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        // The report goes to the error stream, like the summaries of the transfers.
        EXPECT_EQ(result.err, line) << args[0];
    }
    // Another token's partial stays, and so does everything local but the partials.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
    EXPECT_TRUE(fs::is_empty(local.path()));
}

TEST_F(CliSftp, CopyAcrossHostsOfOneVaultIsVerifiedAndOtherVaultsAreRefusedUnconnected) {
    const auto folder = remote_folder("across");
    // 3 MiB, the 3145728 bytes named in the expected summary.
    write_random_file(folder / "source.bin", 3 << 20);
    const auto digest = sha256_of(folder / "source.bin");
    // Added only in this test, to the same default vault as "web", which is the condition for a
    // copy between the two.
    add_host("backup", *backup_);
    // The backup server's root is shared by the suite, and a copied.bin left there would make the
    // copy fail as an existing destination. A missing file is no error for this call.
    fs::remove(backup_->root / "copied.bin");

    auto result = sftp({"copy", "--destination-host", "backup", "--verify-sha256", "across/source.bin", "copied.bin"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "Verifying SHA-256 integrity...\nVerified SHA-256 " + digest +
                              "\nCopied 3145728 bytes across hosts in 1 file(s) and 0 directories to " +
                              (backup_->root / "copied.bin").string() + "\n");
    EXPECT_EQ(sha256_of(backup_->root / "copied.bin"), digest);

    // Another vault's host is refused before anything connects: without
    // --accept-new-host-key an unknown web key would have failed otherwise.
    auto other = vault.create_vault("Other");
    ASSERT_TRUE(other);
    ASSERT_TRUE(vault.create_host(other->id, "elsewhere", "127.0.0.1", 9, "nobody", std::nullopt, true));
    // Forgets the keys accepted by the earlier commands, so that any attempt to connect to web
    // would now stop at an unknown key.
    fs::remove(data_file.parent_path() / "known_hosts");
    // Calls run() directly because sftp() would add --accept-new-host-key and so hide a connection
    // made too early. The exact error below then shows that the vault check came first.
    result = run({"sftp", "web", "copy", "--destination-host", "elsewhere", "across/source.bin", "x.bin"}, true, env());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "Error: source and destination hosts must belong to the same vault\n");
}

}  // namespace
