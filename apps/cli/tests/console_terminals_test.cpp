#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "cli_run_fixture.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/tmux.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The console terminals as a person uses them: the program in a tmux pane,
// against a socat pty pair (serial), a local shell, and telnetd on loopback.
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vorlinth_cli::testing::CliRun;

std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Waits for a file the child creates (a socat link); bounded.
bool wait_for_path(const fs::path& path) {
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(20ms);
    return fs::exists(path);
}

// Reads the descriptor until `needle` arrives or the time runs out.
std::string read_until(int fd, std::string_view needle, std::chrono::milliseconds timeout = 20s) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (seen.find(needle) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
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

    void SetUp() override {
        CliRun::SetUp();
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
        pane = std::make_unique<test_support::TmuxSession>(
            std::vector<std::pair<std::string, std::string>>{
                {"HOME", home.path().string()}, {"XDG_DATA_HOME", (home / "share").string()}, {"SHELL", "/bin/sh"}},
            100, 30);
    }

    // Types the command and then the shell's report of its status.
    void start(const std::vector<std::string>& args) {
        std::string line = quoted(VORLINTH_CLI_PROGRAM) + " --data-file " + quoted(data_file.string());
        for (const auto& arg : args)
            line += " " + quoted(arg);
        pane->type(line + "; echo status=$((0+$?))");
    }

    // The typed line shows "$((0+$?))"; only the shell's answer has digits.
    void expect_status(int status) {
        EXPECT_TRUE(pane->wait_for_text("status=" + std::to_string(status) + "\n")) << pane->capture();
    }

    // After a resize the watcher needs a tick: ask again until the new size shows.
    void expect_size_after_resize(unsigned columns, unsigned rows) {
        pane->resize(columns, rows);
        const std::string wanted = std::to_string(rows) + " " + std::to_string(columns);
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
    pane->type("exit 3");
    expect_status(3);
}

TEST_F(CliTerminal, LocalShellEndsWithZeroOnCtrlRightBracket) {
    start({"local", "--columns", "70", "--rows", "20"});
    ASSERT_TRUE(pane->wait_for_text("terminal connected")) << pane->capture();
    pane->type("echo ready-$((40+2))");
    ASSERT_TRUE(pane->wait_for_text("ready-42")) << pane->capture();
    pane->send_key("C-]");
    expect_status(0);
}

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
    fs::path port = home / "port";
    fs::path device_end = home / "device";
    std::unique_ptr<test_support::ChildProcess> socat;
    vorlinth_domain::UniqueFd device;

    void SetUp() override {
        CliTerminal::SetUp();
        if (IsSkipped()) return;
        if (!test_support::find_program("socat")) GTEST_SKIP() << "socat is not installed";
        socat = std::make_unique<test_support::ChildProcess>(std::vector<std::string>{
            "socat", "pty,raw,echo=0,link=" + port.string(), "pty,raw,echo=0,link=" + device_end.string()});
        ASSERT_TRUE(wait_for_path(port) && wait_for_path(device_end));
        device = vorlinth_domain::UniqueFd(::open(device_end.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_TRUE(device.valid());
    }
};

TEST_F(CliSerial, RelaysBothWaysAtTwelveMegabaudAndEndsWithZeroOnCtrlRightBracket) {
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
        device("ttyACM0", vendor_only / "1-2:1.0" / "tty" / "ttyACM0",
               {{"idVendor", "1a86\n"}, {"manufacturer", "Qin\x01Heng\n"}}, vendor_only);
        device("ttyS0", sys / "devices" / "platform" / "serial8250" / "tty" / "ttyS0", {});
        fs::create_directories(sys / "class" / "tty" / "tty1");  // no device: left out
    }
};

TEST_F(CliSerialPorts, ListsEachPortWithKindUsbIdsAndDescription) {
    for (bool json : {false, true}) {
        std::vector<std::string> args{"serial-ports"};
        if (json) args.insert(args.begin(), "--json");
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
        server = std::make_unique<test_support::ChildProcess>(
            std::vector<std::string>{"socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
                                     "EXEC:/usr/sbin/telnetd -h -E /bin/sh,nofork"});
        ASSERT_TRUE(test_support::wait_for_port(port));
        auto vault = vorlinth_vault_service::VaultService::open(data_file);
        ASSERT_TRUE(vault.create_host_in_default_vault("bench", "127.0.0.1", port, "tester", std::nullopt));
        ASSERT_TRUE(vault.set_session_log_settings(true, 30, 100, 1));
    }
};

TEST_F(CliTelnet, SessionNegotiatesTypeAndSizeEndsWithZeroOnCtrlRightBracketAndIsLogged) {
    start({"telnet", "bench", "--confirm-plaintext"});
    ASSERT_TRUE(pane->wait_for_text("Plaintext Telnet connected to 127.0.0.1:" + std::to_string(port) +
                                    "; press Ctrl+] to disconnect"))
        << pane->capture();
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

    const auto logs = vorlinth_vault_service::VaultService::open(data_file).search_session_logs(std::nullopt);
    ASSERT_TRUE(logs);
    ASSERT_EQ(logs->size(), 1u);
    const auto& log = logs->front();
    EXPECT_EQ(log.reason, "cancelled");
    EXPECT_EQ(log.exit_code, std::nullopt);
    EXPECT_TRUE(log.truncated);
    EXPECT_LE(log.content.size(), 2'097'152u);
    EXPECT_NE(log.content.find("end-of-2m"), std::string::npos);
    EXPECT_EQ(log.content.find("T=xterm-256color"), std::string::npos);
    const auto recents = vorlinth_vault_service::VaultService::open(data_file).list_recent_hosts();
    ASSERT_TRUE(recents && recents->size() == 1u);
}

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
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"telnet", "bench", "--confirm-plaintext", "--terminal-type", "has space"},
         "Error: Telnet target is invalid: terminal type must contain 1 to 64 printable ASCII characters\n"},
        {{"telnet", "bench", "--confirm-plaintext", "--terminal-type", std::string(65, 'x')},
         "Error: Telnet target is invalid: terminal type must contain 1 to 64 printable ASCII characters\n"},
        {{"telnet", "bench", "--confirm-plaintext", "--columns", "0"},
         "Error: Telnet target is invalid: terminal dimensions must be non-zero\n"},
    };
    ASSERT_TRUE(vault.create_host_in_default_vault("inner", "192.0.2.7", 23, "tester", std::nullopt));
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
    const auto missing = run({"telnet", "nowhere", "--confirm-plaintext"});
    EXPECT_EQ(missing.exit_code, 3) << missing.err;
    const auto refused = run({"telnet", "bench", "--confirm-plaintext"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, "Error: Telnet network error: Connection refused (os error 111)\n");
    EXPECT_EQ(refused.out, "");
}

}  // namespace
