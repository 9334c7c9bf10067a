// The installed and applied library themes rebuilt from disk, and the
// widget colours derived from a theme.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "account_peer.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/scenes/library_store.hpp"
#include "kestrune_ui_kit/themes/library_palette.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"

namespace kestrune_ui_kit::account {
namespace {

using testing::AccountPeer;

// `value()` throws on a text that is no colour, so a mistyped constant ends the test and can't
// compare as some other colour.
Color library_themes_hex(std::string_view text) { return parse_hex_color(text).value(); }

// Writes the record unchecked, so the tests can also plant broken files. The name matters as much
// as the content: the pack id and version id are taken from it.
void library_themes_install(std::string_view name, const std::string& record) {
    const auto folder = installed_theme_dir().value() / "ssh";
    std::filesystem::create_directories(folder);
    test_support::write_file(folder / std::string(name), record);
}

// `version` is the number stored inside the record and is independent of the version id in the
// file name. `accent` replaces the light accent of the package.
std::string library_themes_record(std::string_view theme_name, std::uint64_t version = 1,
                                  std::string_view accent = "#2563B0") {
    return CachedTheme::for_payload(testing::theme_package(theme_name, accent), version).write().value();
}

// A failing ASSERT inside a helper leaves the helper and not the test that called it, so the
// caller goes on with the old selection.
void library_themes_select(std::string_view value) {
    ASSERT_TRUE(color_theme_store::write_entry(color_theme_store_path().value(), "library-theme:ssh", value));
}

// "Dusk" installed and selected, and the worker's refresh applying it.
void library_themes_apply_dusk(AccountWorker& w) {
    // The install comes before the refresh because a selection whose file is missing is published
    // as a failure and uses up a revision.
    library_themes_install("dusk.v1.json", library_themes_record("Dusk"));
    library_themes_select("dusk.v1");
    refresh_library_themes(w);
}

TEST(LibraryThemes, ColourArithmetic) {
    // Half of 255 is 127.5, which rounds up to 128, or 0x80.
    EXPECT_EQ(mix_color(library_themes_hex("#000000"), library_themes_hex("#FFFFFF"), 0.5F),
              library_themes_hex("#808080"));
    // 255 * (1 - 0.08) = 234.6, rounded to 235, or 0xEB. The fraction is the share of the second
    // colour.
    EXPECT_EQ(mix_color(library_themes_hex("#FFFFFF"), library_themes_hex("#000000"), 0.08F),
              library_themes_hex("#EBEBEB"));
    // The largest possible ratio: (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(contrast_ratio(library_themes_hex("#FFFFFF"), library_themes_hex("#000000")), 21.0, 1e-9);
    // Here the darker colour comes first and the ratio is still above 1, so the order of the
    // arguments doesn't matter.
    EXPECT_NEAR(contrast_ratio(library_themes_hex("#777777"), library_themes_hex("#FFFFFF")), 4.4784, 1e-3);
    EXPECT_EQ(on_accent_for(library_themes_hex("#FFFFFF")), library_themes_hex("#000000"));
    EXPECT_EQ(on_accent_for(library_themes_hex("#000000")), library_themes_hex("#FFFFFF"));
    // No 8-bit grey has exactly equal ratios; the rule itself decides ties.
    EXPECT_TRUE(on_accent_is_white(4.58, 4.58));
    // The first argument is the ratio with white, the second the one with black. White wins a tie,
    // but loses when it is lower by 0.01.
    EXPECT_FALSE(on_accent_is_white(4.57, 4.58));
    // Comparisons with NaN are false, so the rule must be written as "white is at least black";
    // the negated form "not below black" would choose white here.
    EXPECT_FALSE(on_accent_is_white(std::nan(""), 4.58));
}

TEST(LibraryThemes, PaletteOfAMode) {
    const ThemePack pack = read_theme_package(testing::theme_package("Dusk"), "ssh").value();
    const WidgetTheme light = library_palette(pack, false).value();
    EXPECT_EQ(light.surface, library_themes_hex("#FFFFFF"));
    // The same value as 0.08 of black over white in the arithmetic test.
    EXPECT_EQ(light.hover, library_themes_hex("#EBEBEB"));
    EXPECT_EQ(light.pressed, mix_color(light.surface, light.text, 0.45F));
    EXPECT_EQ(light.border_strong, mix_color(light.surface, light.text, 0.30F));
    EXPECT_EQ(light.text_subtle, mix_color(light.surface, library_themes_hex("#666666"), 0.75F));
    EXPECT_EQ(light.accent_strong, library_themes_hex("#2563B0"));
    EXPECT_EQ(light.accent_soft, mix_color(light.surface, light.accent, 0.20F));
    // Against #2563B0 white reaches a ratio of about 6.0 and black about 3.5.
    EXPECT_EQ(light.on_accent, library_themes_hex("#FFFFFF"));
    EXPECT_EQ(light.warning, library_themes_hex("#9A5A14"));
    EXPECT_FALSE(light.dark);
    const WidgetTheme dark = library_palette(pack, true).value();
    EXPECT_EQ(dark.warning, library_themes_hex("#F2B45A"));
    // The lighter accent turns the choice round: black reaches about 8.7 and white about 2.4.
    EXPECT_EQ(dark.on_accent, library_themes_hex("#000000")) << "#6EA8FF reads better with black";
    EXPECT_TRUE(dark.dark);
    // The copy is damaged after reading, so the palette has to check the colours itself. One
    // colour with five digits is enough to refuse the whole palette of that mode.
    ThemePack broken = pack;
    broken.dark.danger = "#12345";
    EXPECT_FALSE(library_palette(broken, true));
}

TEST(LibraryThemes, TheInstalledListSkipsWhatIsNoThemeRecord) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    library_themes_install("dusk.v1.json", library_themes_record("Dusk", 4));
    library_themes_install("dusk.v2.json", library_themes_record("Dusk 2", 5, "#AA0000"));
    // The records of "a.json", "dawn.v1.txt" and "bad_id.v 1.json" are valid, so the name alone
    // rules them out: no dot between pack and version, another extension, a blank in the version
    // id.
    library_themes_install("a.json", library_themes_record("No dot"));
    library_themes_install("dawn.v1.txt", library_themes_record("Other extension"));
    // The reverse case: the name is right and the content is not JSON.
    library_themes_install("broken.v1.json", "{");
    library_themes_install("bad_id.v 1.json", library_themes_record("Bad id"));
    refresh_library_themes(peer.worker());
    auto s = peer.snapshot();
    ASSERT_EQ(s.installed_themes.size(), 2U);
    // Compared as a set, because the order in which a directory lists its files is unspecified.
    std::set<std::string> names;
    for (const auto& item : s.installed_themes)
        names.insert(item.pack_id + "." + item.version_id);
    EXPECT_EQ(names, (std::set<std::string>{"dusk.v1", "dusk.v2"}));
    const auto& first = s.installed_themes[0].version_id == "v1" ? s.installed_themes[0] : s.installed_themes[1];
    // "v1" comes from the file name and 4 from the record. The swatches are two colours of the
    // light look followed by two of the dark one.
    EXPECT_EQ(first, (LibraryItem{"dusk", "v1", 4, "Dusk", "installed", false, false,
                                  {"#FFFFFF", "#2563B0", "#101010", "#6EA8FF"}}));
    ASSERT_EQ(s.installed_theme_ids.size(), 2U);
    // The ids and the items are parallel lists, so an index into one is valid for the other.
    EXPECT_EQ(s.installed_theme_ids[0].pack_id + "." + s.installed_theme_ids[0].version_id,
              s.installed_themes[0].pack_id + "." + s.installed_themes[0].version_id);
    EXPECT_FALSE(s.applied_failed) << "nothing selected";
    EXPECT_EQ(s.applied_revision, 0U);
}

TEST(LibraryThemes, OnlyTheFirstTwoHundredEntriesOfTheListingAreExamined) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    const std::string record = library_themes_record("Many");
    for (int i = 0; i < 250; ++i)
        library_themes_install("p" + std::to_string(i) + ".v1.json", record);
    // Files of another kind do not count towards the 200.
    for (int i = 0; i < 20; ++i)
        library_themes_install("note" + std::to_string(i) + ".txt", "x");
    refresh_library_themes(peer.worker());
    std::vector<std::string> listed;
    // Lists the directory a second time and relies on getting the order the refresh saw, so
    // nothing may be added or removed between the two.
    for (const auto& entry : std::filesystem::directory_iterator(installed_theme_dir().value() / "ssh"))
        if (entry.path().extension() == ".json") listed.push_back(entry.path().filename().string());
    ASSERT_EQ(listed.size(), 250U);
    // The expected entries are the first 200 as listed; a refresh that sorted the names before
    // cutting would keep others.
    listed.resize(200);
    const auto s = peer.snapshot();
    ASSERT_EQ(s.installed_themes.size(), 200U);
    for (std::size_t i = 0; i < 200; ++i)
        EXPECT_EQ(s.installed_themes[i].pack_id + ".v1.json", listed[i]);
}

// The revision counts published changes, not runs. It goes 1 applied, 2 failed, 3 applied as v9, 4
// cleared, 5 applied again, 6 cleared, 7 failed on a malformed selection, and repeated refreshes
// in between leave it alone.
TEST(LibraryThemes, AppliedThemeFollowsTheSelection) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    auto& w = peer.worker();
    library_themes_apply_dusk(w);
    auto s = peer.snapshot();
    ASSERT_EQ(s.applied_theme, (ThemeVersion{"dusk", "v1"}));
    ASSERT_TRUE(s.applied_record);
    EXPECT_EQ(s.applied_record->name, "Dusk");
    ASSERT_TRUE(s.applied_light && s.applied_dark);
    EXPECT_EQ(s.applied_light->accent, library_themes_hex("#2563B0"));
    EXPECT_EQ(s.applied_revision, 1U);
    EXPECT_FALSE(s.applied_reset) << "nothing was cleared yet";
    EXPECT_EQ(s.applied_reset_count, 0U);
    const auto record = s.applied_record;
    refresh_library_themes(w);
    EXPECT_EQ(peer.snapshot().applied_revision, 1U) << "the same key is not loaded again";
    EXPECT_EQ(peer.snapshot().applied_record, record);

    // A selected version that is not installed: withdrawn once, retried.
    library_themes_select("dusk.v9");
    refresh_library_themes(w);
    s = peer.snapshot();
    EXPECT_TRUE(s.applied_failed);
    EXPECT_FALSE(s.applied_theme);
    EXPECT_FALSE(s.applied_record);
    // The theme and its record are withdrawn, but the colours last painted remain, unlike after a
    // clear, which empties them too.
    EXPECT_EQ(s.applied_light->accent, library_themes_hex("#2563B0")) << "the palettes stay";
    EXPECT_EQ(s.applied_revision, 2U);
    EXPECT_FALSE(s.applied_reset) << "a failure is no reset";
    // The same failure again is not a new change, so the revision stays at 2.
    refresh_library_themes(w);
    EXPECT_EQ(peer.snapshot().applied_revision, 2U);
    EXPECT_TRUE(peer.snapshot().applied_failed);
    // Once it is installed the next run applies it.
    library_themes_install("dusk.v9.json", library_themes_record("Dusk 9"));
    // The selection is the same as in the failed runs, so a failed key must be tried again,
    // whereas an applied one is not reloaded.
    refresh_library_themes(w);
    EXPECT_EQ(peer.snapshot().applied_theme, (ThemeVersion{"dusk", "v9"}));
    EXPECT_FALSE(peer.snapshot().applied_failed);
    EXPECT_EQ(peer.snapshot().applied_revision, 3U);

    // Removing the selection empties the applied fields once.
    library_themes_select("");
    refresh_library_themes(w);
    s = peer.snapshot();
    // Joined with "or", so the one check demands that all five are unset, the failure flag
    // included.
    EXPECT_FALSE(s.applied_theme || s.applied_record || s.applied_light || s.applied_dark || s.applied_failed);
    EXPECT_EQ(s.applied_revision, 4U);
    EXPECT_TRUE(s.applied_reset);
    EXPECT_EQ(s.applied_reset_count, 1U);
    // The worker's own note of the applied theme is cleared as well, so a later selection counts
    // as new.
    EXPECT_TRUE(w.applied_key.empty());
    refresh_library_themes(w);
    EXPECT_EQ(peer.snapshot().applied_revision, 4U);
    EXPECT_EQ(peer.snapshot().applied_reset_count, 1U) << "a reset is counted once";

    // Applying again ends the reset; clearing again counts a second one.
    library_themes_select("dusk.v1");
    refresh_library_themes(w);
    EXPECT_FALSE(peer.snapshot().applied_reset);
    EXPECT_EQ(peer.snapshot().applied_reset_count, 1U);
    library_themes_select("");
    refresh_library_themes(w);
    EXPECT_TRUE(peer.snapshot().applied_reset);
    EXPECT_EQ(peer.snapshot().applied_reset_count, 2U);
    EXPECT_EQ(peer.snapshot().applied_revision, 6U);

    // A malformed selection is a failure like a missing theme.
    library_themes_select("dusk");
    // "dusk" has no dot and so no version id; it must be reported as a failure and not taken for a
    // cleared selection.
    refresh_library_themes(w);
    EXPECT_TRUE(peer.snapshot().applied_failed);
    EXPECT_EQ(peer.snapshot().applied_revision, 7U);
}

// The reload the theme upkeep asks for after a built-in pick: the library
// theme it finds cleared is left without a reset (the pick paints, not the
// system look), and so is one left by an earlier clear; a library theme
// still selected stays applied.
TEST(LibraryThemes, TheReloadAfterABuiltInPickLeavesNoReset) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    auto& w = peer.worker();
    library_themes_apply_dusk(w);
    ASSERT_EQ(peer.snapshot().applied_theme, (ThemeVersion{"dusk", "v1"}));
    reload_after_builtin_pick(w);
    EXPECT_EQ(peer.snapshot().applied_theme, (ThemeVersion{"dusk", "v1"})) << "still selected: still applied";

    // The pick's save removed the selection.
    library_themes_select("");
    // Here the reload itself is the first to notice that the selection is gone, without a refresh
    // in between.
    reload_after_builtin_pick(w);
    auto s = peer.snapshot();
    EXPECT_FALSE(s.applied_theme || s.applied_record || s.applied_light || s.applied_dark);
    EXPECT_FALSE(s.applied_reset) << "the built-in pick paints";

    // A clear noticed by an ordinary refresh first, then the pick's reload.
    library_themes_select("dusk.v1");
    refresh_library_themes(w);
    library_themes_select("");
    refresh_library_themes(w);
    // Makes sure the reset was really pending; otherwise the check after the reload would prove
    // nothing.
    ASSERT_TRUE(peer.snapshot().applied_reset);
    const auto revision = peer.snapshot().applied_revision;
    // The selection was already cleared and handled, so the reset flag is what is left to change.
    // The revision must still rise, or a reader that watches it would miss the change.
    reload_after_builtin_pick(w);
    EXPECT_FALSE(peer.snapshot().applied_reset);
    EXPECT_GT(peer.snapshot().applied_revision, revision) << "published as a change";
}

}  // namespace
}  // namespace kestrune_ui_kit::account
