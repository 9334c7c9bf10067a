/*
 * Tests how AWS profiles are read and turned into credentials. parse_aws_ini and aws_static_keys
 * are checked on texts alone. The AwsProfiles fixture points the two file variables and PATH into
 * a temporary folder, so the config file, the credentials file and the aws program are all the
 * test's own. resolve_aws_credentials goes from the files to the program, and a test reaches the
 * program by leaving the profile without a complete key pair in either file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "cloud_test_print.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_cloud/aws/profiles.hpp"

namespace {

using namespace vorlinth_cloud;
using namespace vorlinth_cloud::aws;

// One text covers the rules together. Lines before the first header and lines without an equals
// sign are dropped, keys are lowered, and names and values are trimmed. A repeated header
// continues its section. A "#" after a value belongs to the value.
TEST(AwsIni, ParsesSectionsKeysAndCommentsAsTheToolsWriteThem) {
    const IniFile file = parse_aws_ini(
        "ignored = before any header\r\n"
        "[default]\r\n"
        "AWS_Access_Key_ID = AKID \r\n"
        "region = eu-west-1 # main\n"
        "# a comment\n"
        "  ; another\n"
        "no equals sign here\n"
        "[ profile dev ]\n"
        "key=a=b\n"
        "[]\n"
        "empty = \n"
        "[default]\n"
        "output = json\n"
        "region = us-east-2");
    // The three are "default", "profile dev" and the one with an empty name from "[]".
    ASSERT_EQ(file.size(), 3u);
    const IniSection& defaults = file.at("default");
    EXPECT_EQ(defaults.at("aws_access_key_id"), "AKID");
    EXPECT_EQ(defaults.at("region"), "us-east-2");  // a later value replaces, the section continues
    EXPECT_EQ(defaults.at("output"), "json");
    EXPECT_EQ(defaults.size(), 3u);
    // Split at the first equals sign only, so the value may contain more of them.
    EXPECT_EQ(file.at("profile dev").at("key"), "a=b");
    EXPECT_EQ(file.at("").at("empty"), "");
    // Parsed by itself, because in the text above a later region replaces this value.
    EXPECT_EQ(parse_aws_ini("[x]\nregion = eu-west-1 # main").at("x").at("region"), "eu-west-1 # main");
    // A byte-order mark is kept, so the first header is not one.
    const IniFile bom = parse_aws_ini("\xEF\xBB\xBF[default]\nregion = a\n[b]\nregion = b");
    // The line with the mark is no header, so its region comes before any section and is dropped
    // too; only [b] remains.
    EXPECT_EQ(bom.count("default"), 0u);
    EXPECT_EQ(bom.size(), 1u);
    EXPECT_TRUE(parse_aws_ini("").empty());
}

// Each argument points into a temporary IniFile, which lives until the end of the full expression
// and so outlasts the call. A null section, an empty secret and a missing key id all give no keys.
TEST(AwsIni, StaticKeysNeedBothTextsAndKeepOnlyANonEmptyToken) {
    EXPECT_FALSE(aws_static_keys(nullptr));
    EXPECT_FALSE(aws_static_keys(&parse_aws_ini("[p]\naws_access_key_id = A\naws_secret_access_key =").at("p")));
    EXPECT_FALSE(aws_static_keys(&parse_aws_ini("[p]\naws_secret_access_key = S").at("p")));
    auto plain = aws_static_keys(&parse_aws_ini("[p]\naws_access_key_id=A\naws_secret_access_key=S\n"
                                                "aws_session_token=")
                                      .at("p"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->access_key_id, "A");
    EXPECT_EQ(plain->secret_access_key.view(), "S");
    // An empty token in the file counts as none and does not become an empty session token.
    EXPECT_FALSE(plain->session_token);
    auto with_token = aws_static_keys(
        &parse_aws_ini("[p]\naws_access_key_id=A\naws_secret_access_key=S\naws_session_token=T").at("p"));
    ASSERT_TRUE(with_token && with_token->session_token);
    EXPECT_EQ(with_token->session_token->view(), "T");
}

// The two shared files and a folder with a stand-in `aws` as the search path.
class AwsProfiles : public ::testing::Test {
protected:
    test_support::TempDir dir{"vorlinth-aws"};
    // Needs dir to be initialised first. The file itself does not exist until files() writes it.
    test_support::ScopedEnv config{"AWS_CONFIG_FILE", (dir / "config").string()};
    test_support::ScopedEnv credentials{"AWS_SHARED_CREDENTIALS_FILE", (dir / "credentials").string()};
    // The folder bin comes first, so the script there is found before an installed aws; the system
    // folders serve the script's own commands.
    test_support::ScopedEnv path{"PATH", (dir / "bin").string() + ":/usr/bin:/bin"};
    std::atomic<bool> cancel{false};

    AwsProfiles() { std::filesystem::create_directories(dir / "bin"); }

    // Replaces both files at once, so nothing from an earlier call in the same test remains.
    void files(std::string_view config_text, std::string_view credentials_text) {
        test_support::write_file(dir / "config", config_text);
        test_support::write_file(dir / "credentials", credentials_text);
    }
    // The script records its arguments in the file args, one per line, before the body runs. Each
    // run overwrites them, so the file shows the latest one.
    void stand_in(std::string_view body) {
        const auto file = dir / "bin" / "aws";
        test_support::write_file(file, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (dir / "args").string() + "\"\n" +
                                           std::string(body) + "\n");
        ::chmod(file.c_str(), 0755);
    }
    // Gives "key id/secret" or "error ...". A session token is not shown, so tests that care about
    // it build their own text.
    std::string resolved_key(std::string_view profile) {
        auto got = resolve_aws_credentials(profile, cancel);
        return got ? got->access_key_id + "/" + std::string(got->secret_access_key.view())
                   : "error " + got.error().debug();
    }
};

TEST_F(AwsProfiles, FilePathsComeFromTheVariablesElseTheHomeFolder) {
    EXPECT_EQ(aws_config_path(), dir / "config");
    EXPECT_EQ(aws_credentials_path(), dir / "credentials");
    // With both variables unset the paths come from HOME, and with HOME unset as well there is no
    // path at all.
    config.set(std::nullopt);
    credentials.set(std::nullopt);
    test_support::ScopedEnv home{"HOME", "/home/someone"};
    EXPECT_EQ(aws_config_path(), std::filesystem::path("/home/someone/.aws/config"));
    EXPECT_EQ(aws_credentials_path(), std::filesystem::path("/home/someone/.aws/credentials"));
    home.set(std::nullopt);
    EXPECT_FALSE(aws_config_path());
    EXPECT_FALSE(aws_credentials_path());
}

TEST_F(AwsProfiles, TheProfileListJoinsBothFilesSortedByByte) {
    // In the config file only [default] and "profile" headers name profiles, so the sso-session
    // and services sections do not appear. In the credentials file a header is the name as it
    // stands, which is why "profile dev" appears whole. The "a" found in both files is listed
    // once.
    files("[profile c]\n[profile  a ]\n[sso-session s]\n[services x]\n[default]\n[profile default]\n",
          "[b]\n[a]\n[profile dev]\n");
    EXPECT_EQ(list_aws_profiles(), (std::vector<std::string>{"a", "b", "c", "default", "profile dev"}));
    files("", "");
    EXPECT_TRUE(list_aws_profiles().empty());
    std::filesystem::remove(dir / "config");
    test_support::write_file(dir / "credentials", "[ok]\n\xff\xfe");
    // One ill-formed byte discards the whole file, including the valid [ok] header before it; the
    // removed config file adds nothing either.
    EXPECT_TRUE(list_aws_profiles().empty());  // not UTF-8: an empty file
}

TEST_F(AwsProfiles, TheRegionIsReadFromTheConfigFileAlone) {
    // The default profile takes its region from [default] although [profile default] has one too.
    files("[default]\nregion = eu-west-1 # main\n[profile default]\nregion = nope\n[profile dev]\nregion = \n"
          "[profile Work]\nregion = ap-northeast-2\n",
          "[work]\nregion = us-west-1\n");
    EXPECT_EQ(aws_profile_region("default"), "eu-west-1 # main");
    EXPECT_EQ(aws_profile_region("Work"), "ap-northeast-2");
    // Names are compared with case, so "Work" does not serve, and the [work] section of the
    // credentials file is not consulted.
    EXPECT_FALSE(aws_profile_region("work"));
    // An empty region reads as no region.
    EXPECT_FALSE(aws_profile_region("dev"));
    EXPECT_FALSE(aws_profile_region("missing"));
}

TEST_F(AwsProfiles, ResolutionTriesTheCredentialsFileThenTheConfigFileThenTheCli) {
    stand_in(R"(echo '{"Version": 1, "AccessKeyId": "CLI", "SecretAccessKey": "cli-secret", "SessionToken": null}')");
    // Each profile stops at a different stage. "default" has keys in both files, and the
    // credentials file wins. "dev" finds only "[profile dev]" in the credentials file, which is
    // not its name there, and so takes the config file's keys. "half" has a key id in both files
    // but no secret, so it goes on to the program.
    files("[default]\naws_access_key_id = CONF\naws_secret_access_key = conf-secret\n"
          "[profile dev]\naws_access_key_id = DEVCONF\naws_secret_access_key = dev-conf\n"
          "[profile half]\naws_access_key_id = HALF\naws_secret_access_key = \n",
          "[default]\naws_access_key_id = CRED\naws_secret_access_key = cred-secret\n"
          "[profile dev]\naws_access_key_id = WRONG\naws_secret_access_key = wrong\n"
          "[half]\naws_access_key_id = HALF\n");
    EXPECT_EQ(resolved_key("default"), "CRED/cred-secret");
    EXPECT_EQ(resolved_key("dev"), "DEVCONF/dev-conf");
    EXPECT_EQ(resolved_key("half"), "CLI/cli-secret");
    // Only "half" reached the program, so these are the arguments of its run.
    EXPECT_EQ(test_support::read_file(dir / "args"), "configure\nexport-credentials\n--profile\nhalf\n--format\nprocess\n");
    files("[profile default]\naws_access_key_id = PD\naws_secret_access_key = pd\n", "");
    EXPECT_EQ(resolved_key("default"), "CLI/cli-secret");  // only [default] serves "default"
}

TEST_F(AwsProfiles, TheCliStandInGivesCredentialsOrItsErrors) {
    // Both files are empty, so every row must go through the program.
    files("", "");
    const std::string long_line(250, 'E');
    struct Case {
        std::string script;
        std::string expected;
    };
    // An empty SessionToken is treated like an absent one, and a repeated AccessKeyId makes the
    // reply unreadable. For failures, "aws sso login" or an expired session gives
    // CredentialsExpired, while a profile that could not be found gives the fixed text "not
    // found". The word sso alone decides nothing: "sso start url missing" comes back as the first
    // line of the output, without its carriage return. The last row shows the cut from 250 to 200
    // characters.
    const std::vector<Case> cases = {
        {R"(echo '{"AccessKeyId":"A","SecretAccessKey":"S","SessionToken":"T","Expiration":"2030"}')", "A/S+T"},
        {R"(echo '{"AccessKeyId":"A","SecretAccessKey":"S","SessionToken":""}')", "A/S"},
        {R"(echo '{"AccessKeyId":"A","SecretAccessKey":"S"}')", "A/S"},
        {R"(echo '{"AccessKeyId":"A"}')", "error UnreadableReply"},
        {R"(echo '{"AccessKeyId":"A","SecretAccessKey":"S","AccessKeyId":"B"}')", "error UnreadableReply"},
        {"exit 0", "error UnreadableReply"},
        {R"(echo "Error loading SSO Token: Token for x does not exist" >&2; echo "run aws sso login" >&2; exit 255)",
         "error CredentialsExpired"},
        {R"(echo "The SSO session has Expired" >&2; exit 255)", "error CredentialsExpired"},
        {R"(echo "The config profile (nope) could not be found" >&2; exit 255)", "error Configuration(\"not found\")"},
        {R"(echo "Profile nope: NOT FOUND" >&2; exit 255)", "error Configuration(\"not found\")"},
        {R"(printf 'sso start url missing\r\nsecond\n' >&2; exit 1)", "error Configuration(\"sso start url missing\")"},
        {"printf '" + long_line + "\\n' >&2; exit 1", "error Configuration(\"" + long_line.substr(0, 200) + "\")"},
    };
    for (const auto& c : cases) {
        stand_in(c.script);
        auto got = resolve_aws_credentials("cli-only", cancel);
        // The "+" part appears only with a session token, which tells "A/S+T" from "A/S".
        const std::string text = got ? got->access_key_id + "/" + std::string(got->secret_access_key.view()) +
                                           (got->session_token ? "+" + std::string(got->session_token->view()) : "")
                                     : "error " + got.error().debug();
        EXPECT_EQ(text, c.expected) << c.script;
    }
}

TEST_F(AwsProfiles, AMissingCliIsAwsCliMissingAndAHangingOneIsEnded) {
    files("", "");
    // The folder "empty" is never created, so the search finds no aws at all.
    path.set((dir / "empty").string());
    EXPECT_EQ(resolved_key("sso"), "error Configuration(\"aws-cli-missing\")");
    path.set((dir / "bin").string() + ":/usr/bin:/bin");
    // An SSO profile's CLI waiting for a browser sign-in.
    stand_in("touch \"" + (dir / "started").string() + "\"\nsleep 300");
    // The script would sleep for 300 seconds, so only the limit of 1.5 seconds can end this run.
    auto timed = resolve_aws_credentials("sso", cancel, CliLimits{std::chrono::milliseconds(1500), 1024 * 1024});
    ASSERT_FALSE(timed);
    EXPECT_EQ(timed.error(), CloudError(CloudError::TimedOut{}));
    // The timed run left this file behind. If it stayed, the canceller would set the flag at once,
    // perhaps before the second program had started.
    std::filesystem::remove(dir / "started");
    std::thread canceller([this] {
        // The deadline bounds the wait, so that join returns even if the script never runs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(50);
        while (!std::filesystem::exists(dir / "started") && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancel = true;
    });
    auto cancelled = resolve_aws_credentials("sso", cancel);
    // Comes before the ASSERT, since a failed one leaves the function and would destroy a thread
    // not yet joined.
    canceller.join();
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), CloudError(CloudError::Cancelled{}));
}

}  // namespace
