/*
 * Tests the way from a launch spec to a running shell: error texts, the order of the launch
 * checks, the lookup of shells and home folders, the command lines, and a live shell. Tests that
 * change environment variables do so through LocalEnvTest, which restores them; LocalPtyShellTest
 * builds on it to fix SHELL. The live tests type a command into the writer and read until a marker
 * shows up, so the marker must not already appear in the terminal's echo of that command.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "terminal_support.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_local/local_shell.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace vorlinth_local {
namespace {

using Kind = LocalTerminalError::Kind;
using P = LocalShellProfile;
namespace fs = std::filesystem;

TEST(LocalTerminalErrorTest, MessagesDebugFormsAndCauses) {
    const auto io = LocalTerminalError::io(IoError::from_errno(EPIPE));
    const std::tuple<LocalTerminalError, std::string_view, std::string_view> cases[] = {
        {LocalTerminalError::unsupported_profile(P::Posix), "POSIX shell is not supported on this platform",
         "UnsupportedProfile(Posix)"},
        {LocalTerminalError::unsupported_profile(P::CommandPrompt), "Command Prompt is not supported on this platform",
         "UnsupportedProfile(CommandPrompt)"},
        {LocalTerminalError::of(Kind::ShellUnavailable), "the selected local shell is unavailable", "ShellUnavailable"},
        {LocalTerminalError::of(Kind::InvalidWorkingDirectory),
         "the local terminal working directory is unavailable or is not a directory", "InvalidWorkingDirectory"},
        {LocalTerminalError::of(Kind::InvalidDimensions), "local terminal dimensions must be between 1 and 65535",
         "InvalidDimensions"},
        {LocalTerminalError::pty("PTY input channel closed"), "local PTY failed: PTY input channel closed",
         "Pty(\"PTY input channel closed\")"},
        {io, "local terminal I/O failed: Broken pipe (os error 32)", "Io(Os { code: 32, message: \"Broken pipe\" })"},
        {LocalTerminalError::of(Kind::Cancelled), "local terminal was cancelled", "Cancelled"},
    };
    for (const auto& [error, message, debug] : cases) {
        EXPECT_EQ(error.message(), message);
        EXPECT_EQ(error.debug(), debug);
        // Only the I/O error wraps another error, so it alone has a cause.
        EXPECT_EQ(error.cause().has_value(), error.kind() == Kind::Io);
    }
}

// The launch runs its checks in order; the first failure is the answer and
// nothing is started.
TEST(LocalLaunchTest, ChecksTheSpecThenTheSizeThenTheShell) {
    test_support::TempDir dir;
    test_support::write_file(dir / "file", "x");
    // Several specs are wrong in two ways, so the message shows which check ran first. Command
    // Prompt with a missing folder reports the folder, so that comes before the profile; Command
    // Prompt with 0 columns reports the profile, so that comes before the size.
    const std::tuple<LocalTerminalSpec, std::uint16_t, std::string_view> cases[] = {
        {{P::CommandPrompt, (dir / "missing").string(), false},
         80,
         "the local terminal working directory is unavailable or is not a directory"},
        {{P::Posix, std::string(), false},
         80,
         "the local terminal working directory is unavailable or is not a directory"},
        {{P::Posix, (dir / "file").string(), false},
         80,
         "the local terminal working directory is unavailable or is not a directory"},
        {{P::CommandPrompt, std::nullopt, false}, 0, "Command Prompt is not supported on this platform"},
        {{P::Posix, dir.path().string(), false}, 0, "local terminal dimensions must be between 1 and 65535"},
    };
    for (const auto& [spec, columns, message] : cases) {
        auto launched = build_local_shell_command(spec, columns, 24);
        ASSERT_FALSE(launched);
        EXPECT_EQ(launched.error().message(), message);
    }
    // Both ends of the range and their neighbours: 0 and 65536 are refused, 1 and 65535 pass
    // unchanged.
    EXPECT_FALSE(validate_local_dimension(0));
    EXPECT_FALSE(validate_local_dimension(65536));
    EXPECT_EQ(validate_local_dimension(65535), 65535);
    EXPECT_EQ(validate_local_dimension(1), 1);
}

// Variables a test sets come back as they were when the test ends.
class LocalEnvTest : public ::testing::Test {
protected:
    void set(const char* name, const std::string& value) {
        // There is one guard per name. The first call creates it; later calls in the same test
        // change the value through it, so the value from before the test is still the one
        // restored.
        const auto [guard, added] = variables_.try_emplace(name, name, value);
        if (!added) guard->second.set(value);
    }

private:
    std::map<std::string, test_support::ScopedEnv> variables_;
};

void write_executable(const fs::path& path, std::string_view text) {
    test_support::write_file(path, text);
    // The execute bit matters for SHELL, which is taken only when access() allows running it.
    fs::permissions(path, fs::perms::owner_all);
}

TEST_F(LocalEnvTest, PowerShellIsFoundOnPathOnly) {
    test_support::TempDir dir;
    fs::create_directories(dir / "a" / "pwsh");  // a folder of that name is skipped
    fs::create_directories(dir / "b");
    fs::create_directories(dir / "c");
    write_executable(dir / "b" / "pwsh", "#!/bin/sh\n");
    write_executable(dir / "c" / "powershell", "#!/bin/sh\n");

    set("PATH", "::" + (dir / "a").string() + ":" + (dir / "b").string() + ":" + (dir / "c").string());
    // The two empty entries are skipped, a/pwsh is a folder, and b/pwsh is the first match. The
    // search for "powershell" in c is not reached, because pwsh is looked for along the whole PATH
    // first.
    EXPECT_EQ(resolve_shell_program(P::PowerShell), dir / "b" / "pwsh");
    set("PATH", (dir / "c").string());
    // With only c on PATH there is no pwsh, so the second name is found.
    EXPECT_EQ(resolve_shell_program(P::PowerShell), dir / "c" / "powershell");
    EXPECT_EQ(find_shell_in_path("pwsh"), std::nullopt);

    set("PATH", (dir / "a").string());
    // Only the folder named pwsh is left on PATH, so neither name resolves and the launch stops
    // before starting anything.
    auto launched = build_local_shell_command({P::PowerShell, std::nullopt, false}, 80, 24);
    ASSERT_FALSE(launched);
    EXPECT_EQ(launched.error().message(), "the selected local shell is unavailable");
}

TEST_F(LocalEnvTest, ThePosixShellIsTheUsersWhenItCanRun) {
    test_support::TempDir dir;
    write_executable(dir / "myshell", "#!/bin/sh\n");
    test_support::write_file(dir / "plain", "not executable");
    set("SHELL", (dir / "myshell").string());
    EXPECT_EQ(resolve_shell_program(P::Posix), dir / "myshell");
    // Neither a relative name nor a file that cannot run is taken.
    for (const auto& shell : {std::string("myshell"), (dir / "plain").string(), (dir / "none").string()}) {
        set("SHELL", shell);
        auto resolved = resolve_shell_program(P::Posix);
        ASSERT_TRUE(resolved);
        // What stands in depends on the account running the test: its login shell, or else
        // /bin/sh. So only what holds for both is checked. The relative "myshell" must not lead
        // back to the file in the temporary folder.
        EXPECT_NE(*resolved, dir / "myshell");
        EXPECT_TRUE(resolved->is_absolute());
    }
    EXPECT_EQ(resolve_shell_program(P::CommandPrompt), std::nullopt);
}

TEST_F(LocalEnvTest, TheHomeFolderIsHomeWhenItIsOneElseTheAccounts) {
    test_support::TempDir dir;
    set("HOME", dir.path().string());
    EXPECT_EQ(user_home_folder(), dir.path());
    // Neither a relative path nor a file nor a missing folder is a home: the
    // account's own (when it has one that exists) stands in.
    test_support::write_file(dir / "file", "");
    for (const auto& home :
         {std::string("relative"), (dir / "file").string(), (dir / "gone").string(), std::string()}) {
        set("HOME", home);
        const auto found = user_home_folder();
        // An account without an existing home folder gives an empty result, which is a valid
        // answer here.
        if (!found) continue;
        EXPECT_TRUE(found->is_absolute()) << home;
        EXPECT_TRUE(fs::is_directory(*found)) << home;
        EXPECT_NE(*found, dir / "file");
    }
}

TEST(LocalLaunchTest, CommandLinesByProfile) {
    EXPECT_EQ(local_shell_command({P::PowerShell, {}, false}, "/p").arguments,
              (std::vector<std::string>{"-NoLogo", "-NoProfile"}));
    // The integration script is added only for PowerShell with the flag set; -NoExit keeps the
    // shell open after the script has run. The Posix case below sets the same flag and still gets
    // no arguments.
    EXPECT_EQ(local_shell_command({P::PowerShell, {}, true}, "/p").arguments,
              (std::vector<std::string>{"-NoLogo", "-NoProfile", "-NoExit", "-EncodedCommand",
                                        encoded_shell_integration_script()}));
    EXPECT_EQ(local_shell_command({P::CommandPrompt, {}, false}, "/c").arguments, (std::vector<std::string>{"/Q"}));
    EXPECT_TRUE(local_shell_command({P::Posix, {}, true}, "/bin/sh").arguments.empty());

    const auto script = shell_integration_script();
    // The sizes follow from each other: 852 ASCII characters make 1704 bytes of UTF-16, and base64
    // turns these 568 groups of three into 2272 characters without padding. A change to the script
    // must update all three numbers.
    EXPECT_EQ(script.size(), 852u);
    EXPECT_TRUE(script.starts_with("\n$global:__KestruneOriginalPrompt = "));
    EXPECT_TRUE(script.ends_with("}\n}\n"));
    EXPECT_EQ(script.find('\r'), std::string_view::npos);
    const auto encoded = encoded_shell_integration_script();
    EXPECT_EQ(encoded.size(), 2272u);
    auto decoded = vorlinth_secrets::base64_decode(encoded);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 1704u);
    for (std::size_t i = 0; i < script.size(); ++i) {
        // Low byte first, then a zero high byte: the little-endian UTF-16 that PowerShell's
        // -EncodedCommand expects.
        EXPECT_EQ((*decoded)[2 * i], static_cast<std::uint8_t>(script[i]));
        EXPECT_EQ((*decoded)[2 * i + 1], 0);
    }
}

// A real POSIX shell on a real pseudo terminal, driven through the master.
class LocalPtyShellTest : public LocalEnvTest {
protected:
    // Fixes the shell, so the results do not depend on the one the user has set. The base fixture
    // restores SHELL afterwards.
    void SetUp() override { set("SHELL", "/bin/sh"); }

    SpawnedLocalShell launch(std::optional<std::string> directory = std::nullopt) {
        auto launched = build_local_shell_command({P::Posix, std::move(directory), false}, 80, 24);
        EXPECT_TRUE(launched) << launched.error().message();
        return std::move(*launched);
    }
    static void type(const SpawnedLocalShell& shell, std::string_view text) { testing::type_text(shell.writer, text); }
};

TEST_F(LocalPtyShellTest, SizeAndTerminalVariables) {
    auto shell = launch();
    type(shell, "stty size\n");
    // stty prints rows before columns, so the launch at 80 columns and 24 rows reads "24 80", and
    // the resize to 100 by 30 below reads "30 100".
    EXPECT_NE(testing::read_until(shell.reader.get(), "24 80").find("24 80"), std::string::npos);
    ASSERT_TRUE(resize_local_pty(shell.master, 100, 30));
    type(shell, "stty size; echo \"t=$TERM c=$COLORTERM\"\n");
    // The echoed command holds "c=$COLORTERM", so "c=truecolor" can only come from the shell's own
    // output.
    const auto seen = testing::read_until(shell.reader.get(), "c=truecolor");
    EXPECT_NE(seen.find("30 100"), std::string::npos) << seen;
    EXPECT_NE(seen.find("t=xterm-256color c=truecolor"), std::string::npos) << seen;

    auto refused = resize_local_pty(shell.master, 0, 30);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), Kind::InvalidDimensions);
    type(shell, "exit 3\n");
    // The shell's exit code comes back through the child, which shows that it ended by itself and
    // not by a signal.
    EXPECT_EQ(shell.child->wait(), 3u);
}

TEST_F(LocalPtyShellTest, StartsInTheFolderAndInheritsNoDescriptor) {
    test_support::TempDir dir;
    // A descriptor this program left open without close-on-exec.
    vorlinth_domain::UniqueFd leaked_fd(::fcntl(STDERR_FILENO, F_DUPFD, 60));
    // The number is kept because the descriptor is closed before the shell is asked about it.
    const int leaked = leaked_fd.get();
    ASSERT_GE(leaked, 60);
    auto shell = launch(dir.path().string());
    // Closed only after the launch: it has to be open during the fork for the child to get a copy
    // that it must then close.
    leaked_fd.reset();
    // The empty quotes split the markers in the echoed command, so "D=" and "R=" appear joined
    // only in what echo prints. The lowercase "r=CLEAN" in the command does not match either.
    type(shell,
         "r=CLEAN; test -e /proc/$$/fd/" + std::to_string(leaked) + " && r=LEAK; echo \"D\"\"=$PWD R\"\"=$r\"\n");
    // A leak prints R=LEAK, and the wait runs out.
    const auto seen = testing::read_until(shell.reader.get(), "R=CLEAN", std::chrono::seconds(10));
    // The canonical path is compared because the temporary folder may be reached through a
    // symbolic link.
    EXPECT_NE(seen.find("D=" + fs::canonical(dir.path()).string() + " R=CLEAN"), std::string::npos) << seen;
}

TEST_F(LocalPtyShellTest, AShellThatCannotStartLeavesNothing) {
    test_support::TempDir dir;
    // The file exists and is executable, so it passes the lookup as a shell. Only the exec in the
    // child fails, with ENOENT for the missing interpreter, and that error number travels back
    // through the report pipe.
    write_executable(dir / "broken", "#!/nonexistent/interpreter\n");
    set("SHELL", (dir / "broken").string());
    auto launched = build_local_shell_command({P::Posix, std::nullopt, false}, 80, 24);
    ASSERT_FALSE(launched);
    EXPECT_EQ(launched.error().kind(), Kind::Pty);
    EXPECT_NE(launched.error().message().find("No such file or directory"), std::string::npos)
        << launched.error().message();
}

}  // namespace
}  // namespace vorlinth_local
