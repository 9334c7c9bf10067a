// Theme and scene pack downloads against the fake account service.
#include <gtest/gtest.h>

#include <thread>

#include "account_peer.hpp"
#include "kestrune_ui_kit/scenes/library_store.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace kestrune_ui_kit::account {
namespace {

using testing::account_code;
using testing::AccountPeer;

std::string pack_download_digest(std::string_view bytes) {
    return vorlinth_secrets::lower_hex(
        vorlinth_secrets::sha256(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
}

std::string pack_download_scene(std::string_view name = "Rain") {
    return nlohmann::json{{"format", "kestrune-scene-design"}, {"product", "ssh"}, {"name", name}}.dump();
}

// A package or scene grown to exactly `size` bytes with padding inside it.
std::string pack_download_padded(std::string document, std::size_t size) {
    document.pop_back();  // the closing brace
    document += R"(,"source":")";
    document += std::string(size - document.size() - 2, 'x');
    document += "\"}";
    return document;
}

// The fake answers the download with this body and these headers.
void pack_download_answer(const AccountPeer& peer, std::string_view request, const std::string& body,
                          nlohmann::json headers) {
    peer.answer(request, 200, body, {{"headers", std::move(headers)}});
}

bool pack_download_installed(std::string_view pack, std::string_view version) {
    return std::filesystem::exists(installed_theme_dir().value() / "ssh" /
                                   (std::string(pack) + "." + std::string(version) + ".json"));
}

TEST(PackDownloads, VersionNumbers) {
    const std::pair<std::string_view, std::optional<std::uint64_t>> cases[] = {
        {"7", 7},         {"+7", 7},   {"0", 0},    {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", std::nullopt}, {"-1", std::nullopt}, {"seven", std::nullopt},
        {"", std::nullopt}, {"+", std::nullopt}, {"1 ", std::nullopt}, {"++1", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parse_pack_version(text), value) << text;
}

TEST(PackDownloads, IdsAreCheckedBeforeAnyRequest) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    for (const std::string& bad : {std::string(101, 'p'), std::string(), std::string("a/b"), std::string("a b")}) {
        EXPECT_EQ(account_code(install_theme_pack(peer.worker(), bad, "v1")), "invalid_response") << bad;
        EXPECT_EQ(account_code(install_theme_pack(peer.worker(), "p", bad)), "invalid_response") << bad;
        EXPECT_EQ(account_code(install_scene_pack(peer.worker(), bad, "v1")), "invalid_response") << bad;
    }
    EXPECT_TRUE(peer.fake.requests().empty());
    const std::string longest(100, 'p');
    const std::string payload = testing::theme_package("Dusk");
    peer.control({{"packs", {{"themes/" + longest + "/v1", {{"payload", payload}, {"version", 4}}}}}});
    EXPECT_EQ(account_code(install_theme_pack(peer.worker(), longest, "v1")), "none");
    EXPECT_EQ(load_installed_theme_with_version("ssh", longest, "v1").value().second, 4U);
    const auto sent = peer.fake.requests_to("/api/desktop/themes/" + longest + "/v1");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["query"], "product=ssh");
    EXPECT_EQ(peer.snapshot().installed_theme_ids, (std::vector<ThemeVersion>{{longest, "v1"}}));
}

TEST(PackDownloads, TheServicesHeadersMustVouchForTheTheme) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    const std::string payload = testing::theme_package("Dusk");
    const std::string digest = pack_download_digest(payload);
    std::string upper = digest;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct Case {
        const char* what;
        nlohmann::json headers;
        std::string code;
        std::uint64_t version = 0;
    };
    const Case cases[] = {
        {"no version", {{"X-KESTRUNE-Payload-SHA256", digest}}, "invalid_response"},
        {"version 0", {{"X-KESTRUNE-Payload-SHA256", digest}, {"X-KESTRUNE-Pack-Version", "0"}}, "invalid_response"},
        {"version -1", {{"X-KESTRUNE-Payload-SHA256", digest}, {"X-KESTRUNE-Pack-Version", "-1"}}, "invalid_response"},
        {"version a word", {{"X-KESTRUNE-Payload-SHA256", digest}, {"X-KESTRUNE-Pack-Version", "seven"}},
         "invalid_response"},
        {"version above 64 bits",
         {{"X-KESTRUNE-Payload-SHA256", digest}, {"X-KESTRUNE-Pack-Version", "18446744073709551616"}},
         "invalid_response"},
        {"no digest", {{"X-KESTRUNE-Pack-Version", "7"}}, "invalid_response"},
        {"a digest with byte 0x80",
         {{"X-KESTRUNE-Payload-SHA256", digest.substr(1) + "\xC2\x80"}, {"X-KESTRUNE-Pack-Version", "7"}},
         "invalid_response"},
        {"a digest of other bytes",
         {{"X-KESTRUNE-Payload-SHA256", pack_download_digest("other")}, {"X-KESTRUNE-Pack-Version", "7"}},
         "invalid_theme"},
        {"a digest that is no digest", {{"X-KESTRUNE-Payload-SHA256", "abc"}, {"X-KESTRUNE-Pack-Version", "7"}},
         "invalid_theme"},
        {"version +7, digest in capitals",
         {{"X-KESTRUNE-Payload-SHA256", upper}, {"X-KESTRUNE-Pack-Version", "+7"}}, "none", 7},
    };
    for (const auto& c : cases) {
        pack_download_answer(peer, "GET /api/desktop/themes/dusk/v1", payload, c.headers);
        EXPECT_EQ(account_code(install_theme_pack(peer.worker(), "dusk", "v1")), c.code) << c.what;
        EXPECT_EQ(pack_download_installed("dusk", "v1"), c.code == "none") << c.what;
        if (c.code == "none") {
            EXPECT_EQ(load_installed_theme_with_version("ssh", "dusk", "v1").value().second, c.version);
        }
    }
}

TEST(PackDownloads, OversizedPacksAreRefusedAndNothingIsStored) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    const std::string largest = pack_download_padded(testing::theme_package("Dusk"), 65536);
    const std::string theme = pack_download_padded(testing::theme_package("Dusk"), 65537);
    const std::string scene_largest = pack_download_padded(pack_download_scene(), 16384);
    const std::string scene = pack_download_padded(pack_download_scene(), 16385);
    ASSERT_EQ(theme.size(), 65537U);
    ASSERT_EQ(scene.size(), 16385U);
    peer.control({{"packs",
                   {{"themes/big/v1", {{"payload", theme}, {"version", 1}}},
                    {"themes/big/v2", {{"payload", largest}, {"version", 2}}},
                    {"scenes/big/v1", {{"payload", scene}}},
                    {"scenes/big/v2", {{"payload", scene_largest}}},
                    {"scenes/bad/v1", {{"payload", R"({"format":"kestrune-scene-design","product":"ftp","name":"x"})"}}},
                    {"scenes/odd/v1", {{"payload", pack_download_scene()}, {"sha256", pack_download_digest("x")}}}}}});
    EXPECT_EQ(account_code(install_theme_pack(peer.worker(), "big", "v1")), "invalid_theme");
    EXPECT_FALSE(pack_download_installed("big", "v1"));
    EXPECT_EQ(account_code(install_theme_pack(peer.worker(), "big", "v2")), "none");
    const auto scenes = scene_pack_dir("ssh").value();
    EXPECT_EQ(account_code(install_scene_pack(peer.worker(), "big", "v1")), "invalid_theme");
    EXPECT_FALSE(std::filesystem::exists(scenes / "big.json"));
    for (const char* refused : {"bad", "odd"}) {
        EXPECT_EQ(account_code(install_scene_pack(peer.worker(), refused, "v1")), "invalid_theme") << refused;
        EXPECT_FALSE(std::filesystem::exists(scenes / (std::string(refused) + ".json"))) << refused;
    }
    EXPECT_EQ(account_code(install_scene_pack(peer.worker(), "big", "v2")), "none");
    EXPECT_EQ(test_support::read_file(scenes / "big.json"), scene_largest);
    EXPECT_EQ(peer.snapshot().installed_scene_ids, std::vector<std::string>{"big"});
    EXPECT_EQ(peer.fake.requests_to("/api/desktop/scenes/big/v2")[0]["query"], "product=ssh");
}

TEST(PackDownloads, StatusCodes) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    const std::pair<int, std::string> statuses[] = {
        {403, "forbidden"}, {401, "unavailable"}, {404, "unavailable"}, {500, "unavailable"}};
    for (const auto& [status, code] : statuses) {
        peer.answer("GET /api/desktop/themes/p/v1", status, "");
        EXPECT_EQ(account_code(install_theme_pack(peer.worker(), "p", "v1")), code) << status;
        peer.answer("GET /api/desktop/scenes/p/v1", status, "");
        EXPECT_EQ(account_code(install_scene_pack(peer.worker(), "p", "v1")), code) << status;
    }
}

TEST(PackDownloads, TheSameVersionTwiceLeavesOneEntry) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    const std::string payload = testing::theme_package("Dusk");
    peer.control({{"packs", {{"themes/dusk/v1", {{"payload", payload}, {"version", 3}}}}}});
    EXPECT_EQ(account_code(install_theme_pack(peer.worker(), "dusk", "v1")), "none");
    EXPECT_EQ(account_code(install_theme_pack(peer.worker(), "dusk", "v1")), "none");
    EXPECT_EQ(peer.snapshot().installed_theme_ids, (std::vector<ThemeVersion>{{"dusk", "v1"}}));
    // A version is immutable: other bytes under the same version are refused.
    const std::string other = testing::theme_package("Dawn");
    peer.control({{"packs", {{"themes/dusk/v1", {{"payload", other}, {"version", 3}}}}}});
    EXPECT_EQ(account_code(install_theme_pack(peer.worker(), "dusk", "v1")), "invalid_theme");
    EXPECT_EQ(load_installed_theme("ssh", "dusk", "v1").value().name, "Dusk");
}

TEST(PackDownloads, ASignOutDuringADownloadStopsAThemeButNotAScene) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    const std::string payload = testing::theme_package("Dusk");
    peer.answer("GET /api/desktop/themes/dusk/v1", 200, payload,
                {{"hold", true},
                 {"headers", {{"X-KESTRUNE-Payload-SHA256", pack_download_digest(payload)},
                              {"X-KESTRUNE-Pack-Version", "1"}}}});
    std::optional<AccountCode> code;
    std::thread running([&] { code = install_theme_pack(peer.worker(), "dusk", "v1"); });
    const bool arrived = peer.fake.wait_for_requests("/api/desktop/themes/dusk/v1", 1);
    peer.made.service.send(AccountCommand{AccountCommand::SignOut{}});
    peer.fake.release();
    running.join();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(account_code(code), "signed_out");
    EXPECT_FALSE(pack_download_installed("dusk", "v1"));
    EXPECT_TRUE(peer.snapshot().installed_theme_ids.empty());

    // A scene pack belongs to the machine: one whose account moved on
    // while it was fetched is installed all the same.
    const std::string scene = pack_download_scene();
    pack_download_answer(peer, "GET /api/desktop/scenes/rain/v1", scene,
                         {{"X-KESTRUNE-Payload-SHA256", pack_download_digest(scene)}});
    peer.made.service.send(AccountCommand{AccountCommand::SignOut{}});
    EXPECT_EQ(account_code(install_scene_pack(peer.worker(), "rain", "v1")), "none");
    EXPECT_TRUE(std::filesystem::exists(scene_pack_dir("ssh").value() / "rain.json"));
}

}  // namespace
}  // namespace kestrune_ui_kit::account
