/*
 * Drives the built command-line program end to end and checks its exit status, messages and vault
 * records. The fixtures build on each other: CliRun runs the program as a plain child process,
 * CliTerminal adds a tmux pane to type into, and the serial, telnet and mosh fixtures add the far
 * end the program talks to. Pane tests follow one path: type the command, wait for the connected
 * message, exchange text, end the session, then read the status the shell prints. Tests that need
 * a missing tool are skipped, while refusals and the port listing are checked without a pane.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "cli_run_fixture.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/ssh_agent.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/tmux.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The console terminals as a person uses them: the program in a tmux pane,
// against a socat pty pair (serial), a local shell, telnetd and (for mosh)
// sshd with mosh-server on loopback.
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vorlinth_cli::testing::CliRun;

// Single quotes keep every character literal for the shell except the single quote itself. That
// one closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Waits for a file the child creates (a socat link); bounded.
bool wait_for_path(const fs::path& path) {
    // About ten seconds at most. fs::exists follows symbolic links, so a link whose target is not
    // there yet still counts as missing.
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(20ms);
    return fs::exists(path);
}

// Reads the descriptor until `needle` arrives or the time runs out.
std::string read_until(int fd, std::string_view needle, std::chrono::milliseconds timeout = 20s) {
    // Returns whatever has arrived, also when the time runs out, so the caller has to search the
    // result again. The text is gathered across reads because the needle may come in pieces.
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (seen.find(needle) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        // The short poll lets the loop look at the deadline about five times a second even when
        // nothing arrives.
        if (::poll(&ready, 1, 200) <= 0) continue;
        char buffer[4096];
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen;
}

// A pane with the program's home, and the program's command line for it.
class CliTerminal : public CliRun {
protected:
    std::unique_ptr<test_support::TmuxSession> pane;

    // A skip here returns from this function alone. The SetUp of a derived fixture carries on
    // after the call, so it must check IsSkipped() before it uses the pane, which is still null
    // then. The 100 by 30 size is what the tests later expect from stty as "30 100".
    void SetUp() override {
        CliRun::SetUp();
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
        pane = std::make_unique<test_support::TmuxSession>(
            std::vector<std::pair<std::string, std::string>>{
                {"HOME", home.path().string()}, {"XDG_DATA_HOME", (home / "share").string()}, {"SHELL", "/bin/sh"}},
            100, 30);
    }

    // Types the command and then the shell's report of its status.
    void start(const std::vector<std::string>& args, const std::string& env = {}) {
        // The env text goes in unquoted so that the shell reads it as assignments for this one
        // command. It must end with a space, or it would run into the program's name.
        std::string line = env + quoted(VORLINTH_CLI_PROGRAM) + " --data-file " + quoted(data_file.string());
        for (const auto& arg : args)
            line += " " + quoted(arg);
        // The report is part of the same typed line, so the shell runs it by itself once the
        // program has ended, whatever its status was.
        pane->type(line + "; echo status=$((0+$?))");
    }

    // The typed line shows "$((0+$?))"; only the shell's answer has digits.
    void expect_status(int status) {
        // The line break ends the number: without it, waiting for status=1 would also accept
        // status=143.
        EXPECT_TRUE(pane->wait_for_text("status=" + std::to_string(status) + "\n")) << pane->capture();
    }

    // After a resize the watcher needs a tick: ask again until the new size shows.
    void expect_size_after_resize(unsigned columns, unsigned rows) {
        pane->resize(columns, rows);
        // stty prints rows before columns, so a pane resized to 90 by 25 is recognised by "25 90".
        const std::string wanted = std::to_string(rows) + " " + std::to_string(columns);
        // Forty tries of half a second give the new size about twenty seconds to travel from the
        // pane through the program to the shell.
        for (int attempt = 0; attempt < 40; ++attempt) {
            pane->type("stty size");
            if (pane->wait_for_text(wanted, 500ms)) return;
        }
        ADD_FAILURE() << "size " << wanted << " never showed:\n" << pane->capture();
    }
};

// --- local -------------------------------------------------------------------

TEST_F(CliTerminal, LocalShellNamesItselfFollowsThePaneAndHandsOnItsExitCode) {
    start({"local"});
    ASSERT_TRUE(pane->wait_for_text("Local POSIX shell terminal connected; press Ctrl+] to disconnect"))
        << pane->capture();
    pane->type("stty size");
    EXPECT_TRUE(pane->wait_for_text("30 100")) << pane->capture();
    expect_size_after_resize(90, 25);
    // The code 3 belongs to the inner shell. Seeing it in the outer shell's report shows that the
    // program passes it on.
    pane->type("exit 3");
    expect_status(3);
}

// Here the user leaves while the inner shell is still running, so there is no shell exit code to
// hand on and the status is 0.
TEST_F(CliTerminal, LocalShellEndsWithZeroOnCtrlRightBracket) {
    start({"local", "--columns", "70", "--rows", "20"});
    ASSERT_TRUE(pane->wait_for_text("terminal connected")) << pane->capture();
    // The typed line holds the sum and only the shell's answer holds 42, so the wait cannot be
    // satisfied by the echo of the typing. The same trick is used for the other markers.
    pane->type("echo ready-$((40+2))");
    ASSERT_TRUE(pane->wait_for_text("ready-42")) << pane->capture();
    pane->send_key("C-]");
    expect_status(0);
}

// Runs without a pane. The empty standard output shows that the failure comes before any session
// text is written there.
TEST_F(CliRun, LocalShellThatCannotStartFailsBeforePrintingAnything) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"local", "--working-directory", (home / "missing").string()},
         "Error: the local terminal working directory is unavailable or is not a directory\n"},
        {{"local", "--shell", "command-prompt"}, "Error: Command Prompt is not supported on this platform\n"},
    };
    for (const auto& [args, error] : cases) {
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, 1) << args.back();
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, error);
    }
}

// --- serial ------------------------------------------------------------------

class CliSerial : public CliTerminal {
protected:
    // socat joins two pseudo-terminals: the program opens port as its serial device, and the test
    // holds device_end and plays the attached hardware.
    fs::path port = home / "port";
    fs::path device_end = home / "device";
    std::unique_ptr<test_support::ChildProcess> socat;
    vorlinth_domain::UniqueFd device;

    void SetUp() override {
        CliTerminal::SetUp();
        if (IsSkipped()) return;
        if (!test_support::find_program("socat")) GTEST_SKIP() << "socat is not installed";
        // Raw mode without echo on both ends makes the bytes cross unchanged. With echo on, text
        // sent to one end could come back to its sender and be mistaken for relayed data.
        socat = std::make_unique<test_support::ChildProcess>(std::vector<std::string>{
            "socat", "pty,raw,echo=0,link=" + port.string(), "pty,raw,echo=0,link=" + device_end.string()});
        ASSERT_TRUE(wait_for_path(port) && wait_for_path(device_end));
        // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, and
        // O_NONBLOCK keeps a read in read_until from hanging past its deadline.
        device = vorlinth_domain::UniqueFd(::open(device_end.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_TRUE(device.valid());
    }
};

TEST_F(CliSerial, RelaysBothWaysAtTwelveMegabaudAndEndsWithZeroOnCtrlRightBracket) {
    // The highest accepted rate: the settings test below expects 12000001 to be refused.
    start({"serial", port.string(), "--baud", "12000000"});
    ASSERT_TRUE(
        pane->wait_for_text("Serial " + port.string() + " at 12000000 baud connected; press Ctrl+] to disconnect"))
        << pane->capture();
    pane->type("typed-at-the-console", false);
    EXPECT_NE(read_until(device.get(), "typed-at-the-console").find("typed-at-the-console"), std::string::npos);
    const std::string reply = "written-by-the-device";
    ASSERT_EQ(::write(device.get(), reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
    EXPECT_TRUE(pane->wait_for_text(reply)) << pane->capture();
    pane->send_key("C-]");
    expect_status(0);
}

TEST_F(CliRun, SerialSettingsOutOfBoundsAreRefusedBeforeThePortIsTouched) {
    // The port does not exist: opening it would fail with the port's error.
    const std::string missing = (home / "no-such-port").string();
    // Each value lies just outside a bound. The run after the loop uses 100 ms, one above the
    // refused 99, and gets as far as the port's own error, which shows that the settings check let
    // it pass.
    const std::vector<std::vector<std::string>> refused = {
        {"--baud", "12000001"}, {"--baud", "0"}, {"--open-timeout-ms", "99"}, {"--open-timeout-ms", "60001"}};
    for (const auto& extra : refused) {
        std::vector<std::string> args{"serial", missing};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, 1) << extra[1];
        EXPECT_EQ(result.err,
                  "Error: Serial settings are invalid: port name, baud rate, or open timeout is outside the "
                  "supported bounds\n")
            << extra[1];
    }
    const auto result = run({"serial", missing, "--open-timeout-ms", "100"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err.rfind("Error: Serial port error: ", 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
}

// A system folder as the kernel lays it out for a USB adapter, a USB device
// that reports only a vendor, an on-board port and a virtual console.
class CliSerialPorts : public CliRun {
protected:
    fs::path sys = home / "sys";

    // Lays out one port: a device folder, a class/tty entry and the "device" link between them,
    // which is the way from a port name to its hardware. The attributes go into usb_dir when one
    // is given, because a USB device keeps its ids some levels above the tty's own folder. For
    // ttyUSB0 that is two levels up, so the program has to climb to find them.
    void device(const std::string& tty, const fs::path& device_dir,
                const std::vector<std::pair<std::string, std::string>>& attributes, const fs::path& usb_dir = {}) {
        fs::create_directories(device_dir);
        fs::create_directories(sys / "class" / "tty" / tty);
        fs::create_directory_symlink(device_dir, sys / "class" / "tty" / tty / "device");
        for (const auto& [name, value] : attributes)
            test_support::write_file((usb_dir.empty() ? device_dir : usb_dir) / name, value);
    }

    void SetUp() override {
        CliRun::SetUp();
        const auto usb = sys / "devices" / "pci0000:00" / "usb1" / "1-1";
        device("ttyUSB0", usb / "1-1:1.0" / "ttyUSB0",
               {{"idVendor", "0403\n"},
                {"idProduct", "6001\n"},
                {"product", "FT232R USB UART\n"},
                {"manufacturer", "FTDI\n"},
                {"serial", "A50285BI\n"}},
               usb);
        const auto vendor_only = sys / "devices" / "pci0000:00" / "usb1" / "1-2";
        // This device has no idProduct, so the listing shows plain Usb without an id pair. It has
        // no product name either, so the manufacturer is shown, with the control character taken
        // out: QinHeng.
        device("ttyACM0", vendor_only / "1-2:1.0" / "tty" / "ttyACM0",
               {{"idVendor", "1a86\n"}, {"manufacturer", "Qin\x01Heng\n"}}, vendor_only);
        device("ttyS0", sys / "devices" / "platform" / "serial8250" / "tty" / "ttyS0", {});
        fs::create_directories(sys / "class" / "tty" / "tty1");  // no device: left out
    }
};

// The ports come out sorted by name, not in the order they were created. For ttyUSB0 the product
// name wins over the manufacturer, and a port without any attributes gets Unknown and a dash. The
// output is the same with and without --json.
TEST_F(CliSerialPorts, ListsEachPortWithKindUsbIdsAndDescription) {
    for (bool json : {false, true}) {
        std::vector<std::string> args{"serial-ports"};
        if (json) args.insert(args.begin(), "--json");
        // The variable points the program at the folder built above, so the ports of the machine
        // running the test do not show up.
        const auto result = run(args, true, {{"VORLINTH_SYSFS_ROOT", sys.string()}});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out,
                  "/dev/ttyACM0\tUsb\tQinHeng\n"
                  "/dev/ttyS0\tUnknown\t-\n"
                  "/dev/ttyUSB0\tUsb 0403:6001\tFT232R USB UART\n")
            << json;
    }
}

// --- telnet ------------------------------------------------------------------

class CliTelnet : public CliTerminal {
protected:
    std::uint16_t port = 0;
    std::unique_ptr<test_support::ChildProcess> server;

    void SetUp() override {
        CliTerminal::SetUp();
        if (IsSkipped()) return;
        if (!test_support::find_program("socat") || !fs::exists("/usr/sbin/telnetd"))
            GTEST_SKIP() << "socat or inetutils telnetd is not installed";
        port = test_support::free_loopback_port();
        // With fork, socat serves each connection in a child of its own, so the probe by
        // wait_for_port does not use up the listener. With nofork, telnetd takes over that child
        // and works on the socket itself. Given /bin/sh to run, it goes straight to a shell
        // without asking for a login.
        server = std::make_unique<test_support::ChildProcess>(
            std::vector<std::string>{"socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
                                     "EXEC:/usr/sbin/telnetd -h -E /bin/sh,nofork"});
        ASSERT_TRUE(test_support::wait_for_port(port));
        auto vault = vorlinth_vault_service::VaultService::open(data_file);
        ASSERT_TRUE(vault.create_host_in_default_vault("bench", "127.0.0.1", port, "tester", std::nullopt));
        // Logs must be on before the program starts, because a session decides at its start
        // whether to record.
        ASSERT_TRUE(vault.set_session_log_settings(true, 30, 100, 1));
    }
};

TEST_F(CliTelnet, SessionNegotiatesTypeAndSizeEndsWithZeroOnCtrlRightBracketAndIsLogged) {
    start({"telnet", "bench", "--confirm-plaintext"});
    ASSERT_TRUE(pane->wait_for_text("Plaintext Telnet connected to 127.0.0.1:" + std::to_string(port) +
                                    "; press Ctrl+] to disconnect"))
        << pane->capture();
    // The typed line shows $TERM, and only the remote shell can fill in the value, so a match
    // proves that the terminal type reached the server.
    pane->type("echo T=$TERM");
    EXPECT_TRUE(pane->wait_for_text("T=xterm-256color")) << pane->capture();
    pane->type("stty size");
    EXPECT_TRUE(pane->wait_for_text("30 100")) << pane->capture();
    expect_size_after_resize(90, 25);
    // More output than a transcript keeps: the log holds its newest part.
    pane->type("head -c 3000000 /dev/zero | tr '\\0' x; echo; echo end-of-$((1+1))m");
    ASSERT_TRUE(pane->wait_for_text("end-of-2m", 120s)) << pane->capture();
    pane->send_key("C-]");
    expect_status(0);

    // Read after the status has appeared: the program has ended by then, so its log and its recent
    // host are already written.
    const auto logs = vorlinth_vault_service::VaultService::open(data_file).search_session_logs(std::nullopt);
    ASSERT_TRUE(logs);
    ASSERT_EQ(logs->size(), 1u);
    const auto& log = logs->front();
    EXPECT_EQ(log.reason, "cancelled");
    EXPECT_EQ(log.exit_code, std::nullopt);
    EXPECT_TRUE(log.truncated);
    // The bound is 2 MiB. Three million x characters exceed it, so the early T= line must have
    // dropped out of the log while the end marker, printed last, is still there.
    EXPECT_LE(log.content.size(), 2'097'152u);
    EXPECT_NE(log.content.find("end-of-2m"), std::string::npos);
    EXPECT_EQ(log.content.find("T=xterm-256color"), std::string::npos);
    const auto recents = vorlinth_vault_service::VaultService::open(data_file).list_recent_hosts();
    ASSERT_TRUE(recents && recents->size() == 1u);
}

// Telnet has no way to carry an exit code. The remote shell leaves with 5, yet the program ends
// with 0 and the log also stores 0, unlike a local shell, whose code is passed on.
TEST_F(CliTelnet, TheServerClosingEndsWithZeroAndReasonRemoteExit) {
    start({"telnet", "bench", "--confirm-plaintext", "--terminal-type", "vt100"});
    ASSERT_TRUE(pane->wait_for_text("Plaintext Telnet connected")) << pane->capture();
    pane->type("echo T=$TERM");
    EXPECT_TRUE(pane->wait_for_text("T=vt100")) << pane->capture();
    pane->type("exit 5");
    expect_status(0);
    const auto logs = vorlinth_vault_service::VaultService::open(data_file).search_session_logs(std::nullopt);
    ASSERT_TRUE(logs);
    ASSERT_EQ(logs->size(), 1u);
    EXPECT_EQ(logs->front().reason, "remoteExit");
    EXPECT_EQ(logs->front().exit_code, 0u);
    EXPECT_NE(logs->front().content.find("T=vt100"), std::string::npos);
}

TEST_F(CliRun, TelnetRefusalsComeBeforeAnyConnection) {
    auto vault = vorlinth_vault_service::VaultService::open(data_file);
    // Nothing listens there: a connection attempt would fail differently.
    const std::uint16_t closed = test_support::free_loopback_port();
    ASSERT_TRUE(vault.create_host_in_default_vault("bench", "127.0.0.1", closed, "tester", std::nullopt));
    // The second name has 65 characters, one above the limit. The first shows that a space does
    // not count as an allowed character here.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"telnet", "bench", "--confirm-plaintext", "--terminal-type", "has space"},
         "Error: Telnet target is invalid: terminal type must contain 1 to 64 printable ASCII characters\n"},
        {{"telnet", "bench", "--confirm-plaintext", "--terminal-type", std::string(65, 'x')},
         "Error: Telnet target is invalid: terminal type must contain 1 to 64 printable ASCII characters\n"},
        {{"telnet", "bench", "--confirm-plaintext", "--columns", "0"},
         "Error: Telnet target is invalid: terminal dimensions must be non-zero\n"},
    };
    ASSERT_TRUE(vault.create_host_in_default_vault("inner", "192.0.2.7", 23, "tester", std::nullopt));
    // Reaching inner now leads through bench, which makes the connection indirect. Telnet must
    // refuse that, not quietly connect straight to the host.
    ASSERT_TRUE(vault.set_host_jump_chain("inner", {"bench"}));
    const std::pair<std::vector<std::string>, std::string> chained = {
        {"telnet", "inner", "--confirm-plaintext"},
        "Error: Telnet currently requires a direct TCP connection and cannot use an SSH jump chain or upstream "
        "proxy\n"};
    for (const auto& [args, error] : {cases[0], cases[1], cases[2], chained}) {
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, 1) << args.back();
        EXPECT_EQ(result.err, error);
    }
    // Without the confirmation the command line itself is refused, even for
    // a host that does not exist.
    EXPECT_EQ(run({"telnet", "nowhere"}).exit_code, 2);
    // Three exit codes are told apart here: 2 for a refused command line, 3 for a host the vault
    // does not know and 1 for a failure afterwards.
    const auto missing = run({"telnet", "nowhere", "--confirm-plaintext"});
    EXPECT_EQ(missing.exit_code, 3) << missing.err;
    // With nothing left to refuse, the program does connect and gets the closed port's error. This
    // confirms that the messages above came before any attempt.
    const auto refused = run({"telnet", "bench", "--confirm-plaintext"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, "Error: Telnet network error: Connection refused (os error 111)\n");
    EXPECT_EQ(refused.out, "");
}

// --- mosh --------------------------------------------------------------------

// One sshd and an agent holding the key it authorizes, for the suite; each
// test asks mosh-server for a UDP port of its own, by which a server left
// waiting for its client is found and ended.
class CliMosh : public CliTerminal {
protected:
    // Starting sshd and the agent once serves all tests of the suite. They stay null when a tool
    // is missing, which SetUp takes as the reason to skip.
    static inline std::unique_ptr<test_support::SshdServer> server_;
    static inline std::unique_ptr<test_support::SshAgentProcess> agent_;
    // Zero means that SetUp never got as far as choosing a port, so TearDown has no server to look
    // for.
    std::uint16_t udp_port = 0;

    static void SetUpTestSuite() {
        if (!test_support::SshdServer::available() || !test_support::find_program("mosh-server") ||
            !test_support::find_program("mosh-client"))
            return;
        server_ = std::make_unique<test_support::SshdServer>();
        agent_ = std::make_unique<test_support::SshAgentProcess>();
        agent_->add(server_->user_key_path());
    }
    // Statics outlive the suite, so both processes are ended here and not left until the test
    // program exits.
    static void TearDownTestSuite() {
        agent_.reset();
        server_.reset();
    }

    void SetUp() override {
        CliTerminal::SetUp();
        if (IsSkipped()) return;
        if (!server_) GTEST_SKIP() << "sshd, mosh-server or mosh-client is not installed";
        udp_port = test_support::free_loopback_port();
        auto vault = vorlinth_vault_service::VaultService::open(data_file);
        ASSERT_TRUE(
            vault.create_host_in_default_vault("web", "127.0.0.1", server_->port(), server_->user(), std::nullopt));
        ASSERT_TRUE(vault.set_host_authentication("web", *vorlinth_domain::HostAuthentication::agent(
                                                             vorlinth_domain::SshAgentBackend::OpenSsh, std::nullopt)));
    }
    // Also runs after a skipped or failed SetUp, hence the check for zero. A mosh-server detaches
    // from the login that started it and could otherwise go on waiting after the test.
    void TearDown() override {
        if (udp_port == 0) return;
        // kill treats 0 and negative numbers as process groups, and 1 is the init process, so only
        // ordinary pids get the signal.
        for (const pid_t pid : server_pids())
            if (pid > 1) ::kill(pid, SIGTERM);
    }

    // The pids of this test's servers still running, by the command line
    // that started them.
    std::vector<pid_t> server_pids() const {
        // -f compares the full command line and -x demands that all of it matches. The port at the
        // end limits the result to this test's server. The text must follow the arguments the
        // program passes: if they change, nothing is found here and leftover servers are not
        // ended.
        const auto found = test_support::run_process(
            {"pgrep", "-f", "-x", "mosh-server new -s -c 256 -l LANG=en_US.UTF-8 -p " + std::to_string(udp_port)},
            std::chrono::seconds(10));
        std::istringstream listed(found.out);
        std::vector<pid_t> pids;
        // Reading stops at the first failed extraction, so empty output from pgrep gives an empty
        // list.
        for (pid_t pid = 0; listed >> pid;)
            pids.push_back(pid);
        return pids;
    }

    std::string agent_env() const { return "SSH_AUTH_SOCK=" + quoted(agent_->socket().string()) + " "; }
    // An ASSERT or FAIL in here returns from this helper alone; the calling test continues with
    // its next line.
    void start_session() {
        start({"mosh", "web", "--accept-new-host-key", "--udp-port", std::to_string(udp_port)}, agent_env());
        // mosh-client's own screen soon covers the line.
        ASSERT_TRUE(pane->wait_for_text_on_any_screen("Mosh client selected client=/usr/bin/mosh-client"))
            << pane->capture() << "\n--- behind it:\n"
            << pane->hidden_screen();
        // Keys typed before the console turns raw are dropped: ask until the
        // remote shell answers.
        for (int attempt = 0; attempt < 30; ++attempt) {
            pane->type("echo ready-$((40+2))");
            if (pane->wait_for_text("ready-42", 2s)) return;
        }
        FAIL() << "the remote shell never answered:\n" << pane->capture();
    }
};

TEST_F(CliMosh, ReachesTheRemoteShellFollowsThePaneEndsWithZeroAndIsARecent) {
    start_session();
    pane->type("stty size");
    EXPECT_TRUE(pane->wait_for_text("30 100")) << pane->capture();
    expect_size_after_resize(90, 25);
    pane->type("exit");
    expect_status(0);
    EXPECT_TRUE(pane->wait_for_text("Mosh session ended exit_code=0")) << pane->capture();
    // A separate run of the program reads the same data file, so the entry must have been saved
    // and not just held in memory.
    const auto recents = run({"recents"});
    EXPECT_EQ(recents.exit_code, 0) << recents.err;
    EXPECT_NE(recents.out.find("\tMosh\tweb\t"), std::string::npos) << recents.out;
}

// Unlike the local, serial and telnet terminals, which end with 0 on this key, mosh reports the
// disconnect as a failure with status 1.
TEST_F(CliMosh, CtrlRightBracketStopsTheClientAndItsServerAndFailsAsCancelled) {
    start_session();
    // Makes sure that a server is found while the session runs. Otherwise the wait for an empty
    // list below would pass without proving anything.
    ASSERT_FALSE(server_pids().empty());
    pane->send_key("C-]");
    expect_status(1);
    EXPECT_TRUE(pane->wait_for_text("Details: SSH session was cancelled")) << pane->capture();
    EXPECT_EQ(pane->capture().find("Mosh session ended"), std::string::npos);
    // The client was asked to end, and told the server.
    bool server_ended = false;
    // The server ends some time after the client, so the list is polled for about twenty seconds.
    for (int i = 0; i < 200 && !server_ended; ++i) {
        server_ended = server_pids().empty();
        if (!server_ended) std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(server_ended) << "mosh-server still runs";
}

TEST_F(CliMosh, UdpPortZeroFailsAfterLoggingInWithoutAServer) {
    // Port 0 is accepted by the command line, so the failure comes from the server's answer after
    // the login, with status 1 and not 2.
    const auto result = run({"mosh", "web", "--accept-new-host-key", "--udp-port", "0"}, true,
                            {{"SSH_AUTH_SOCK", agent_->socket().string()}});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Details: mosh-server returned an invalid or missing startup response\n"),
              std::string::npos)
        << result.err;
    // Logged in: the host key was taken.
    EXPECT_TRUE(fs::exists(data_file.parent_path() / "known_hosts"));
}

// A host whose mosh-server lacks en_US.UTF-8 (a stand-in first on its
// PATH), and a client of the user's choice that shows what it was given and
// exits with 2.
TEST_F(CliMosh, MissingLocaleIsRetriedAndTheClientsExitCodeEndsTheCommand) {
    test_support::TempDir bin;
    // The script fails for as long as its arguments name en_US.UTF-8 and otherwise prints the line
    // that tells the client its port and key. The temporary stream closes at the end of the
    // statement, which matters because Linux refuses to execute a file that is still open for
    // writing.
    std::ofstream(bin / "mosh-server")
        << "#!/bin/sh\n"
           "case \"$*\" in *LANG=en_US.UTF-8*)\n"
           "  echo \"The locale requested by LANG=en_US.UTF-8 isn't available here.\" >&2\n"
           "  exit 1;;\n"
           "esac\n"
           "echo 'MOSH CONNECT 60123 op/02dZmbIXX+u/BBSYd+w'\n";
    // Prints the length of the key and not the key itself. The key in the server's line has 22
    // characters, hence key=22 in the expected text.
    std::ofstream(bin / "client") << "#!/bin/sh\n"
                                     "echo \"args=$1:$2 key=${#MOSH_KEY} pred=$MOSH_PREDICTION_DISPLAY term=$TERM\"\n"
                                     "exit 2\n";
    for (const char* name : {"mosh-server", "client"})
        fs::permissions(bin / name, fs::perms::owner_all);
    test_support::SshdOptions with_path;
    // The folder comes first, so its mosh-server is found before an installed one.
    with_path.shell_environment = {"PATH=" + bin.path().string() + ":/usr/bin:/bin"};
    test_support::SshdServer stand_in(with_path);
    // This sshd has a user key of its own, so the shared agent must hold that one as well before
    // the login can work.
    agent_->add(stand_in.user_key_path());
    auto vault = vorlinth_vault_service::VaultService::open(data_file);
    // Moves the existing host entry to the new server's port. Its agent authentication was set up
    // in SetUp.
    ASSERT_TRUE(vault.edit_host("web", std::nullopt, std::nullopt, stand_in.port(), std::nullopt, false));

    start({"mosh", "web", "--accept-new-host-key", "--client", (bin / "client").string(), "--prediction", "never"},
          agent_env() + "LC_ALL=C.UTF-8 ");
    EXPECT_TRUE(
        pane->wait_for_text("mosh-server has no en_US.UTF-8 locale on this host; starting it again with C.UTF-8"))
        << pane->capture();
    EXPECT_TRUE(pane->wait_for_text("args=127.0.0.1:60123 key=22 pred=never term=xterm-256color")) << pane->capture();
    // The 2 comes from the client script, which shows that the client's own exit code becomes the
    // status of the command.
    expect_status(2);
    EXPECT_TRUE(pane->wait_for_text("Mosh session ended exit_code=2")) << pane->capture();
}

TEST_F(CliRun, MoshRefusalsComeBeforeAnyConnection) {
    auto vault = vorlinth_vault_service::VaultService::open(data_file);
    // Nothing listens there: a connection attempt would fail differently.
    const std::uint16_t closed = test_support::free_loopback_port();
    ASSERT_TRUE(vault.create_host_in_default_vault("bench", "127.0.0.1", closed, "tester", std::nullopt));
    ASSERT_TRUE(vault.create_host_in_default_vault("inner", "192.0.2.7", 22, "tester", std::nullopt));
    ASSERT_TRUE(vault.set_host_jump_chain("inner", {"bench"}));
    const auto folder = home / "clients";
    fs::create_directories(folder);
    // A client planted in the working folder, reachable only through PATH
    // entries that are empty or relative.
    const auto planted = folder / "mosh-client";
    // The planted client would create this file if it ran, so its absence at the end shows that
    // none of the cases started it.
    const auto marker = home / "planted-client-ran";
    std::ofstream(planted) << "#!/bin/sh\ntouch " << quoted(marker.string()) << "\n";
    fs::permissions(planted, fs::perms::owner_all);

    const std::string unavailable =
        "Details: no usable mosh-client was found; install it natively or in a non-Docker WSL distribution\n";
    const std::string indirect =
        "Error: Mosh requires direct UDP reachability and cannot use an SSH jump chain or upstream proxy\n";
    struct Case {
        std::vector<std::string> args;
        std::string error;
        std::string path;  // PATH for the program
    };
    // The first two cases name a folder and a missing file as the client. In the third the PATH
    // holds empty entries, "." and "../clients"; with the working folder set to clients, all of
    // them lead to the planted program, and the client must still count as not found.
    const Case cases[] = {
        {{"mosh", "bench", "--client", folder.string()}, unavailable, "/usr/bin:/bin"},
        {{"mosh", "bench", "--client", (folder / "missing").string()}, unavailable, "/usr/bin:/bin"},
        {{"mosh", "bench"}, unavailable, "::.:../clients"},
        // The chain is refused before the client is even looked for.
        {{"mosh", "inner", "--client", folder.string()}, indirect, "/usr/bin:/bin"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {VORLINTH_CLI_PROGRAM, "--data-file", data_file.string()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        test_support::ProcessOptions options;
        options.env = {{"HOME", home.path().string()}, {"XDG_DATA_HOME", (home / "share").string()}, {"PATH", c.path}};
        // Keeps a log level set in the surrounding environment from reaching the program.
        options.unset_env = {"SPDLOG_LEVEL"};
        options.cwd = folder;
        const auto result = test_support::run_process(argv, std::chrono::seconds(60), options);
        EXPECT_EQ(result.exit_code, 1) << c.args.back() << "\n" << result.err;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << c.args.back() << "\n" << result.err;
        EXPECT_EQ(result.out, "") << c.args.back();
    }
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(run({"mosh", "nowhere"}).exit_code, 3);
    // 65536 is one above the largest port number, so the command line itself is refused with 2.
    EXPECT_EQ(run({"mosh", "bench", "--udp-port", "65536"}).exit_code, 2);
}

}  // namespace
