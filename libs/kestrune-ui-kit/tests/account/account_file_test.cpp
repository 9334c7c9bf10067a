// The account file, the strict reader of the service's answers, the token
// checks and the scene pack folder, without a network.
#include <gtest/gtest.h>

#include <string>

#include "kestrune_ui_kit/account/account_answers.hpp"
#include "kestrune_ui_kit/account/account_file.hpp"
#include "kestrune_ui_kit/account/account_worker.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace kestrune_ui_kit::account {
namespace {

namespace fs = std::filesystem;

// A colour-theme store in a folder of its own; nothing is created up front.
struct AccountStoreFolder {
    // The order of these members matters: they are initialised from top to bottom, folder is built
    // from dir, and store reads folder. They are destroyed in reverse, so the variable's guard
    // goes first and the directory last.
    test_support::TempDir dir{"kestrune-account-file"};
    fs::path folder = dir.path() / "prefs";
    // Only the folder part of this path counts for the account code. With the store at
    // prefs/color-themes.json, the tests find account.json, account.lock and installed-scenes next
    // to it in prefs.
    test_support::ScopedEnv store{"KESTRUNE_THEME_STORE", (folder / "color-themes.json").string()};

    void write_state(std::string_view bytes) const {
        fs::create_directories(folder);
        test_support::write_file(folder / "account.json", bytes);
    }
};

TEST(AccountFile, WritesCompactJsonInItsOrderAndLocksWithoutDeleting) {
    AccountStoreFolder store;
    {
        // The lock lives only in this inner block, so the checks further down see what stays on
        // disk once it has been released.
        const auto lock = lock_account_file();
        ASSERT_TRUE(lock) << lock.error().message();
        ASSERT_TRUE(write_account_state({1, 42, User{"u-1", "Mina \"M\""}}));
    }
    // Raw bytes are compared because a parsed comparison would miss a changed key order, added
    // spaces or a different escape of the quotes in the name.
    EXPECT_EQ(test_support::read_file(store.folder / "account.json"),
              R"({"schemaVersion":1,"generation":42,"user":{"id":"u-1","name":"Mina \"M\""}})");
    EXPECT_EQ(read_account_state().value(), (AccountState{1, 42, User{"u-1", "Mina \"M\""}}));
    // This write is made after the lock was released and must still succeed: write_account_state
    // leaves the locking to its caller.
    ASSERT_TRUE(write_account_state({1, 43, std::nullopt}));
    // A missing user is written as an explicit null; the key is not dropped.
    EXPECT_EQ(test_support::read_file(store.folder / "account.json"), R"({"schemaVersion":1,"generation":43,"user":null})");
    // The lock file stays, empty, and no temporary file is left.
    EXPECT_TRUE(fs::exists(store.folder / "account.lock"));
    EXPECT_EQ(fs::file_size(store.folder / "account.lock"), 0U);
    // The count catches leftovers under whatever name: account.json and account.lock make 2, and a
    // forgotten temporary file would make 3.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(store.folder))
        ++entries;
    EXPECT_EQ(entries, 2U);
}

TEST(AccountFile, PathNeedsAFolder) {
    // A bare file name has an empty parent path, so there is no folder to place the account file
    // in. Reading and locking depend on the same paths and have to fail too, rather than fall back
    // to the working directory.
    const test_support::ScopedEnv store("KESTRUNE_THEME_STORE", "color-themes.json");
    const auto paths = account_file_paths();
    ASSERT_FALSE(paths);
    EXPECT_EQ(paths.error().message(), "Account path unavailable");
    EXPECT_FALSE(read_account_state());
    EXPECT_FALSE(lock_account_file());
}

TEST(AccountAnswers, TokenChecks) {
    // The scope value is a list split by spaces, and library:read has to be one whole entry of it.
    // That is why "profile library:readx" is refused below although it contains the wanted text.
    const std::string scope = R"("scope":"profile library:read")";
    const std::string good_tail = R"("access_token":"at","refresh_token":"rt")";
    struct Case {
        const char* what;
        std::string body;
        bool accepted;
    };
    // Both ends of the lifetime are covered: 1 and 86400 pass, 0 and 86401 do not. For the refresh
    // token, null counts the same as a missing key, while an empty string or a number spoils the
    // whole answer. Each refused row departs from a good answer in one respect, except the array.
    const Case cases[] = {
        {"good", R"({"token_type":"Bearer","expires_in":3600,)" + scope + "," + good_tail + "}", true},
        {"no refresh token", R"({"token_type":"Bearer","expires_in":1,"access_token":"at",)" + scope + "}", true},
        {"86,400 s", R"({"token_type":"Bearer","expires_in":86400,"access_token":"at",)" + scope + "}", true},
        {"only library:read", R"({"token_type":"Bearer","expires_in":5,"access_token":"at","scope":"library:read"})",
         true},
        {"bearer in lower case", R"({"token_type":"bearer","expires_in":3600,)" + scope + "," + good_tail + "}", false},
        {"expires_in 0", R"({"token_type":"Bearer","expires_in":0,)" + scope + "," + good_tail + "}", false},
        {"expires_in 86,401", R"({"token_type":"Bearer","expires_in":86401,)" + scope + "," + good_tail + "}", false},
        {"expires_in negative", R"({"token_type":"Bearer","expires_in":-5,)" + scope + "," + good_tail + "}", false},
        {"expires_in fractional", R"({"token_type":"Bearer","expires_in":5.5,)" + scope + "," + good_tail + "}", false},
        {"scope library:readx",
         R"({"token_type":"Bearer","expires_in":3600,"scope":"profile library:readx",)" + good_tail + "}", false},
        {"scope missing", R"({"token_type":"Bearer","expires_in":3600,)" + good_tail + "}", false},
        {"empty access token", R"({"token_type":"Bearer","expires_in":3600,"access_token":"",)" + scope + "}", false},
        {"access token of 16,385 bytes",
         R"({"token_type":"Bearer","expires_in":3600,"access_token":")" + std::string(16385, 'a') + "\"," + scope + "}",
         false},
        {"empty refresh token",
         R"({"token_type":"Bearer","expires_in":3600,"access_token":"a","refresh_token":"",)" + scope + "}", false},
        {"refresh token null",
         R"({"token_type":"Bearer","expires_in":3600,"access_token":"a","refresh_token":null,)" + scope + "}", true},
        {"refresh token a number",
         R"({"token_type":"Bearer","expires_in":3600,"access_token":"a","refresh_token":7,)" + scope + "}", false},
        {"an array", "[]", false},
    };
    for (const auto& c : cases) {
        // Each body is well-formed JSON without repeated keys, the bare array included, so this
        // step has to succeed and a refusal can come only from parse_tokens.
        const auto doc = parse_strict_json(c.body);
        ASSERT_TRUE(doc) << c.what;
        const auto tokens = parse_tokens(*doc);
        EXPECT_EQ(tokens.has_value(), c.accepted) << c.what;
        // The error does not tell which field was bad; callers get the same code for each refusal.
        if (!tokens) {
            EXPECT_EQ(tokens.error(), "invalid_response") << c.what;
        }
    }
    // The strict reader names the repeated key instead of choosing a value. This differs from
    // read_json_response, tested below, which would quietly take "b" here.
    const auto duplicated = parse_strict_json(R"({"access_token":"a","access_token":"b"})");
    ASSERT_FALSE(duplicated);
    EXPECT_EQ(duplicated.error(), "duplicate key `access_token`");
    // A number no double holds is a refusal, not an escaping exception.
    const auto overflowing = parse_strict_json(R"({"token_type":"Bearer","expires_in":1e400})");
    ASSERT_FALSE(overflowing);
    EXPECT_EQ(overflowing.error(), "a number out of range");
}

TEST(AccountAnswers, ResponseReaderAndRefusals) {
    // Builds an answer as the HTTP layer would hand it over, with the transport flags off unless a
    // check sets them.
    const auto answer = [](long status, std::string body, bool failed = false, bool over = false) {
        HttpAnswer a;
        a.status = status;
        a.body = std::move(body);
        a.body_failed = failed;
        a.body_over_cap = over;
        return a;
    };
    EXPECT_EQ(read_json_response(answer(200, R"({"a":1})"), 100)->body["a"], 1);
    // The status decides what a body that is not JSON means. Under 200 it is an error; under 500
    // it becomes a null body, so that the caller can still judge the answer by its status.
    EXPECT_EQ(read_json_response(answer(200, "not json"), 100).error(), "invalid_response");
    EXPECT_TRUE(read_json_response(answer(500, "not json"), 100)->body.is_null());
    // A repeated key keeps its last value, as on the service's side.
    EXPECT_EQ(read_json_response(answer(500, R"({"a":1,"a":2})"), 100)->body["a"], 2);
    EXPECT_EQ(read_json_response(answer(200, R"({"a":1,"a":2})"), 100)->body["a"], 2);
    // A failed transfer outranks everything else: the status is 200 and "{}" would parse, yet the
    // result is "network".
    EXPECT_EQ(read_json_response(answer(200, "{}", true), 100).error(), "network");
    EXPECT_EQ(read_json_response(answer(200, std::string(101, ' ')), 100).error(), "invalid_response");
    // Exactly at the cap: 2 bytes of array and 98 spaces make 100, and trailing white space is
    // legal JSON.
    EXPECT_EQ(read_json_response(answer(200, "[]" + std::string(98, ' ')), 100)->body, nlohmann::json::array());

    const auto body = [](const char* text) { return nlohmann::json::parse(text); };
    // A 401 is a rejection by itself, a 400 only together with invalid_grant, and a 403 not even
    // then. The distinction must stay narrow, because a rejected refresh makes the worker forget
    // the account.
    EXPECT_TRUE(is_refresh_rejected(401, nullptr));
    EXPECT_TRUE(is_refresh_rejected(400, body(R"({"error":"invalid_grant"})")));
    EXPECT_FALSE(is_refresh_rejected(400, body(R"({"error":"invalid_request"})")));
    EXPECT_FALSE(is_refresh_rejected(400, nullptr));
    EXPECT_FALSE(is_refresh_rejected(403, body(R"({"error":"invalid_grant"})")));
}

TEST(AccountLibraryIds, Rule) {
    EXPECT_TRUE(is_library_id("a"));
    EXPECT_TRUE(is_library_id(std::string(100, 'Z')));
    EXPECT_TRUE(is_library_id("pack_1-x"));
    // Ids become file names, so separators and dots are refused, which also rules out "..". The
    // last entry is one accented letter in UTF-8: letters outside ASCII do not count. The lengths
    // 0 and 101 lie just outside the accepted range of 1 to 100.
    for (const std::string& bad : {std::string(), std::string(101, 'a'), std::string("a/b"), std::string("a.b"),
                                  std::string(".."), std::string("a b"), std::string("\xc3\xa9")})
        EXPECT_FALSE(is_library_id(bad)) << bad;
}

TEST(AccountScenePacks, ListingAndRemoval) {
    AccountStoreFolder store;
    // A missing folder means an empty list, not an error.
    EXPECT_TRUE(installed_scene_packs("ssh").empty()) << "no folder yet";
    const fs::path scenes = store.folder / "installed-scenes" / "ssh";
    // This directory has the right suffix but is no file, so the listing must pass over it.
    fs::create_directories(scenes / "dir.json");
    for (const char* name : {"a.json", "B.json", "c.txt", "bad id.json", "x.JSON", "v.1.json"})
        test_support::write_file(scenes / name, "{}");
    // Two names survive, sorted by byte value, which puts "B" before "a". The suffix match is
    // case-sensitive, dropping x.JSON along with c.txt; "bad id" and "v.1" have the right suffix
    // but break the id rule.
    EXPECT_EQ(installed_scene_packs("ssh"), (std::vector<std::string>{"B", "a"}));
    // Outside ids are refused before the disk is touched.
    test_support::write_file(store.folder / "installed-scenes" / "x.json", "{}");
    // Two of these ids would hit a real file if they were joined to the path unchecked: "../x"
    // leads to the x.json just written one level up, and "v.1" to a file in the folder itself.
    // Both files are checked afterwards.
    for (const char* bad : {"", "../x", "a/b", ".", "v.1"}) {
        const auto removed = remove_scene_pack("ssh", bad);
        ASSERT_FALSE(removed) << bad;
        EXPECT_EQ(removed.error().message(), "Invalid scene pack") << bad;
    }
    EXPECT_TRUE(fs::exists(store.folder / "installed-scenes" / "x.json"));
    EXPECT_TRUE(fs::exists(scenes / "v.1.json"));
    EXPECT_TRUE(remove_scene_pack("ssh", "a"));
    // Removing a pack that is not there succeeds, since the wanted state already holds.
    EXPECT_TRUE(remove_scene_pack("ssh", "not-installed"));
    // The folder argument is checked as well as the id, so a path in it fails the call.
    EXPECT_FALSE(remove_scene_pack("../ssh", "B"));
    EXPECT_EQ(installed_scene_packs("ssh"), (std::vector<std::string>{"B"}));
}

}  // namespace
}  // namespace kestrune_ui_kit::account
