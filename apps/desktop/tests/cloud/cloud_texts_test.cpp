/*
 * Checks the sentences the cloud page shows for provider errors and for the time of the last sync,
 * with no window or server. The error tests pass a case, a provider and a language to one
 * function, then follow an error kept in a connection through the function that shows it. The time
 * tests need a known zone, so they hold a guard object that sets TZ and restores it at the end. TZ
 * belongs to the whole process, so these tests must not run beside others in the same process that
 * read local time.
 */
#include "vorlinth_desktop/cloud/cloud_texts.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include "cloud_test_print.hpp"
#include "test_support/scoped_env.hpp"

namespace vorlinth_desktop {

using vorlinth_cloud::CloudError;
using vorlinth_cloud::CloudProvider;
using vorlinth_i18n::UiLanguage;

TEST(CloudErrorMessage, EachCaseInEnglishByProvider) {
    // The provider matters only for some errors: rejected credentials have three texts, while
    // expired ones share a text between AWS and DigitalOcean and differ for Azure. Details such as
    // AuthFailure are not shown. A configuration detail that matches no known word exactly is put
    // into the general profile message, so tenant has its own sentence but Tenant does not.
    const struct {
        CloudError error;
        CloudProvider provider;
        const char* text;
    } cases[] = {
        {CloudError::InvalidCredentials{"AuthFailure"}, CloudProvider::Aws,
         "Credentials were rejected. Check the access key or profile"},
        {CloudError::InvalidCredentials{"unauthorized"}, CloudProvider::DigitalOcean,
         "The API token is wrong or expired. Enter the token again"},
        {CloudError::InvalidCredentials{""}, CloudProvider::Azure,
         "Azure credentials were rejected. Check the tenant, client ID and secret"},
        {CloudError::PermissionDenied{"UnauthorizedOperation"}, CloudProvider::Aws,
         "Access denied. Allow ec2:DescribeInstances and ec2:DescribeRegions"},
        {CloudError::PermissionDenied{"forbidden"}, CloudProvider::DigitalOcean,
         "The token has no read permission. Create a token with the Read scope"},
        {CloudError::PermissionDenied{"AuthorizationFailed"}, CloudProvider::Azure,
         "No read access to the subscription. Grant the “Reader” role"},
        {CloudError::CredentialsExpired{}, CloudProvider::Aws,
         "Credentials expired. Get new ones (for example aws sso login) and try again"},
        {CloudError::CredentialsExpired{}, CloudProvider::DigitalOcean,
         "Credentials expired. Get new ones (for example aws sso login) and try again"},
        {CloudError::CredentialsExpired{}, CloudProvider::Azure,
         "Your Azure sign-in expired. Run az login again and retry"},
        {CloudError::Throttled{}, CloudProvider::Azure, "Too many requests; the provider refused. Try again shortly"},
        {CloudError::Network{"connect"}, CloudProvider::Aws,
         "Couldn’t reach the provider. Check the network and proxy"},
        // Only the code: the provider's message could say anything.
        {CloudError::Provider{"InternalError", "secret detail"}, CloudProvider::Aws, "Provider error: InternalError"},
        {CloudError::Provider{"", "secret detail"}, CloudProvider::Azure, "Provider error: "},
        {CloudError::UnreadableReply{}, CloudProvider::DigitalOcean, "Couldn’t read the provider’s response"},
        {CloudError::TooManyInstances{}, CloudProvider::Aws, "Too many instances (up to 10,000). Use fewer regions"},
        {CloudError::TimedOut{}, CloudProvider::Azure,
         "It took too long and was stopped. Try again with fewer regions"},
        {CloudError::Cancelled{}, CloudProvider::DigitalOcean, "Cancelled"},
        {CloudError::SecretMissing{}, CloudProvider::Aws,
         "The connection's secret is not in the OS keychain, so nothing was sent to the provider. Edit the connection "
         "and enter the secret again"},
        // Configuration by its detail, compared exactly.
        {CloudError::Configuration{"tenant"}, CloudProvider::Azure, "The tenant ID is malformed"},
        {CloudError::Configuration{"not found"}, CloudProvider::Aws, "Profile not found"},
        {CloudError::Configuration{"subscription"}, CloudProvider::Azure,
         "The subscription ID wasn’t found or is malformed"},
        {CloudError::Configuration{"az-cli-missing"}, CloudProvider::Azure,
         "Azure CLI (az) wasn’t found. Install it and run az login, or use a service principal"},
        {CloudError::Configuration{"aws-cli-missing"}, CloudProvider::Aws,
         "This profile has no keys and the AWS CLI wasn’t found (SSO and role switching need the AWS CLI)"},
        {CloudError::Configuration{"credential"}, CloudProvider::Aws, "Couldn’t read the profile: credential"},
        {CloudError::Configuration{"Tenant"}, CloudProvider::Azure, "Couldn’t read the profile: Tenant"},
        {CloudError::Configuration{"Error: SSO session expired"}, CloudProvider::Aws,
         "Couldn’t read the profile: Error: SSO session expired"},
    };
    // The error's debug form is printed because several cases share a text, and the text alone
    // would not tell which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(cloud_error_message(UiLanguage::En, c.error, c.provider), c.text) << c.error.debug();
}

// A connection keeps its last error as the user was told it, and it is
// shown so in any language; the case an earlier version kept instead is said
// in the language of the moment.
TEST(CloudErrorMessage, AConnectionsLastErrorIsShownAsKeptAndAnEarlierCaseInTheLanguageOfTheMoment) {
    vorlinth_cloud::Connection connection = vorlinth_cloud::Connection::create_default();
    // Needed for the last step: an old error code holds no provider, so the wording about the
    // token comes from the connection.
    connection.provider = CloudProvider::DigitalOcean;
    // No error kept gives an empty string, not a placeholder.
    EXPECT_EQ(cloud_last_error_text(UiLanguage::En, connection), "");
    // A finished sentence is returned as it is, even when it is Korean and English is asked for.
    connection.last_error = "공급자 오류: Blocked";
    EXPECT_EQ(cloud_last_error_text(UiLanguage::En, connection), "공급자 오류: Blocked");
    EXPECT_EQ(cloud_last_error_text(UiLanguage::Ko, connection), "공급자 오류: Blocked");
    // This form is recognised as a code and not a sentence, so the text now depends on the
    // language asked for.
    connection.last_error = "error:invalid-credentials";
    EXPECT_EQ(cloud_last_error_text(UiLanguage::En, connection),
              "The API token is wrong or expired. Enter the token again");
    EXPECT_EQ(cloud_last_error_text(UiLanguage::Ko, connection),
              "API 토큰이 맞지 않거나 만료됐습니다. 토큰을 다시 넣으세요");
}

// Also shows what is filled in: the detail for a configuration error, but only the code for a
// provider error, so busy does not appear.
TEST(CloudErrorMessage, KoreanIsTheSourceText) {
    EXPECT_EQ(cloud_error_message(UiLanguage::Ko, CloudError::Configuration{"credential"}, CloudProvider::Aws),
              "프로필을 읽지 못했습니다: credential");
    EXPECT_EQ(cloud_error_message(UiLanguage::Ko, CloudError::Provider{"Conflict", "busy"}, CloudProvider::Azure),
              "공급자 오류: Conflict");
    EXPECT_EQ(cloud_error_message(UiLanguage::Ko, CloudError::Cancelled{}, CloudProvider::Aws), "취소했습니다");
}

// TZ for the test's length; the zone from before comes back, and the C
// library reads it again, at its end.
class CloudTextsZone {
public:
    // The member is set up before the body runs, so tzset already finds the new TZ.
    explicit CloudTextsZone(const char* zone) : env_(std::in_place, "TZ", zone) { tzset(); }
    // Members are destroyed only after this body. Without the explicit reset, tzset would read the
    // test's zone once more and the C library would keep it.
    ~CloudTextsZone() {
        env_.reset();
        tzset();
    }
    // A copy would restore the variable a second time, perhaps in the middle of another test's
    // zone.
    CloudTextsZone(const CloudTextsZone&) = delete;
    CloudTextsZone& operator=(const CloudTextsZone&) = delete;

private:
    // Optional only so that the destructor can end it early, before its call to tzset.
    std::optional<test_support::ScopedEnv> env_;
};

TEST(LastSyncText, LocalMonthDayHourMinuteOrNotYet) {
    // Nine hours east of UTC, written the POSIX way (offsets west are positive).
    CloudTextsZone seoul("KST-9");
    // Times are cut to the minute, not rounded to the nearest: 59,999 ms is still 09:00. Below
    // zero the cut must go down: -60,001 ms lies in the second minute before the epoch and gives
    // 08:58, where plain integer division would stop at -1 and give 08:59.
    const struct {
        std::optional<std::int64_t> ms;
        const char* text;
    } cases[] = {
        {std::nullopt, "Not yet"},
        {0, "01-01 09:00"},
        {59'999, "01-01 09:00"},
        {60'000, "01-01 09:01"},
        // Rounded down before 1970 as well: one millisecond before the epoch
        // is 08:59:59.999, not 09:00.
        {-1, "01-01 08:59"},
        {-60'000, "01-01 08:59"},
        {-60'001, "01-01 08:58"},
        // 2026-12-19 15:04:05.678 UTC is past midnight in the zone.
        {1'797'692'645'678, "12-20 00:04"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(last_sync_text(UiLanguage::En, c.ms), c.text) << (c.ms ? std::to_string(*c.ms) : "none");
    // The missing value is the only result here that depends on the language; no zone is involved.
    EXPECT_EQ(last_sync_text(UiLanguage::Ko, std::nullopt), "아직 안 함");
}

// The same instants as above in another zone, so a fixed offset in the code would fail one of the
// two tests.
TEST(LastSyncText, FollowsTheComputersZone) {
    CloudTextsZone utc("UTC0");
    EXPECT_EQ(last_sync_text(UiLanguage::En, 0), "01-01 00:00");
    // One millisecond back crosses the minute, the day and the year at once; the year is not
    // shown.
    EXPECT_EQ(last_sync_text(UiLanguage::En, -1), "12-31 23:59");
}

}  // namespace vorlinth_desktop
