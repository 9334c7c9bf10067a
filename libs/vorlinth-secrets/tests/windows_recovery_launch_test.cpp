#include "vorlinth_secrets/windows_recovery_launch.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vorlinth_secrets/encoding.hpp"

namespace vorlinth_secrets {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(WindowsRecoveryLaunch, EveryPlaceholderGetsTheProcessId) {
    EXPECT_EQ(substitute_parent_pid("a __PARENT_PID__ b __PARENT_PID____PARENT_PID__", 4012), "a 4012 b 40124012");
    EXPECT_EQ(substitute_parent_pid("__PARENT_PID_", 7), "__PARENT_PID_");
    EXPECT_EQ(substitute_parent_pid("", 7), "");

    const std::string script = substitute_parent_pid(recovery_script(), 4294967295u);
    EXPECT_THAT(script, Not(HasSubstr("__PARENT_PID__")));
    EXPECT_THAT(script, HasSubstr("Get-Process -Id 4294967295 "));
}

TEST(WindowsRecoveryLaunch, EncodesUtf16LittleEndianThenBase64) {
    // "ab" -> 61 00 62 00; U+D55C -> 5C D5; U+1F511 -> 3D D8 11 DD (a surrogate pair).
    EXPECT_EQ(encode_powershell_command("ab"), "YQBiAA==");
    EXPECT_EQ(encode_powershell_command("\xED\x95\x9C"), "XNU=");
    EXPECT_EQ(encode_powershell_command("\xF0\x9F\x94\x91"), "PdgR3Q==");
    EXPECT_EQ(encode_powershell_command(""), "");
    EXPECT_EQ(encode_powershell_command("a\xff"), std::nullopt);

    // The whole script survives the trip (decoded back from UTF-16LE).
    const std::string script = substitute_parent_pid(recovery_script(), 1234);
    auto encoded = encode_powershell_command(script);
    ASSERT_TRUE(encoded);
    auto bytes = base64_decode(*encoded);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), script.size() * 2);  // the script is ASCII
    for (std::size_t i = 0; i < script.size(); ++i) {
        ASSERT_EQ((*bytes)[2 * i], static_cast<std::uint8_t>(script[i])) << i;
        ASSERT_EQ((*bytes)[2 * i + 1], 0) << i;
    }
    // -EncodedCommand travels on a command line of at most 32,767 characters.
    EXPECT_LT(encoded->size() + 100, 32767u);
}

TEST(WindowsRecoveryLaunch, ProgramArgumentsAndExitCodesAgreeWithTheScript) {
    EXPECT_EQ(powershell_executable("C:\\Windows\\System32").generic_string(),
              "C:\\Windows\\System32/WindowsPowerShell/v1.0/powershell.exe");
    EXPECT_THAT(powershell_arguments("QQA="),
                ElementsAre("-NoLogo", "-NoProfile", "-NonInteractive", "-Sta", "-EncodedCommand", "QQA="));

    const std::string_view script = recovery_script();
    EXPECT_NE(kRecoveryPassedExitCode, 0);
    EXPECT_NE(kRecoveryPassedExitCode, kRecoveryRefusedExitCode);
    EXPECT_THAT(std::string(script), HasSubstr(fmt::format("$passed = {}\n", kRecoveryPassedExitCode)));
    EXPECT_THAT(std::string(script), HasSubstr(fmt::format("$refused = {}\n", kRecoveryRefusedExitCode)));
    // The check must prove the password: interactive logon, never new-credentials (type 9);
    // no output of any kind.
    EXPECT_THAT(std::string(script), HasSubstr("LogonUserW(userText, domainText, password, 2, 0, out token)"));
    for (const char* forbidden :
         {"Write-Host", "Write-Output", "Write-Error", "Out-File", "runas", "Set-ExecutionPolicy"})
        EXPECT_THAT(std::string(script), Not(HasSubstr(forbidden))) << forbidden;
    EXPECT_TRUE(std::string(script).ends_with("exit $refused\n"));
}

}  // namespace
}  // namespace vorlinth_secrets
