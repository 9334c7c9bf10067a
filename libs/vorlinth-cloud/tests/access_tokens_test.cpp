/*
 * Tests the two ways to an Azure access token. fetch_client_credentials_token talks to a
 * ProviderFake, whose replies are scripted per tenant and whose recorded requests are then
 * checked. fetch_azure_cli_token runs a shell script named az that each test writes into the first
 * folder of PATH, so real processes, pipes and signals are involved. judge_azure_cli_run is also
 * called directly, for error texts that need no process. The timing tests leave a background
 * helper behind on purpose and then watch /proc until it is gone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "provider_fake.hpp"
#include "test_support/scoped_env.hpp"
#include "cloud_test_print.hpp"
#include "vorlinth_cloud/access_tokens.hpp"

namespace {

using namespace vorlinth_cloud;
using vorlinth_cloud_tests::ProviderFake;
using nlohmann::json;

// Makes one comparable text of either outcome, so a failed check prints the error. A token that is
// present but empty gives "", which differs from every "error ..." text.
std::string token_text(const std::expected<vorlinth_secrets::SecretBuffer, CloudError>& got) {
    return got ? std::string(got->view()) : "error " + got.error().debug();
}

class ClientCredentialsToken : public ::testing::Test {
protected:
    ProviderFake fake;
    // Declared after fake, because members are initialised in order and this one is built from it.
    ProviderClient client = fake.client();
    CloudEndpoints endpoints() const {
        CloudEndpoints e;
        e.azure_authority = fake.base();
        e.azure_resource_manager = "https://management.example.test";
        return e;
    }
};

TEST_F(ClientCredentialsToken, PostsTheFourPairsOnceAndReturnsTheToken) {
    // The fake files its script under the tenant, which is also the first segment of the request
    // path.
    fake.script("tenant-ok", json::array({{{"status", 200}, {"body", R"({"token_type":"Bearer","access_token":"eyJ0"})"}}}));
    auto got = fetch_client_credentials_token(client, endpoints(), "tenant-ok", "app id", "");
    EXPECT_EQ(token_text(got), "eyJ0");
    const auto requests = fake.requests("tenant-ok");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/tenant-ok/oauth2/v2.0/token");
    // An empty secret is still sent, as an empty value.
    EXPECT_EQ(requests[0].body,
              "grant_type=client_credentials&client_id=app%20id&client_secret=&scope=https%3A%2F%2Fmanagement."
              "example.test%2F.default");
}

TEST_F(ClientCredentialsToken, TheEndpointsRefusalsMapByTheirErrorCode) {
    struct Case {
        std::string tenant;
        int status;
        std::string body;
        std::optional<CloudError> expected;  // none: the token "t"
    };
    // An error code in a refusal decides the kind: invalid_client, invalid_request and
    // unauthorized_client blame the credentials, other codes become Provider. In the
    // "tokenwitherror" row the error wins over the token beside it. A reply with neither a usable
    // token nor an error code is UnreadableReply, and so is one that names access_token twice.
    const std::vector<Case> cases = {
        {"ok", 200, R"({"access_token":"t"})", std::nullopt},
        {"client", 401, R"({"error":"invalid_client","error_description":"AADSTS7000215"})",
         CloudError::InvalidCredentials{"invalid_client"}},
        {"request", 400, R"({"error":"invalid_request"})", CloudError::InvalidCredentials{"invalid_request"}},
        {"unauthorized", 400, R"({"error":"unauthorized_client"})",
         CloudError::InvalidCredentials{"unauthorized_client"}},
        {"other", 400, R"({"error":"invalid_scope"})", CloudError::Provider{"invalid_scope", ""}},
        {"tokenwitherror", 400, R"({"access_token":"t","error":"temporarily_unavailable"})",
         CloudError::Provider{"temporarily_unavailable", ""}},
        {"nothing", 200, R"({})", CloudError::UnreadableReply{}},
        {"emptytoken", 200, R"({"access_token":""})", CloudError::UnreadableReply{}},
        {"html", 500, "<html>", CloudError::UnreadableReply{}},
        {"twice", 200, R"({"access_token":"a","access_token":"b"})", CloudError::UnreadableReply{}},
        {"number", 200, R"({"access_token":5})", CloudError::UnreadableReply{}},
        {"noerror", 400, R"({"error_description":"x"})", CloudError::UnreadableReply{}},
    };
    // Each row has a tenant of its own, which keeps the scripted replies and the request counts of
    // the rows apart.
    for (const auto& c : cases) {
        fake.script(c.tenant, json::array({{{"status", c.status}, {"body", c.body}}}));
        auto got = fetch_client_credentials_token(client, endpoints(), c.tenant, "client", "secret");
        // No row expects Cancelled, so it stands in for an unexpected success: the comparison
        // fails, and error() is not called on a result that holds a token.
        if (!c.expected)
            EXPECT_EQ(token_text(got), "t") << c.tenant;
        else
            EXPECT_EQ(got ? CloudError(CloudError::Cancelled{}) : got.error(), *c.expected) << c.tenant;
        EXPECT_EQ(fake.requests(c.tenant).size(), 1u) << c.tenant;  // never retried
    }
}

TEST_F(ClientCredentialsToken, ATenantThatFailsTheIdentifierCheckSendsNothing) {
    // Covers an empty tenant, a space, an underscore, a slash and a length of 129. The hyphen in
    // "tenant-ok" above is accepted.
    for (const std::string& tenant : std::vector<std::string>{"", "a b", "a_b", "a/b", std::string(129, 't')}) {
        auto got = fetch_client_credentials_token(client, endpoints(), tenant, "client", "secret");
        ASSERT_FALSE(got) << tenant;
        EXPECT_EQ(got.error(), CloudError(CloudError::Configuration{"tenant"}));
    }
    // Nothing was scripted for these tenants, so the check goes to the server's folder, where
    // server.log may be the only .log file.
    for (const auto& entry : std::filesystem::directory_iterator(fake.server().folder()))
        if (entry.path().filename() != "server.log") {
            EXPECT_NE(entry.path().extension(), ".log") << entry.path();
        }
}

// Stand-in `az` programs in a folder that is the whole executable search
// path, apart from the system folders the scripts themselves use.
class AzureCliToken : public ::testing::Test {
protected:
    test_support::TempDir bin{"vorlinth-az"};
    // Needs bin to exist first, so the order of these members matters. The system folders come
    // second: an az in bin is found before one installed on the machine.
    test_support::ScopedEnv path{"PATH", bin.path().string() + ":/usr/bin:/bin"};
    std::atomic<bool> cancel{false};
    CloudEndpoints endpoints;

    // Replaces the az script. Before its body runs, the script writes its arguments to the file
    // args, one per line, since the shell's printf repeats its format for each argument. The file
    // needs the execute bit, which chmod sets.
    void stand_in(std::string_view body) {
        const auto file = bin / "az";
        test_support::write_file(file, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (bin / "args").string() + "\"\n" +
                                           std::string(body) + "\n");
        ::chmod(file.c_str(), 0755);
    }
};

TEST_F(AzureCliToken, RunsAzByArgvAndReadsTheAccessToken) {
    // A shell would split this address at the semicolon and run the part in parentheses. Handed
    // over as one argument, it must reach the script unchanged.
    endpoints.azure_resource_manager = "https://management.example.test;$(touch pwned)";
    // Blank lines around the JSON are accepted, as are further fields such as expiresOn.
    stand_in(R"(printf '  \n{"accessToken": "cli-token", "expiresOn": "2030-01-01", "tenant": "t"}\n\n')");
    EXPECT_EQ(token_text(fetch_azure_cli_token(endpoints, cancel)), "cli-token");
    // The address arrives with a slash appended, still on one line, so it was one argument.
    EXPECT_EQ(test_support::read_file(bin / "args"),
              "account\nget-access-token\n--resource\nhttps://management.example.test;$(touch pwned)/\n--output\n"
              "json\n");
    EXPECT_FALSE(std::filesystem::exists(bin / "pwned"));
}

TEST_F(AzureCliToken, StandInRunsGiveTheTokenOrTheirErrors) {
    const std::string long_line(250, 'L');
    struct Case {
        std::string script;
        std::optional<CloudError> expected;  // none: the token "tok"
    };
    // On exit code 0 only the standard output counts, and it must be a single JSON object with
    // accessToken. On failure the error output is judged: a sign-in hint gives CredentialsExpired,
    // a missing az gives az-cli-missing, and otherwise its first line is kept, cut to 200
    // characters. "not found" alone is not enough, as the "resource NOT FOUND" row shows. A script
    // that kills itself counts as a failure with empty error output.
    const std::vector<Case> cases = {
        {R"(echo '{"accessToken":"tok"}')", std::nullopt},
        {R"(echo '{"accessToken":"tok"} trailing'; exit 0)", CloudError::UnreadableReply{}},
        {R"(echo '{"expiresOn":"x"}')", CloudError::UnreadableReply{}},
        {"exit 0", CloudError::UnreadableReply{}},
        {R"(echo "ERROR: Please run 'az login' to setup account." >&2; exit 1)", CloudError::CredentialsExpired{}},
        {R"(echo "ERROR: The refresh token has expired due to inactivity." >&2; exit 1)",
         CloudError::CredentialsExpired{}},
        {R"(echo "AADSTS700082: The refresh token has been revoked" >&2; exit 1)", CloudError::CredentialsExpired{}},
        {"printf '" + long_line + "\\r\\nsecond line\\n' >&2; exit 1", CloudError::Configuration{long_line.substr(0, 200)}},
        {R"(printf 'ERROR: subscription\r\nmore\n' >&2; exit 2)", CloudError::Configuration{"ERROR: subscription"}},
        {"exit 3", CloudError::Configuration{""}},
        {R"(echo "az: extension not found" >&2; exit 1)", CloudError::Configuration{"az-cli-missing"}},
        {R"(echo "resource NOT FOUND" >&2; exit 1)", CloudError::Configuration{"resource NOT FOUND"}},
        {R"(kill -9 $$)", CloudError::Configuration{""}},
    };
    for (const auto& c : cases) {
        stand_in(c.script);
        auto got = fetch_azure_cli_token(endpoints, cancel);
        // An unexpected success is again turned into Cancelled, which no row expects.
        if (!c.expected)
            EXPECT_EQ(token_text(got), "tok") << c.script;
        else
            EXPECT_EQ(got ? CloudError(CloudError::Cancelled{}) : got.error(), *c.expected) << c.script;
    }
}

TEST_F(AzureCliToken, AMissingProgramIsAzCliMissing) {
    test_support::TempDir empty{"vorlinth-no-az"};
    // The system folders are left out here, so an az installed on the machine cannot be picked up.
    path.set(empty.path().string());
    auto got = fetch_azure_cli_token(endpoints, cancel);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), CloudError(CloudError::Configuration{"az-cli-missing"}));
    // A file named az that cannot be run is as good as missing.
    test_support::write_file(empty / "az", "not a program");
    ::chmod((empty / "az").c_str(), 0644);
    EXPECT_EQ(fetch_azure_cli_token(endpoints, cancel).error(), CloudError(CloudError::Configuration{"az-cli-missing"}));
}

TEST_F(AzureCliToken, TheErrorOutputIsReadAsTheCmdRulesSay) {
    struct Case {
        std::string err;
        CloudError expected;
    };
    // Matching ignores case, and a sign-in hint wins over "not found" when both occur. The byte
    // \xff comes back as U+FFFD, and a carriage return is removed only before a line feed, so
    // "only\r" stays whole. An empty first line gives an empty text; the second line is not used
    // instead. The space after \xbd is needed, as a following letter b would be read as part of
    // the hex escape.
    const std::vector<Case> cases = {
        {"'az' is not recognized as an internal or external command", CloudError::Configuration{"az-cli-missing"}},
        {"'AZ' IS NOT RECOGNIZED", CloudError::Configuration{"az-cli-missing"}},
        {"sh: az: not found", CloudError::Configuration{"az-cli-missing"}},
        {"NOT FOUND and then az login", CloudError::CredentialsExpired{}},
        {"Error aadsts700082", CloudError::CredentialsExpired{}},
        {"bad \xff byte\nnext", CloudError::Configuration{"bad \xef\xbf\xbd byte"}},
        {"only\r", CloudError::Configuration{"only\r"}},
        {"\nsecond", CloudError::Configuration{""}},
    };
    for (const auto& c : cases) {
        auto got = judge_azure_cli_run(1, "", c.err);
        ASSERT_FALSE(got) << c.err;
        EXPECT_EQ(got.error(), c.expected) << c.err;
    }
    // With exit code 0 the words "az login" in the error output have no effect, and white space
    // around the JSON is ignored. An empty accessToken is passed on as it is here, unlike in the
    // reply of the token endpoint.
    EXPECT_EQ(token_text(judge_azure_cli_run(0, "\t{\"accessToken\":\"\"}\r\n", "az login")), "");
}

// Linux only: reads the state letter from /proc. The process name stands in parentheses and may
// itself contain one, hence the search from the right. In "42 (sleep) Z 1" the last parenthesis is
// at 9 and the state at 11. A zombie counts as gone, because it has ended and only waits to be
// reaped. Text without a parenthesis counts as still running, and the caller asks again.
bool process_gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Polls, because a killed helper need not have disappeared by the time the fetch returns. After 30
// seconds the final check fails the test instead of letting it hang.
void wait_until_gone(pid_t pid) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!process_gone(pid) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(process_gone(pid)) << pid;
}

TEST_F(AzureCliToken, AHangingCliIsEndedWithItsGroupAtTheTimeLimit) {
    // The stand-in waits as a CLI waiting for a browser sign-in would, with
    // a helper of its own that also holds the outputs open.
    stand_in("sleep 300 &\necho $! > \"" + (bin / "helper").string() + "\"\nwait");
    // The limits are 1.5 seconds and 1 MiB of output. The script has to write the helper's process
    // id within that time, as the last check reads it.
    auto got = fetch_azure_cli_token(endpoints, cancel, CliLimits{std::chrono::milliseconds(1500), 1024 * 1024});
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), CloudError(CloudError::TimedOut{}));
    // The helper is a child of the script, not of the test. Ending the script alone would leave it
    // sleeping for 300 seconds and fail this check.
    wait_until_gone(std::stoi(test_support::read_file(bin / "helper")));
}

TEST_F(AzureCliToken, SettingTheCancelFlagEndsTheCli) {
    // The id goes to a temporary name and is then renamed, so the canceller sees the file only
    // when it is complete. Otherwise it could cancel between the creation and the writing of the
    // file.
    stand_in("sleep 300 &\necho $! > \"" + (bin / "helper").string() + ".tmp\"\nmv \"" +
             (bin / "helper").string() + ".tmp\" \"" + (bin / "helper").string() + "\"\nwait");
    std::thread canceller([this] {
        // The deadline lets the thread finish, and join return, even if the script never starts.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(50);
        while (!std::filesystem::exists(bin / "helper") && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancel = true;
    });
    auto got = fetch_azure_cli_token(endpoints, cancel);
    // Joined before the first ASSERT, which returns from the test on failure; destroying a thread
    // that is still joinable ends the whole program.
    canceller.join();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), CloudError(CloudError::Cancelled{}));
    wait_until_gone(std::stoi(test_support::read_file(bin / "helper")));
}

// The script prints 3,000,000 blanks and then a valid token. Leading blanks alone would be
// accepted, so UnreadableReply shows that the JSON lay beyond the limit of 1,048,576 bytes and was
// dropped.
TEST_F(AzureCliToken, OnlyTheFirstMebibyteOfAnOutputIsRead) {
    // The CLI is never blocked on a full pipe: the rest is read and dropped.
    stand_in(R"(head -c 3000000 /dev/zero | tr '\0' ' '; echo '{"accessToken":"late"}')");
    auto got = fetch_azure_cli_token(endpoints, cancel);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), CloudError(CloudError::UnreadableReply{}));
    // The same on the error output: there is no line feed, so the first line is all blanks, and it
    // is cut to 200 without being trimmed.
    stand_in(R"(head -c 3000000 /dev/zero | tr '\0' ' ' >&2; exit 1)");
    EXPECT_EQ(fetch_azure_cli_token(endpoints, cancel).error(), CloudError(CloudError::Configuration{std::string(200, ' ')}));
}

}  // namespace
