/*
 * Exercises the colour-theme store on real files in temporary folders: finding its path from the
 * environment, parsing the JSON document and changing one entry at a time. Most tests put raw text
 * in place, call parse or write_entry, and then read the file back without the store's own parser
 * to see what was kept. Writers are kept apart by a lock file beside the store, and a write reads
 * the existing document before replacing it. Refusals are checked by message, by category, or by
 * both.
 */
#include "kestrune_ui_kit/prefs/prefs_store.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "open_descriptors.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_ui_kit {
namespace {

namespace store = color_theme_store;
using Category = Error::Preferences::Category;

// The members depend on their order: file is built from dir, so dir must be declared first.
// Neither the file nor its prefs folder exists until put or a write creates them, which the
// missing-file and first-write tests rely on.
struct StoreFolder {
    test_support::TempDir dir{"kit-prefs-store"};
    std::filesystem::path file = dir / "prefs" / "color-themes.json";

    void put(std::string_view text) {
        std::filesystem::create_directories(file.parent_path());
        test_support::write_file(file, text);
    }
    // Parses the raw file directly, because store::parse turns values that are not strings into
    // none and would hide whether they were kept.
    nlohmann::json doc() const { return nlohmann::json::parse(test_support::read_file(file)); }
};

// The error must hold the Preferences kind; for another kind std::get throws, which also fails the
// test.
Category category_of(const Error& e) {
    return std::get<Error::Preferences>(e.error).category;
}

TEST(PrefsStore, PathFromTheOverrideOrAppData) {
    // All four variables are cleared first so the machine's own settings cannot leak in. They are
    // then set from the weakest to the strongest, leaving the earlier ones in place, so each step
    // also proves which one wins: HOME, XDG_CONFIG_HOME, APPDATA, then KESTRUNE_THEME_STORE.
    const test_support::ScopedEnv store_variable("KESTRUNE_THEME_STORE", std::nullopt);
    const test_support::ScopedEnv app_data("APPDATA", std::nullopt);
    const test_support::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    const test_support::ScopedEnv home("HOME", std::nullopt);
    auto none = color_theme_store_path();
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message(), "사용자 설정 경로를 찾을 수 없습니다");
    EXPECT_EQ(category_of(none.error()), Category::NotFound);
    // Linux: the configuration folder, then ~/.config; a relative one is
    // not a configuration folder.
    home.set("/home/mina");
    EXPECT_EQ(color_theme_store_path().value(), "/home/mina/.config/kestrune/preferences/color-themes.json");
    config.set("relative");
    EXPECT_EQ(color_theme_store_path().value(), "/home/mina/.config/kestrune/preferences/color-themes.json");
    config.set("/cfg");
    EXPECT_EQ(color_theme_store_path().value(), "/cfg/kestrune/preferences/color-themes.json");
    app_data.set("/roaming");
    EXPECT_EQ(color_theme_store_path().value(), "/roaming/kestrune/preferences/color-themes.json");
    // The override names the file itself, so no kestrune/preferences is appended, and unlike the
    // configuration folder it may be relative.
    store_variable.set("relative/x.json");
    EXPECT_EQ(color_theme_store_path().value(), "relative/x.json") << "taken unchanged";
}

TEST(PrefsStore, ReadsOnlyItsOwnFormat) {
    struct Case {
        std::string text;
        std::string error;  // empty: read
    };
    // The version is checked before the products: {} lacks both and is reported as a wrong format.
    // The version must be the integer 1, so 1.0 is refused although it is numerically equal.
    const std::string wrong_format = "지원하지 않는 테마 저장 형식", no_products = "테마 목록이 없습니다";
    const Case cases[] = {
        {R"({"schemaVersion":1,"products":{}})", ""},
        {R"({"schemaVersion":1,"products":{"ssh":"dark","web":{"x":1}},"other":true})", ""},
        {R"({"schemaVersion":2,"products":{}})", wrong_format},
        {R"({"schemaVersion":1.0,"products":{}})", wrong_format},
        {R"({"schemaVersion":-1,"products":{}})", wrong_format},
        {R"([1])", wrong_format},
        {R"({})", wrong_format},
        {R"({"schemaVersion":1})", no_products},
        {R"({"schemaVersion":1,"products":[]})", no_products},
    };
    for (const auto& c : cases) {
        StoreFolder f;
        f.put(c.text);
        auto read = store::parse(f.file);
        if (c.error.empty()) {
            EXPECT_TRUE(read) << c.text;
        } else {
            ASSERT_FALSE(read) << c.text;
            EXPECT_EQ(read.error().message(), c.error) << c.text;
            EXPECT_EQ(category_of(read.error()), Category::InvalidData);
        }
    }
    StoreFolder f;
    f.put(R"({"schemaVersion":1,"products":{"ssh":"dark","web":{"x":1}}})");
    const auto entries = store::parse(f.file).value();
    // at() throws for a missing key, so the check on "web" below also shows that the key is kept
    // while its value reads as none.
    EXPECT_EQ(entries.at("ssh"), "dark");
    EXPECT_FALSE(entries.at("web")) << "a value that is not a string reads as none";

    StoreFolder garbage;
    garbage.put("{not json");
    EXPECT_FALSE(store::parse(garbage.file));
    // Nothing was put here, so not even the folder exists. That reads as an empty store and not as
    // an error, unlike the broken JSON above.
    StoreFolder missing;
    EXPECT_TRUE(store::parse(missing.file).value().empty());
}

TEST(PrefsStore, SizeLimitIsExactly64KiB) {
    const std::string head = R"({"schemaVersion":1,"products":{}})";
    StoreFolder f;
    // Spaces after the document are valid JSON, so the size can be tuned without changing the
    // content. The head is 33 bytes: max_bytes - 33 spaces land exactly on the limit and are read,
    // one more is refused.
    f.put(head + std::string(store::max_bytes - head.size(), ' '));
    EXPECT_TRUE(store::parse(f.file));
    f.put(head + std::string(store::max_bytes - head.size() + 1, ' '));
    auto big = store::parse(f.file);
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().message(), "테마 설정 크기 제한 초과");

    StoreFolder w;
    // The value alone fills the limit, so the document with its keys and quotes must exceed it.
    // The refusal comes before the store file is created.
    auto huge = store::write_entry(w.file, "ssh.icons", std::string(store::max_bytes, 'x'));
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.error().message(), "테마 설정 크기 제한 초과");
    EXPECT_FALSE(std::filesystem::exists(w.file));
}

TEST(PrefsStore, FirstWriteCreatesFolderLockAndSortedDocument) {
    StoreFolder f;
    // Neither the folder nor the store exists yet, so this write has to create both; the second
    // one merges its entry into the document.
    ASSERT_TRUE(store::write_entry(f.file, "menu-position:ssh", "separate"));
    ASSERT_TRUE(store::write_entry(f.file, "ssh", "dark"));
    EXPECT_TRUE(std::filesystem::exists(f.dir / "prefs" / "color-themes.lock"));
    // Compared byte for byte: keys in sorted order at both levels, two spaces of indentation and
    // no newline at the end.
    EXPECT_EQ(test_support::read_file(f.file),
              "{\n"
              "  \"products\": {\n"
              "    \"menu-position:ssh\": \"separate\",\n"
              "    \"ssh\": \"dark\"\n"
              "  },\n"
              "  \"schemaVersion\": 1\n"
              "}");
    // The lock file stays behind after a write, but no temporary file may.
    for (const auto& e : std::filesystem::directory_iterator(f.file.parent_path()))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST(PrefsStore, KeepsOtherProductsAndDropsForeignTopLevelKeys) {
    StoreFolder f;
    f.put(R"({"schemaVersion":1,"extra":5,"products":{"web":{"nested":[1,2]},"ftp":"light","library-theme:ssh":"a.b"}})");
    // The rewrite carries over the products, including the nested "web" value that parse would
    // read as none, but only the known top-level keys.
    ASSERT_TRUE(store::write_entry(f.file, "menu-position:ssh", "header"));
    const auto doc = f.doc();
    EXPECT_EQ(doc["products"]["web"], nlohmann::json::parse(R"({"nested":[1,2]})"));
    EXPECT_EQ(doc["products"]["ftp"], "light");
    EXPECT_EQ(doc["products"]["library-theme:ssh"], "a.b") << "the menu entry leaves the library theme alone";
    EXPECT_FALSE(doc.contains("extra"));

    // The product's own theme entry ends its library theme, even unchanged.
    ASSERT_TRUE(store::write_entry(f.file, "ssh", "dark"));
    ASSERT_TRUE(store::write_entry(f.file, "ssh", "dark"));
    EXPECT_FALSE(f.doc()["products"].contains("library-theme:ssh"));
    EXPECT_EQ(f.doc()["products"]["ssh"], "dark");
    // Removal by an empty value.
    ASSERT_TRUE(store::write_entry(f.file, "ftp", ""));
    EXPECT_FALSE(f.doc()["products"].contains("ftp"));
}

// The text put here is compact while a write produces an indented document, so equal text shows
// that no rewrite took place even if the file time were too coarse to tell.
TEST(PrefsStore, UnchangedAndUnexpectedWritesLeaveTheFileAlone) {
    StoreFolder f;
    f.put(R"({"schemaVersion":1,"products":{"ssh":"dark","library-theme:ftp":"t.1"}})");
    const auto before = std::filesystem::last_write_time(f.file);
    const std::string text = test_support::read_file(f.file);
    ASSERT_TRUE(store::write_entry(f.file, "ssh", "dark"));
    // The last argument is the value the caller expects to find, and the entry is removed only if
    // it matches. Stored is t.1, expected is t.2, so the entry stays; the call still succeeds, as
    // it does next for a product with no entry at all.
    ASSERT_TRUE(store::write_entry(f.file, "library-theme:ftp", "", std::string_view("t.2")));
    ASSERT_TRUE(store::write_entry(f.file, "library-theme:web", "", std::string_view("t.2")));
    EXPECT_EQ(test_support::read_file(f.file), text) << "the untouched file keeps its layout";
    EXPECT_EQ(std::filesystem::last_write_time(f.file), before);
    // Now the expected value equals the stored t.1, so the removal goes through.
    ASSERT_TRUE(store::write_entry(f.file, "library-theme:ftp", "", std::string_view("t.1")));
    EXPECT_FALSE(f.doc()["products"].contains("library-theme:ftp"));
}

TEST(PrefsStore, DamagedStoreIsNeverOverwritten) {
    StoreFolder f;
    f.put(R"({"schemaVersion":3,"products":{}})");
    // The write has to read the old document to merge into it, so it stops with the same message
    // as parse and a store of another version is not lost.
    auto w = store::write_entry(f.file, "ssh", "dark");
    ASSERT_FALSE(w);
    EXPECT_EQ(w.error().message(), "지원하지 않는 테마 저장 형식");
    EXPECT_EQ(test_support::read_file(f.file), R"({"schemaVersion":3,"products":{}})");
}

TEST(PrefsStore, SecondWriterFailsAtOnceWhileTheLockIsHeld) {
    StoreFolder f;
    ASSERT_TRUE(store::write_entry(f.file, "ssh", "light"));
    const auto lock = f.dir / "prefs" / "color-themes.lock";
    // Opened without O_CREAT: the first write must already have made the lock file. flock belongs
    // to the open file description, so this separate open conflicts with the store's own even
    // within one process.
    vorlinth_domain::UniqueFd held(::open(lock.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(held);
    ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
    auto w = store::write_entry(f.file, "ssh", "dark");
    ASSERT_FALSE(w);
    // The writer does not wait for the lock; the caller gets WouldBlock and the stored value
    // remains.
    EXPECT_EQ(category_of(w.error()), Category::WouldBlock);
    EXPECT_EQ(f.doc()["products"]["ssh"], "light");
    // Closing the only descriptor of that open releases the flock, so the next write can take it.
    held.reset();
    EXPECT_TRUE(store::write_entry(f.file, "ssh", "dark"));
    EXPECT_EQ(f.doc()["products"]["ssh"], "dark");
}

// Each way through the store closes what it opened: the lock (whose close
// ends the writer's hold), the store and the temporary file.
TEST(PrefsStore, EveryWayOutClosesItsFiles) {
    StoreFolder f;
    ASSERT_TRUE(store::write_entry(f.file, "ssh", "dark"));
    ASSERT_TRUE(store::parse(f.file));
    // Covers a way out through a refused write, after the successful write and read above.
    EXPECT_FALSE(store::write_entry(f.file, "ssh", std::string(store::max_bytes, 'x')));
    const auto folder = f.dir / "prefs" / "folder.json";
    // A folder under a store's name exists but cannot be read as a file, which takes parse and
    // write_entry through their failure paths.
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(store::parse(folder));
    EXPECT_FALSE(store::write_entry(folder, "ssh", "dark"));
    // Counted below the whole temporary folder, so the store, the lock and a temporary file would
    // all show up.
    EXPECT_EQ(kestrune_ui_kit::testing::descriptors_open_in(f.dir.path()), 0);
    EXPECT_TRUE(store::write_entry(f.file, "ssh", "light")) << "no writer holds the lock";
}

TEST(PrefsStore, PathWithoutParentIsRefused) {
    // A bare file name has no parent folder, and the store needs one for its lock, so the write is
    // refused as invalid input.
    auto w = store::write_entry("color-themes.json", "ssh", "dark");
    ASSERT_FALSE(w);
    EXPECT_EQ(w.error().message(), "설정 경로 오류");
    EXPECT_EQ(category_of(w.error()), Category::InvalidInput);
}

}  // namespace
}  // namespace kestrune_ui_kit
