// The theme and scene library lists against the fake account service.
#include <gtest/gtest.h>

#include <thread>

#include "account_peer.hpp"
#include "kestrune_ui_kit/scenes/library_store.hpp"

namespace kestrune_ui_kit::account {
namespace {

using testing::account_code;
using testing::AccountPeer;

// The key under which answers are registered with the fake service: method and path, without the
// query. The theme and the scene refresh use the same path and differ in the query alone, so one
// registered answer serves both.
constexpr std::string_view kLibraryListRequest = "GET /api/desktop/library";

// A valid item for either list. `updateAvailable` follows the parity of `i`: item 1 has an update,
// item 200 has none.
nlohmann::json library_list_item(int i) {
    return {{"packId", "pack-" + std::to_string(i)},
            {"versionId", "v1"},
            {"version", 3},
            {"name", "Theme " + std::to_string(i)},
            {"state", "owned"},
            {"active", false},
            {"updateAvailable", i % 2 == 1},
            {"swatches", {"#112233", "#aabbcc"}}};
}

// `more` is merged last, so it adds keys and would also replace one of the three set here. Its
// default is an empty object because `update` throws on a null value.
std::string library_list_doc(nlohmann::json items, nlohmann::json more = nlohmann::json::object()) {
    nlohmann::json doc = {{"schemaVersion", 1}, {"product", "ssh"}, {"items", std::move(items)}};
    doc.update(more);
    return doc.dump();
}

TEST(LibraryLists, ThemeListIsPublishedInTheServicesOrder) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    nlohmann::json items = nlohmann::json::array();
    // Counting down puts pack-200 at index 0 and pack-1 at index 199, so a list sorted by id on
    // the way would fail the checks at both ends.
    for (int i = 200; i > 0; --i)
        items.push_back(library_list_item(i));
    // The first two items leave the usual shape: pack-200 has no swatches and must read as an
    // empty list, pack-199 carries an unknown key and must still be taken.
    items[0].erase("swatches");
    items[1]["unknown"] = {{"nested", true}};
    peer.answer(kLibraryListRequest, 200, library_list_doc(items, {{"extra", 1}}));
    EXPECT_EQ(account_code(refresh_theme_library(peer.worker())), "none");
    const auto s = peer.snapshot();
    ASSERT_EQ(s.theme_library.size(), 200U);
    EXPECT_EQ(s.theme_library[0].pack_id, "pack-200");
    EXPECT_TRUE(s.theme_library[0].swatches.empty());
    // The last `true` is `updateAvailable`, since 1 % 2 == 1.
    EXPECT_EQ(s.theme_library[199], (LibraryItem{"pack-1", "v1", 3, "Theme 1", "owned", false, true,
                                                 {"#112233", "#aabbcc"}}));
    const auto sent = peer.fake.requests_to("/api/desktop/library");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["query"], "product=ssh");
    // Compares the seven characters of the scheme and its blank, so the token's own text isn't
    // pinned.
    EXPECT_EQ(sent[0]["authorization"].get<std::string>().substr(0, 7), "Bearer ");

    // The scene list asks for scenes and brings the installed packs along.
    const auto scenes = scene_pack_dir("ssh").value();
    std::filesystem::create_directories(scenes);
    test_support::write_file(scenes / "rain.json", "{}");
    // An explicit empty array: a default JSON value would be written as `"items":null`, which is
    // refused.
    peer.answer(kLibraryListRequest, 200, library_list_doc(nlohmann::json::array()));
    EXPECT_EQ(account_code(refresh_scene_library(peer.worker())), "none");
    // `back()` takes the newest request, because the theme request to the same path was recorded
    // before it.
    EXPECT_EQ(peer.fake.requests_to("/api/desktop/library").back()["query"], "product=ssh&kind=scene");
    EXPECT_TRUE(peer.snapshot().scene_library.empty());
    // The id is the file name without its extension, so "rain.json" gives "rain"; the bare `{}`
    // inside is enough for it to be listed.
    EXPECT_EQ(peer.snapshot().installed_scene_ids, std::vector<std::string>{"rain"});
    EXPECT_EQ(peer.snapshot().theme_library.size(), 200U) << "the other list is left alone";
}

TEST(LibraryLists, DocumentAndItemRules) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    // Each use changes one key of an otherwise valid item, so a refusal can be traced to that key.
    const auto with = [](const char* key, nlohmann::json value) {
        nlohmann::json item = library_list_item(1);
        item[key] = std::move(value);
        return library_list_doc({item});
    };
    const auto without = [](const char* key) {
        nlohmann::json item = library_list_item(1);
        item.erase(key);
        return library_list_doc({item});
    };
    // 0 to 200 makes 201 valid items, one more than the largest list accepted above, so the count
    // alone is at fault.
    nlohmann::json many = nlohmann::json::array();
    for (int i = 0; i < 201; ++i)
        many.push_back(library_list_item(i));
    // Two verdicts per body, because the lists don't share every rule: the three-digit swatch is
    // refused for themes and accepted for scenes.
    struct Case {
        const char* what;
        std::string body;
        bool themes_valid;
        bool scenes_valid;
    };
    // Neighbouring cases fix a limit from both sides: names pass at 512 bytes and fail at 513,
    // pack ids pass at 100 and fail at 101. The five swatches are each well formed, so their
    // number is what fails.
    const Case cases[] = {
        {"201 items", library_list_doc(many), false, false},
        {"schemaVersion 1.0", R"({"schemaVersion":1.0,"product":"ssh","items":[]})", false, false},
        {"schemaVersion 2", R"({"schemaVersion":2,"product":"ssh","items":[]})", false, false},
        {"schemaVersion as text", R"({"schemaVersion":"1","product":"ssh","items":[]})", false, false},
        {"another product", R"({"schemaVersion":1,"product":"ftp","items":[]})", false, false},
        {"items missing", R"({"schemaVersion":1,"product":"ssh"})", false, false},
        {"items null", R"({"schemaVersion":1,"product":"ssh","items":null})", false, false},
        {"items an object", R"({"schemaVersion":1,"product":"ssh","items":{}})", false, false},
        // A repeated key keeps its last value, as on the service's side.
        {"a key twice", R"({"schemaVersion":1,"product":"ftp","items":{},"product":"ssh","items":[]})", true, true},
        {"items empty", R"({"schemaVersion":1,"product":"ssh","items":[]})", true, true},
        {"a three-digit swatch", with("swatches", {"#abc"}), false, true},
        {"five swatches", with("swatches", {"#000000", "#000000", "#000000", "#000000", "#000000"}), false, false},
        {"a swatch that is no text", with("swatches", {7}), false, false},
        {"a 512-byte name", with("name", std::string(512, 'n')), true, true},
        {"a 513-byte name", with("name", std::string(513, 'n')), false, false},
        {"version -1", with("version", -1), false, false},
        {"version 1.5", with("version", 1.5), false, false},
        {"packId with a space", with("packId", "dark theme"), false, false},
        {"packId of 100 bytes", with("packId", std::string(100, 'p')), true, true},
        {"packId of 101 bytes", with("packId", std::string(101, 'p')), false, false},
        {"versionId empty", with("versionId", ""), false, false},
        {"active as text", with("active", "false"), false, false},
        {"state missing", without("state"), false, false},
        {"updateAvailable missing", without("updateAvailable"), false, false},
    };
    for (const auto& c : cases) {
        for (const bool themes : {true, false}) {
            // Seeded again before every run, since an accepted body replaces the list. The
            // "before" entry tells a list that was kept from one that was emptied.
            peer.made.service.update([](AccountShared& s) {
                s.theme_library = {LibraryItem{.pack_id = "before"}};
                s.scene_library = {LibraryItem{.pack_id = "before"}};
            });
            peer.answer(kLibraryListRequest, 200, c.body);
            const auto code = themes ? refresh_theme_library(peer.worker()) : refresh_scene_library(peer.worker());
            const bool valid = themes ? c.themes_valid : c.scenes_valid;
            EXPECT_EQ(account_code(code), valid ? "none" : "invalid_response") << c.what << (themes ? " theme" : " scene");
            const auto& list = themes ? peer.snapshot().theme_library : peer.snapshot().scene_library;
            if (!valid) {
                ASSERT_EQ(list.size(), 1U) << c.what;
                EXPECT_EQ(list[0].pack_id, "before") << c.what << ": the previous list stays";
            }
        }
    }
}

TEST(LibraryLists, BodyLimitAndStatusCodes) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    // Ends inside the open text of "pad", an extra key the reader ignores, so the body's length
    // can vary without changing its meaning.
    const std::string head = R"({"schemaVersion":1,"product":"ssh","items":[],"pad":")";
    // The 2 leaves room for the closing quote and brace. `size` must be at least `head.size() +
    // 2`, or the unsigned subtraction wraps.
    const auto padded = [&](std::size_t size) { return head + std::string(size - head.size() - 2, 'x') + "\"}"; };
    ASSERT_EQ(padded(262144).size(), 262144U);
    peer.answer(kLibraryListRequest, 200, padded(262144));
    EXPECT_EQ(account_code(refresh_theme_library(peer.worker())), "none");
    // The same document with one more filler byte, so its size is the sole reason for the refusal.
    peer.answer(kLibraryListRequest, 200, padded(262145));
    EXPECT_EQ(account_code(refresh_theme_library(peer.worker())), "invalid_response");
    // All run on one signed-in peer, so the 401 in the first case must not keep the later
    // refreshes from reaching their own answers.
    const std::pair<int, std::string> statuses[] = {
        {401, "signed_out"}, {403, "forbidden"}, {404, "unavailable"}, {500, "unavailable"}};
    for (const auto& [status, code] : statuses) {
        peer.answer(kLibraryListRequest, status, "");
        EXPECT_EQ(account_code(refresh_theme_library(peer.worker())), code) << status;
    }
    peer.answer(kLibraryListRequest, 200, "<html>");
    EXPECT_EQ(account_code(refresh_theme_library(peer.worker())), "invalid_response");
    // This answer has no status to map, so the code is `network` and not one of those above.
    peer.control({{"answers", {{std::string(kLibraryListRequest), {{"close", true}}}}}});
    EXPECT_EQ(account_code(refresh_theme_library(peer.worker())), "network");
}

TEST(LibraryLists, ASignOutDuringTheRequestPublishesNothing) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.signed_in();
    // The held document is valid and would be published if nothing else happened, so an empty list
    // at the end is owed to the sign-out.
    peer.answer(kLibraryListRequest, 200, library_list_doc({library_list_item(1)}), {{"hold", true}});
    // Written by the thread and read after `join`, which orders the two accesses without a lock.
    std::optional<AccountCode> code;
    // The refresh blocks while the answer is held, so it needs a thread of its own.
    std::thread running([&] { code = refresh_theme_library(peer.worker()); });
    // Kept in a variable and asserted after the join: a failing ASSERT returns from the test at
    // once, and destroying a thread that is still joinable terminates the program.
    const bool arrived = peer.fake.wait_for_requests("/api/desktop/library", 1);
    // Sent after the request has arrived and before the answer is released, which places the
    // sign-out in the middle of the refresh.
    peer.made.service.send(AccountCommand{AccountCommand::SignOut{}});
    peer.fake.release();
    running.join();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(account_code(code), "signed_out");
    EXPECT_TRUE(peer.snapshot().theme_library.empty());
}

}  // namespace
}  // namespace kestrune_ui_kit::account
