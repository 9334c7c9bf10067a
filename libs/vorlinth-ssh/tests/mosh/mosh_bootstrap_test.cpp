/*
 * Checks the client side of a mosh connection as pure functions plus a few temporary files, with
 * no server involved. Server output goes through parse_mosh_bootstrap to a port and key, and
 * mosh_client_launch turns such a pair into a program, arguments and environment. Between them lie
 * the search for the client program and the choice of a UTF-8 locale. Refusals come back as error
 * values, so the tests compare their kind or exact message. Two tests change the process
 * environment and one the working folder, so they depend on clearing or restoring that state.
 */
#include "vorlinth_ssh/mosh/mosh_bootstrap.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/mosh/mosh_client_launch.hpp"
#include "vorlinth_ssh/mosh/mosh_client_search.hpp"

namespace vorlinth_ssh {
namespace {

constexpr std::string_view kKey = "op/02dZmbIXX+u/BBSYd+w";

TEST(MoshBootstrapTest, ParsesTheStartupLineAmongOtherOutput) {
    // The banner starts and ends with a newline, so it can stand on either side of the startup
    // line without joining it. Its last line also begins with MOSH, which shows that the first
    // word alone does not select a line.
    const std::string banner = "\nmosh-server (mosh 1.4.0)\nMOSH IS here\n";
    for (const std::string& output : {
             "MOSH CONNECT 60001 " + std::string(kKey) + "\n",
             "MOSH CONNECT 60001 " + std::string(kKey) + "\r\n",
             banner + "  MOSH\tCONNECT  +60001 " + std::string(kKey) + banner,
             "MOSH CONNECT 60001 " + std::string(kKey),
         }) {
        auto parsed = parse_mosh_bootstrap(output);
        ASSERT_TRUE(parsed) << output;
        EXPECT_EQ(parsed->port, 60001);
        EXPECT_EQ(parsed->key.view(), kKey);
    }
}

TEST(MoshBootstrapTest, RefusedOutputs) {
    const std::string key(kKey);
    const std::string line = "MOSH CONNECT 60001 " + key + "\n";
    // Ports must lie in 1 to 65535 and be plain decimal, so 0, 65536, a bare sign and 6e4 fail.
    // The key must be exactly 22 base64 characters: 22 * 6 = 132 bits for 16 bytes, or 128 bits,
    // so the last four bits must be zero. The final w is 48 (110000) and passes; B is 1 (000001)
    // and fails.
    const std::string refused[] = {
        "",
        "mosh-server failed\n",
        line + line,                               // a second startup line
        "MOSH CONNECT 60001 " + key + " extra\n",  // a fifth word
        "MOSH CONNECT 60001\n",
        "MOSH CONNECT 0 " + key + "\n",
        "MOSH CONNECT 65536 " + key + "\n",
        "MOSH CONNECT -1 " + key + "\n",
        "MOSH CONNECT + " + key + "\n",
        "MOSH CONNECT 6e4 " + key + "\n",
        "MOSH CONNECT 60001 op/02dZmbIXX+u/BBSYd+w==\n",  // padded
        "MOSH CONNECT 60001 op/02dZmbIXX+u/BBSYd+B\n",    // bits past the 16 bytes
        "MOSH CONNECT 60001 op/02dZmbIXX+u/BBSYd-w\n",    // not the standard alphabet
        "MOSH CONNECT 60001 op/02dZmbIXX+u/BBSYdw\n",
        "\xff\xfe" + line,
    };
    for (const auto& output : refused) {
        auto parsed = parse_mosh_bootstrap(output);
        // A fatal check, because reading error() from a result that holds a value is undefined.
        ASSERT_FALSE(parsed) << output;
        EXPECT_EQ(parsed.error().kind, SshErrorKind::InvalidMoshBootstrap) << output;
    }
}

TEST(MoshBootstrapTest, OutputLimit) {
    std::string output = "MOSH CONNECT 60001 " + std::string(kKey) + "\n";
    // Fills the output to exactly the limit. The startup line already ends in a newline, so the
    // padding forms a line of its own and the key stays valid.
    output += std::string(kMoshBootstrapOutputLimit - output.size(), 'x');
    EXPECT_TRUE(parse_mosh_bootstrap(output));
    output += "x";
    // One byte over the limit gives its own error kind, although the startup line in the output is
    // still well formed.
    EXPECT_EQ(parse_mosh_bootstrap(output).error().kind, SshErrorKind::MoshBootstrapOutputLimit);
}

TEST(MoshBootstrapTest, ServerCommandAndLocaleFallback) {
    // Without a port the command has no -p, which leaves the choice of port to the server.
    EXPECT_EQ(mosh_server_command(kMoshServerLocale, std::nullopt), "mosh-server new -s -c 256 -l LANG=en_US.UTF-8");
    EXPECT_EQ(mosh_server_command("C.UTF-8", 60001), "mosh-server new -s -c 256 -l LANG=C.UTF-8 -p 60001");
    EXPECT_TRUE(mosh_locale_unavailable("The locale requested by LANG=en_US.UTF-8 isn't available here.\n"));
    EXPECT_FALSE(mosh_locale_unavailable("bash: mosh-server: command not found\n"));

    // A null pointer stands for an unset variable. LC_ALL wins over LANG, a value that is not
    // UTF-8 falls back to C.UTF-8, and so does one with a semicolon or space, since the locale
    // ends up unquoted in a shell command line.
    const struct {
        const char* lc_all;
        const char* lang;
        std::string expected;
    } cases[] = {
        {nullptr, nullptr, "C.UTF-8"},
        {nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
        {"sv_SE.utf8", "de_DE.UTF-8", "sv_SE.utf8"},
        {nullptr, "POSIX", "C.UTF-8"},
        {nullptr, "x.UTF-8;reboot", "C.UTF-8"},
        {nullptr, "x.UTF-8 y", "C.UTF-8"},
    };
    const auto value_of = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
    // All three variables are cleared first, or the locale of whoever runs the tests would decide
    // the results.
    const test_support::ScopedEnv lc_all("LC_ALL", std::nullopt);
    const test_support::ScopedEnv lc_ctype("LC_CTYPE", std::nullopt);
    const test_support::ScopedEnv lang("LANG", std::nullopt);
    for (const auto& c : cases) {
        lc_all.set(value_of(c.lc_all));
        lang.set(value_of(c.lang));
        EXPECT_EQ(client_utf8_locale(), c.expected) << (c.lang ? c.lang : "");
    }
}

TEST(MoshClientSearchTest, PathSearchSkipsRelativeFoldersAndExplicitPathIsFinal) {
    test_support::TempDir dir;
    const auto bin = dir.path() / "bin";
    // This folder comes before the real file in the search path below, so a search that tested
    // only for existence would stop here.
    std::filesystem::create_directories(bin / "mosh-client");  // a folder of that name
    const auto real = dir.path() / "real";
    std::filesystem::create_directories(real);
    std::ofstream(real / "mosh-client") << "#!/bin/sh\n";
    std::filesystem::create_directories(dir.path() / "cwd");
    std::ofstream(dir.path() / "cwd" / "mosh-client") << "#!/bin/sh\n";

    const auto cwd = std::filesystem::current_path();
    // The working folder belongs to the whole process. Only non-fatal checks run before it is put
    // back, so a failed one cannot return early and leave later tests in a folder that is gone.
    std::filesystem::current_path(dir.path() / "cwd");
    // Empty and relative entries mean the working folder: never searched.
    const std::string path = "::.:cwd:" + bin.string() + ":" + real.string();
    // The path splits into two empty entries, a dot, cwd, bin and real. The first three would
    // reach the decoy in the working folder and bin holds only a folder, so real supplies the
    // answer.
    EXPECT_EQ(find_executable_in_path("mosh-client", path), std::filesystem::canonical(real / "mosh-client"));
    EXPECT_EQ(find_executable_in_path("mosh-client", std::string_view(":.")), std::nullopt);
    EXPECT_EQ(find_executable_in_path("mosh-client", std::nullopt), std::nullopt);
    std::filesystem::current_path(cwd);

    EXPECT_EQ(check_mosh_client_path(bin / "mosh-client").error().kind, SshErrorKind::MoshClientUnavailable);
    EXPECT_EQ(check_mosh_client_path(dir.path() / "missing").error().kind, SshErrorKind::MoshClientUnavailable);
    // An explicit path that cannot be used ends the search with an error.
    auto folder = find_mosh_client(bin / "mosh-client");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message(),
              "no usable mosh-client was found; install it natively or in a non-Docker WSL distribution");
    auto chosen = find_mosh_client(real / ".." / "real" / "mosh-client");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(mosh_client_label(*chosen), std::filesystem::canonical(real / "mosh-client").string());
}

TEST(MoshClientLaunchTest, CommandLineEnvironmentAndChecks) {
    const MoshClient client{"/usr/bin/mosh-client"};
    const MoshBootstrap bootstrap{60001, SecretString(std::string(kKey))};
    test_support::ScopedEnv lc_all("LC_ALL", "POSIX");
    auto launch = mosh_client_launch(client, bootstrap, "web.example", MoshPrediction::Experimental, 120, 30);
    // The launch has already captured its environment, so clearing the variable now does not alter
    // the values checked below.
    lc_all.set(std::nullopt);
    ASSERT_TRUE(launch) << launch.error().message();
    EXPECT_EQ(launch->program, "/usr/bin/mosh-client");
    // The arguments carry just host and port. The key travels in the environment, since process
    // listings commonly show arguments to other users.
    EXPECT_EQ(launch->arguments, (std::vector<std::string>{"web.example", "60001"}));
    std::vector<std::string> env;
    for (const auto& [name, value] : launch->environment)
        env.push_back(name + "=" + std::string(value.view()));
    // Comparing vectors fixes the order as well as the values. LC_ALL was POSIX during the call,
    // and the launch replaces it with a UTF-8 locale.
    EXPECT_EQ(env, (std::vector<std::string>{"MOSH_KEY=" + std::string(kKey), "MOSH_PREDICTION_DISPLAY=experimental",
                                             "TERM=xterm-256color", "LC_CTYPE=C.UTF-8", "LC_ALL=C.UTF-8"}));
    EXPECT_EQ(mosh_prediction_name(MoshPrediction::Adaptive), "adaptive");

    const std::string host_rule =
        "mosh-client configuration is invalid: host must be a non-empty single DNS name or IP address";
    // The last case breaks two rules, an empty host and zero columns, and expects the message
    // about dimensions, so the size is checked before the host.
    const struct {
        std::string host;
        std::uint16_t columns;
        std::string message;
    } refused[] = {
        {"web example", 80, host_rule},
        {"", 80, host_rule},
        {"  ", 80, host_rule},
        {"web\x7f", 80, host_rule},
        {std::string(256, 'w'), 80, host_rule},
        {"", 0, "mosh-client configuration is invalid: terminal dimensions must be non-zero"},
    };
    for (const auto& c : refused) {
        auto failed = mosh_client_launch(client, bootstrap, c.host, MoshPrediction::Adaptive, c.columns, 24);
        ASSERT_FALSE(failed) << c.host;
        EXPECT_EQ(failed.error().message(), c.message) << c.host;
    }
    EXPECT_EQ(validate_terminal_size(65535), std::uint16_t{65535});
    // The input is wider than 16 bits so that this can be refused; narrowed first, 70000 would
    // wrap to 4464 and pass as a valid size.
    EXPECT_EQ(validate_terminal_size(70000).error().message(),
              "mosh-client configuration is invalid: terminal dimensions must be between 1 and 65535");
    EXPECT_FALSE(validate_terminal_size(0));
}

}  // namespace
}  // namespace vorlinth_ssh
