/*
 * Checks how a terminal scene theme is built in, parsed from JSON, stored and loaded again.
 * Parsing lays a pack's values over the green built-in theme, storing validates a payload and its
 * SHA-256 digest before writing a file, and loading reads a folder of such files back into themes
 * with "market:" ids. Tests that write do so in temporary folders, and the store's place comes
 * from the KESTRUNE_THEME_STORE environment variable. The limits are tested on both sides: 16384
 * bytes for a pack, 48 characters for a name, 64 packs for a folder.
 */
#include "kestrune_ui_kit/scenes/scene_packs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace kestrune_ui_kit {
namespace {

namespace fs = std::filesystem;
using ui_toolkit::Color;

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. "가" is three
// bytes, of which only the first counts, so it gives 1.
std::size_t scene_pack_test_chars(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// Folds success and failure into one string, so a single comparison covers both and a failing test
// prints the actual error text.
std::string scene_pack_test_message(const std::expected<void, Error>& result) {
    return result ? std::string("stored") : result.error().message();
}

// Gives the 64 lowercase hex digits that store_scene_pack expects for a payload. The cast only
// views the chars as bytes, and nothing is copied for it.
std::string scene_pack_test_digest(std::string_view bytes) {
    return vorlinth_secrets::lower_hex(
        vorlinth_secrets::sha256(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
}

// A store folder of its own for the test.
struct ScenePackStore {
    // Members are initialised from top to bottom, and each path here builds on the one before, so
    // their order matters. Destruction runs the other way, which ends the environment override
    // before the temporary folder goes.
    test_support::TempDir dir{"kestrune-scene-packs"};
    fs::path folder = dir.path() / "prefs";
    test_support::ScopedEnv store{"KESTRUNE_THEME_STORE", (folder / "color-themes.json").string()};
    // The variable names a file, and installed scenes go in a folder beside that file, with one
    // subfolder for each product key.
    fs::path scenes = folder / "installed-scenes" / "ssh";
};

TEST(SceneThemes, TheFiveBuiltInThemesInTheirOrder) {
    const auto themes = builtin_terminal_scene_themes();
    // This must stop the test on a mismatch, because the loop below indexes the five-entry
    // expected array by themes.size().
    ASSERT_EQ(themes.size(), 5u);
    struct Expected {
        std::string_view id, label, banner;
        std::size_t glyphs;
        float speed;
        Color primary, danger;
    };
    const Expected expected[] = {
        {"builtin:green", "녹색 단말", "ACCESS GRANTED", 26, 1.0F, Color::rgb(57, 255, 136), Color::rgb(255, 95, 109)},
        {"builtin:amber", "호박색 브라운관", "SYSTEM ONLINE", 26, 0.8F, Color::rgb(255, 176, 0), Color::rgb(255, 77, 61)},
        {"builtin:ice", "얼음", "LINK ESTABLISHED", 20, 1.0F, Color::rgb(90, 216, 255), Color::rgb(255, 107, 139)},
        {"builtin:alert", "적색 경보", "INTRUSION ALERT", 26, 1.4F, Color::rgb(255, 59, 78), Color::rgb(255, 255, 255)},
        {"builtin:synth", "네온", "WELCOME BACK", 22, 1.1F, Color::rgb(255, 79, 216), Color::rgb(255, 79, 109)},
    };
    for (std::size_t i = 0; i < themes.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(themes[i].id, expected[i].id);
        EXPECT_EQ(themes[i].label, expected[i].label);
        EXPECT_EQ(themes[i].banner, expected[i].banner);
        // Glyphs are counted in characters, not bytes. The ice set is 2 digits, 15 kana and 3
        // signs, which makes 20 characters but 50 bytes.
        EXPECT_EQ(scene_pack_test_chars(themes[i].glyphs), expected[i].glyphs);
        EXPECT_EQ(themes[i].speed, expected[i].speed);
        // The colours are an indexed list: 1 holds the primary colour and 5 the danger colour.
        // Reordering them would break these lookups.
        EXPECT_EQ(themes[i].colors[1], expected[i].primary);
        EXPECT_EQ(themes[i].colors[5], expected[i].danger);
        for (const Color c : themes[i].colors)
            EXPECT_EQ(c.a, 255);
    }
    EXPECT_EQ(themes[0].colors[0], Color::rgb(5, 9, 13));
    EXPECT_EQ(themes[0].colors[6], Color::rgb(31, 90, 60));
    EXPECT_EQ(themes[2].glyphs, "01アイウエオカキクケコサシスセソ<>/");
    // The three shade characters take three bytes each in UTF-8, so the split after them falls at
    // byte 9.
    EXPECT_EQ(themes[4].glyphs.substr(0, 9), "▓▒░");
    EXPECT_EQ(themes[4].glyphs.substr(9), "<>/\\|=+*#0123456789");
}

TEST(SceneThemes, PacksStartFromGreenAndTakeWhatTheyName) {
    const SceneTheme green = builtin_terminal_scene_themes().front();
    const auto read = [](std::string_view text) { return scene_theme_from_pack("market:p", text); };

    auto only_name = read(R"({"name": "Plain"})");
    ASSERT_TRUE(only_name);
    // A pack with only a name must equal green in every compared field except id and label. The id
    // comes from the caller, not from the pack.
    SceneTheme expected = green;
    expected.id = "market:p";
    expected.label = "Plain";
    EXPECT_EQ(*only_name, expected);

    struct Case {
        std::string text;
        std::function<void(const SceneTheme&)> check;  // unset: refused
    };
    // These makers return checks that capture the expected value by copy, since the checks run
    // later, after the maker's parameter is gone.
    const auto primary = [](Color c) { return [c](const SceneTheme& t) { EXPECT_EQ(t.colors[1], c); }; };
    const auto speed = [](float s) { return [s](const SceneTheme& t) { EXPECT_EQ(t.speed, s); }; };
    const auto glyphs = [](std::string g) { return [g](const SceneTheme& t) { EXPECT_EQ(t.glyphs, g); }; };
    const auto banner = [](std::string b) { return [b](const SceneTheme& t) { EXPECT_EQ(t.banner, b); }; };
    const std::string letters200(200, 'x');
    // Unknown colour keys are ignored, yet their values must still be valid colours. Speed is
    // clamped to 0.25 through 3, and 1e39, too large for a float, leaves green's 1.0. Glyphs lose
    // whitespace and control characters and are cut to 96; banners lose control characters, keep
    // their spaces and are cut to 24. Either one falls back to green's when nothing visible
    // remains. Repeated keys, wrong types and text after the object refuse the whole pack.
    const Case cases[] = {
        {R"({"name": "n", "colors": {"primary": "#FF0000"}})", primary(Color::rgb(255, 0, 0))},
        {R"({"name": "n", "colors": {"primary": "#ff0000"}})", primary(Color::rgb(255, 0, 0))},
        {R"({"name": "n", "colors": {"primary": "#+12345"}})", primary(Color::rgb(1, 0x23, 0x45))},
        {R"({"name": "n", "colors": {"glow": "#123456"}})",
         [&](const SceneTheme& t) { EXPECT_EQ(t.colors, green.colors); }},
        {R"({"name": "n", "colors": {"glow": "red"}})", nullptr},
        {R"({"name": "n", "colors": {"primary": "#FF0000 "}})", nullptr},
        {R"({"name": "n", "colors": {"primary": "#+"}})", nullptr},
        {R"({"name": "n", "colors": {"primary": "#-12345"}})", nullptr},
        {R"({"name": "n", "colors": {"primary": 16711680}})", nullptr},
        {R"({"name": "n", "colors": {"primary": "#FF0000", "primary": "#00FF00"}})", nullptr},
        {R"({"name": "n", "speed": 10})", speed(3.0F)},
        {R"({"name": "n", "speed": 0})", speed(0.25F)},
        {R"({"name": "n", "speed": -1})", speed(0.25F)},
        {R"({"name": "n", "speed": 1.5})", speed(1.5F)},
        {R"({"name": "n", "speed": 1e39})", speed(1.0F)},
        {R"({"name": "n", "speed": "fast"})", nullptr},
        {"{\"name\": \"n\", \"glyphs\": \"A B\\tC\\u0007\"}", glyphs("ABC")},
        {R"({"name": "n", "glyphs": "   "})", glyphs(green.glyphs)},
        {R"({"name": "n", "glyphs": ")" + letters200 + R"("})", glyphs(std::string(96, 'x'))},
        {R"({"name": "n", "banner": "  GO  "})", banner("  GO  ")},
        {"{\"name\": \"n\", \"banner\": \"\\tGO\\u0000\"}", banner("GO")},
        {R"({"name": "n", "banner": "   "})", banner("ACCESS GRANTED")},
        {R"({"name": "n", "banner": "abcdefghijklmnopqrstuvwxyz0123"})", banner("abcdefghijklmnopqrstuvwx")},
        {R"({"name": "n", "format": 7, "product": null, "later": [1]})", [](const SceneTheme&) {}},
        {R"({"name": "n"}  )", [](const SceneTheme&) {}},
        {R"({"name": "n"} x)", nullptr},
        {R"({"colors": {}})", nullptr},
        {R"({"name": 7})", nullptr},
        {R"({"name": "a", "name": "b"})", nullptr},
        {R"(["name"])", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto theme = read(c.text);
        // A case written with nullptr holds an empty std::function, which marks the pack as one
        // that must be refused.
        if (!c.check) {
            // The assertion has to come first, because error() may only be read when the result
            // holds no theme.
            ASSERT_FALSE(theme);
            EXPECT_EQ(theme.error().message(), "Invalid scene pack");
            continue;
        }
        ASSERT_TRUE(theme) << theme.error().message();
        c.check(*theme);
    }

    std::string sixty;
    for (int i = 0; i < 60; ++i)
        sixty += "가";
    // The name is 60 characters in 180 bytes. It must be cut to 48 whole characters, which is 144
    // bytes, so a cut by bytes would fail here.
    auto named = read(R"({"name": ")" + sixty + R"("})");
    ASSERT_TRUE(named);
    EXPECT_EQ(scene_pack_test_chars(named->label), 48u);
    EXPECT_EQ(named->label.size(), 48u * 3);
}

TEST(ScenePackStore, StoresOnlyPacksThatPassEveryCheck) {
    ScenePackStore store;
    const std::string base = R"({"format": "kestrune-scene-design", "product": "ssh", "name": "Rain"})";
    // Trailing spaces keep the JSON valid, so only the length changes. The size must be at least
    // base.size(), or the unsigned subtraction wraps around.
    const auto padded = [&](std::size_t size) { return base + std::string(size - base.size(), ' '); };
    struct Case {
        std::string id, product, payload;
        bool stored;
    };
    // Each refused row breaks one rule while its digest is correct: size, emptiness, format,
    // product, name or id. Format is compared case-sensitively. A repeated name does not stop a
    // pack from being stored, although scene_theme_from_pack refuses it.
    const Case cases[] = {
        {"full", "ssh", padded(16384), true},
        {"over", "ssh", padded(16385), false},
        {"empty", "ssh", "", false},
        {"twice", "ssh", R"({"format": "kestrune-scene-design", "product": "ssh", "name": "a", "name": "b"})", true},
        {"other", "ssh", R"({"format": "kestrune-scene-design", "product": "rdp", "name": "Rain"})", false},
        {"case", "ssh", R"({"format": "Kestrune-Scene-Design", "product": "ssh", "name": "Rain"})", false},
        {"noname", "ssh", R"({"format": "kestrune-scene-design", "product": "ssh"})", false},
        {"numname", "ssh", R"({"format": "kestrune-scene-design", "product": "ssh", "name": 1})", false},
        {"list", "ssh", R"([1])", false},
        {"bad.id", "ssh", base, false},
        {"", "ssh", base, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto stored = store_scene_pack(c.product, c.id, c.payload, scene_pack_test_digest(c.payload));
        EXPECT_EQ(scene_pack_test_message(stored), c.stored ? "stored" : "Invalid scene pack");
        // An empty id gives no file name worth looking for, so only the message is checked in that
        // case.
        if (!c.id.empty()) {
            EXPECT_EQ(fs::exists(store.scenes / (c.id + ".json")), c.stored);
        }
    }
    // The stored file keeps the payload byte for byte, padding included, rather than a rewritten
    // form of the JSON.
    EXPECT_EQ(test_support::read_file(store.scenes / "full.json"), padded(16384));

    // The digest must be given in lowercase and at full length, so the same hash in uppercase is
    // refused. The cast to unsigned char is needed because toupper is undefined for negative
    // values.
    std::string upper = scene_pack_test_digest(base);
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(scene_pack_test_message(store_scene_pack("ssh", "upper", base, upper)), "Invalid scene pack");
    EXPECT_EQ(scene_pack_test_message(store_scene_pack("ssh", "short", base, upper.substr(1))), "Invalid scene pack");
    EXPECT_FALSE(fs::exists(store.scenes / "upper.json"));

    // A new delivery replaces the file, leaving no temporary file behind.
    const std::string renamed = R"({"format": "kestrune-scene-design", "product": "ssh", "name": "Rain 2"})";
    // The id "full" already has a file of 16384 bytes. The shorter payload must leave none of the
    // old padding after it.
    ASSERT_EQ(scene_pack_test_message(store_scene_pack("ssh", "full", renamed, scene_pack_test_digest(renamed))),
              "stored");
    EXPECT_EQ(test_support::read_file(store.scenes / "full.json"), renamed);
    for (const auto& entry : fs::directory_iterator(store.scenes))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tmp")) << entry.path();
}

TEST(ScenePackStore, TheFolderNeedsAProductKeyOfSafeLetters) {
    ScenePackStore store;
    EXPECT_EQ(scene_pack_dir("ssh").value(), store.scenes);
    // An empty key, a separator, a parent reference and a key of 101 letters are all refused, so a
    // product key cannot lead outside the scenes folder.
    for (const std::string& bad : {std::string(), std::string("a/b"), std::string(".."), std::string(101, 'a')}) {
        const auto dir = scene_pack_dir(bad);
        ASSERT_FALSE(dir) << bad;
        EXPECT_EQ(dir.error().message(), "Invalid scene pack");
    }
    // A bare file name has no parent folder to put scenes beside, so a valid product key fails
    // too, with the theme store's message instead of the pack's. This override ends before the
    // fixture's own, being declared later.
    test_support::ScopedEnv bare{"KESTRUNE_THEME_STORE", "color-themes.json"};
    const auto dir = scene_pack_dir("ssh");
    ASSERT_FALSE(dir);
    EXPECT_EQ(dir.error().message(), "Invalid theme package");
}

TEST(ScenePackLoading, LoadsTheFirstSixtyFourPacksInPathOrderAndSkipsTheRest) {
    test_support::TempDir dir{"kestrune-scene-load"};
    // A folder that does not exist counts as having no packs and is not an error.
    EXPECT_TRUE(load_installed_scene_themes(dir.path() / "missing").empty());
    const auto pack = [](std::string name) { return R"({"name": ")" + name + R"("})"; };
    // Only the last extension is dropped for the id, giving "market:my.pack". The extension must
    // be exactly ".json", so "upper.JSON" is skipped.
    test_support::write_file(dir.path() / "my.pack.json", pack("dotted"));
    test_support::write_file(dir.path() / "upper.JSON", pack("upper"));
    test_support::write_file(dir.path() / "plain.txt", pack("text"));
    test_support::write_file(dir.path() / "broken.json", R"({"name": "b", "speed": "fast"})");
    test_support::write_file(dir.path() / "big.json", pack("big") + std::string(16385, ' '));
    // Padded to exactly 16384 bytes, the largest size that still loads, while "big.json" above
    // goes past it.
    test_support::write_file(dir.path() / "edge.json", pack("edge") + std::string(16384 - pack("edge").size(), ' '));
    fs::create_directories(dir.path() / "folder.json");
    auto themes = load_installed_scene_themes(dir.path());
    std::vector<std::string> ids;
    for (const auto& theme : themes)
        ids.push_back(theme.id);
    // One bad entry does not stop the others from loading, and the result follows path order, not
    // the order of writing.
    EXPECT_EQ(ids, (std::vector<std::string>{"market:edge", "market:my.pack"}));
    EXPECT_EQ(themes[1].label, "dotted");

    // 65 packs named in path order "p00" .. "p64": the last is not read.
    test_support::TempDir many{"kestrune-scene-many"};
    for (int i = 0; i < 65; ++i) {
        char name[16];
        // Two digits with a leading zero make path order equal to number order; without it "p10"
        // would come before "p2".
        std::snprintf(name, sizeof name, "p%02d.json", i);
        test_support::write_file(many.path() / name, pack(name));
    }
    themes = load_installed_scene_themes(many.path());
    ASSERT_EQ(themes.size(), 64u);
    EXPECT_EQ(themes.front().id, "market:p00");
    EXPECT_EQ(themes.back().id, "market:p63");

    // The single-file loader reports what the folder loader silently skips: too large, absent, or
    // a directory.
    EXPECT_FALSE(load_scene_pack_file(dir.path() / "big.json"));
    EXPECT_FALSE(load_scene_pack_file(dir.path() / "gone.json"));
    EXPECT_FALSE(load_scene_pack_file(dir.path() / "folder.json"));
    // The byte 0xFF never occurs in valid UTF-8. The content is a good pack, so the file name
    // alone causes the refusal.
    test_support::write_file(dir.path() / "\xff.json", pack("bad stem"));
    EXPECT_FALSE(load_scene_pack_file(dir.path() / "\xff.json"));
}

}  // namespace
}  // namespace kestrune_ui_kit
