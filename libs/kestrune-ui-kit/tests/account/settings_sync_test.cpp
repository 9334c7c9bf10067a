// The account settings pull and push against the fake account service.
#include <gtest/gtest.h>

#include <thread>

#include "account_peer.hpp"

namespace kestrune_ui_kit::account {
namespace {

using testing::account_code;
using testing::AccountPeer;

constexpr std::string_view kSettingsPath = "/api/desktop/settings";

std::optional<AccountCode> settings_pull(AccountPeer& peer, std::string_view user = "u-1") {
    return run_settings_sync(peer.worker(), user, std::nullopt);
}

std::optional<AccountCode> settings_push(AccountPeer& peer, const nlohmann::json& document,
                                         std::uint64_t revision = 0) {
    return run_settings_sync(peer.worker(), "u-1", SettingsPush{revision, &document});
}

TEST(SettingsSync, APushBodyOfOneMebibyteIsSentOneByteMoreIsNot) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    // {"payload":{"pad":"…"},"revision":0}
    const std::size_t frame = nlohmann::json{{"payload", {{"pad", ""}}}, {"revision", 0}}.dump().size();
    const nlohmann::json exact = {{"pad", std::string(1048576 - frame, 'x')}};
    EXPECT_EQ(account_code(settings_push(peer, exact)), "none");
    const auto sent = peer.fake.requests_to(kSettingsPath);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["method"], "PUT");
    EXPECT_EQ(sent[0]["query"], "product=ssh");
    EXPECT_EQ(sent[0]["body"].get<std::string>().size(), 1048576U);
    EXPECT_EQ(sent[0]["body"].get<std::string>().substr(0, 19), R"({"payload":{"pad":")");
    EXPECT_EQ((*peer.snapshot().settings_document)["revision"], 1);

    const nlohmann::json over = {{"pad", std::string(1048577 - frame, 'x')}};
    EXPECT_EQ(account_code(settings_push(peer, over, 1)), "too_large");
    EXPECT_EQ(peer.fake.requests_to(kSettingsPath).size(), 1U) << "nothing sent";
    EXPECT_EQ(peer.snapshot().settings_error, "too_large");

    // The next run clears the error first; the fake refuses a stale revision.
    EXPECT_EQ(account_code(settings_push(peer, {{"theme", "dark"}}, 0)), "conflict");
    EXPECT_EQ(account_code(settings_push(peer, {{"theme", "dark"}}, 1)), "none");
    EXPECT_FALSE(peer.snapshot().settings_error);
    EXPECT_EQ((*peer.snapshot().settings_document)["theme"], "dark");
}

TEST(SettingsSync, StatusCodesAndAnswerRules) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    const std::string get = "GET " + std::string(kSettingsPath);
    const std::pair<int, std::string> statuses[] = {
        {403, "reauthorize"}, {401, "signed_out"}, {409, "conflict"}, {404, "unavailable"}, {500, "unavailable"}};
    for (const auto& [status, code] : statuses) {
        peer.answer(get, status, R"({"error":"x"})");
        EXPECT_EQ(account_code(settings_pull(peer)), code) << status;
        EXPECT_EQ(peer.snapshot().settings_error, code) << status;
    }
    const std::string kept = R"({"schemaVersion":1,"product":"ssh","revision":4,"b":[1,{"z":null}],"a":"x"})";
    peer.answer(get, 200, kept);
    EXPECT_EQ(account_code(settings_pull(peer)), "none");
    EXPECT_EQ(peer.snapshot().settings_document, nlohmann::json::parse(kept)) << "extra members as received";
    const char* refused[] = {
        R"({"schemaVersion":2,"product":"ssh","revision":4})",
        R"({"schemaVersion":1.0,"product":"ssh","revision":4})",
        R"({"schemaVersion":1,"product":"ftp","revision":4})",
        R"({"schemaVersion":1,"product":"ssh","revision":-1})",
        R"({"schemaVersion":1,"product":"ssh","revision":1.5})",
        R"({"schemaVersion":1,"product":"ssh"})",
        R"([1])",
        "not json",
    };
    for (const char* body : refused) {
        peer.answer(get, 200, body);
        EXPECT_EQ(account_code(settings_pull(peer)), "invalid_response") << body;
        EXPECT_EQ(peer.snapshot().settings_document, nlohmann::json::parse(kept)) << body;
    }
}

TEST(SettingsSync, AnswerSizeLimit) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    const std::string head = R"({"schemaVersion":1,"product":"ssh","revision":4,"pad":")";
    const auto padded = [&](std::size_t size) { return head + std::string(size - head.size() - 2, 'x') + "\"}"; };
    const std::string get = "GET " + std::string(kSettingsPath);
    peer.answer(get, 200, padded(1100000));
    EXPECT_EQ(account_code(settings_pull(peer)), "none");
    EXPECT_EQ((*peer.snapshot().settings_document)["pad"].get<std::string>().size(), 1100000 - head.size() - 2);
    peer.answer(get, 200, padded(1100001));
    EXPECT_EQ(account_code(settings_pull(peer)), "invalid_response");
}

TEST(SettingsSync, AnotherUserOrASignOutGetsNothing) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in({{"settings", {{"schemaVersion", 1}, {"product", "ssh"}, {"revision", 2}}}});
    EXPECT_EQ(account_code(settings_pull(peer, "u-2")), "signed_out");
    EXPECT_TRUE(peer.fake.requests_to(kSettingsPath).empty());

    peer.control({{"answers", {{"PUT " + std::string(kSettingsPath), {{"hold", true}, {"status", 200},
                                                                        {"body", R"({"schemaVersion":1,"product":"ssh","revision":3})"}}}}}});
    const nlohmann::json document = {{"theme", "dark"}};
    std::optional<AccountCode> code;
    std::thread running([&] { code = settings_push(peer, document, 2); });
    const bool arrived = peer.fake.wait_for_requests(kSettingsPath, 1);
    peer.made.service.send(AccountCommand{AccountCommand::SignOut{}});
    peer.fake.release();
    running.join();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(account_code(code), "signed_out");
    EXPECT_FALSE(peer.snapshot().settings_document);
    EXPECT_EQ(peer.snapshot().settings_error, "signed_out");
}

}  // namespace
}  // namespace kestrune_ui_kit::account
