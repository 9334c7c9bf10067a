// The approval link of a device-code answer against the outcomes a
// browser's URL reader gives for the same texts.
#include <gtest/gtest.h>

#include "kestrune_ui_kit/account/verification_link.hpp"
#include "verification_link_cases.hpp"

namespace kestrune_ui_kit::account {
namespace {

TEST(VerificationLink, MatchesTheBrowsersReading) {
    for (const auto& c : testing::verification_link_cases) {
        const auto link = verification_link(testing::verification_link_base, c.complete, c.uri, c.user_code);
        EXPECT_EQ(link, c.link ? std::optional<std::string>(std::string(*c.link)) : std::nullopt) << c.what;
    }
}

TEST(VerificationLink, TheBaseAddressIsReadTheSameWay) {
    // A base written with capitals and its default port has the same origin.
    EXPECT_EQ(verification_link("https://Account.Example.test:443", std::nullopt, "https://account.example.test/device",
                                "WDJB-MJHT"),
              "https://account.example.test/device?user_code=WDJB-MJHT");
    EXPECT_EQ(verification_link("https://127.0.0.1:4431", "https://127.0.0.1:4431/device?user_code=X", "", "X"),
              "https://127.0.0.1:4431/device?user_code=X");
    EXPECT_EQ(verification_link("https://127.0.0.1:4431", "https://127.0.0.1:4432/device?user_code=X", "", "X"),
              std::nullopt);
}

TEST(VerificationLink, FormCoding) {
    EXPECT_EQ(form_encode("AZaz09*-._ ~+/%"), "AZaz09*-._+%7E%2B%2F%25");
    EXPECT_EQ(form_decode("a+b%2Bc%2x%"), "a b+c%2x%");
    EXPECT_EQ(form_decode("%e2%82%ac"), "\xE2\x82\xAC");
}

}  // namespace
}  // namespace kestrune_ui_kit::account
