/*
 * Checks how an applied theme record in the UI context becomes palettes, header colours and icon
 * colours, and covers the helpers for theme keys, labels, ordering and colour mixing. Most lookup
 * tests publish an AppliedLibraryTheme into a fresh Context and then query it, without a window or
 * a store file. What the record lacks falls back to the default the caller passes, and its reset
 * flag outranks the palettes and colours it still carries. The last test follows a record all the
 * way into current_palette.
 */
#include "kestrune_ui_kit/themes/library_theme.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "theme_package_fixture.hpp"

namespace kestrune_ui_kit {
namespace {

// The pack first goes through the real reader, and edit then changes it directly. That is how
// tests get values the reader would refuse. The edit has to run here, before the pack becomes
// shared and const.
std::shared_ptr<const ThemePack> lookup_pack(const std::function<void(ThemePack&)>& edit = {}) {
    auto pack = read_theme_package(theme_package_fixture::text(theme_package_fixture::package()), "ssh").value();
    if (edit) edit(pack);
    return std::make_shared<const ThemePack>(std::move(pack));
}

// Gives each slot its own colour, so a wrong slot, mode or record shows up in a comparison. Slot 3
// of lookup_set(true, 8) is (8, 3, 1): the seed, the slot index, and 1 for dark or 2 for light.
ThemePalette lookup_set(bool dark, std::uint8_t seed) {
    ThemePalette p;
    for (std::size_t i = 0; i < p.slots.size(); ++i)
        p.slots[i] = Color::rgb(seed, static_cast<std::uint8_t>(i), dark ? 1 : 2);
    p.dark = dark;
    return p;
}

// The blue values 3 and 6 do not occur in lookup_set, so a default cannot be mistaken for a slot
// colour.
const Color folder_default = Color::rgb(1, 2, 3);
const Color file_default = Color::rgb(4, 5, 6);

TEST(KitLibraryTheme, NoRecordMeansBuiltInsAndDefaults) {
    ui_toolkit::Context ctx;
    EXPECT_FALSE(library_theme_palette(ctx, false));
    EXPECT_FALSE(library_theme_palette(ctx, true));
    EXPECT_EQ(library_theme_color(ctx, true, folder_default), folder_default);
    EXPECT_EQ(library_icon_colors(ctx, true, folder_default, file_default), std::pair(folder_default, file_default));
    EXPECT_FALSE(applied_library_theme_info(ctx));
    EXPECT_FALSE(library_theme_reset(ctx));
}

TEST(KitLibraryTheme, AppliedRecordAndResetRecord) {
    ui_toolkit::Context ctx;
    // Each colour is set for one mode only, so every lookup below has one mode that answers and
    // one that falls back.
    auto pack = lookup_pack([](ThemePack& p) {
        p.dark.focused_header = "#102030";
        p.light.folder_icon = "#AA0000";
        p.dark.file_icon = "#00bb00";
    });
    AppliedLibraryTheme applied{.applied = account::ThemeVersion{"harbour", "v1"},
                                .light = lookup_set(false, 7),
                                .dark = lookup_set(true, 8),
                                .pack = pack};
    account::publish_applied_library_theme(ctx, applied);
    EXPECT_EQ(library_theme_palette(ctx, false), lookup_set(false, 7));
    EXPECT_EQ(library_theme_palette(ctx, true), lookup_set(true, 8));
    EXPECT_EQ(library_theme_color(ctx, true, file_default), Color::rgb(0x10, 0x20, 0x30)) << "dark has one";
    EXPECT_EQ(library_theme_color(ctx, false, file_default), file_default) << "light has none";
    // A missing icon colour falls back alone: light has a folder colour and no file colour, and
    // dark the reverse.
    EXPECT_EQ(library_icon_colors(ctx, false, folder_default, file_default),
              std::pair(Color::rgb(0xAA, 0, 0), file_default));
    EXPECT_EQ(library_icon_colors(ctx, true, folder_default, file_default),
              std::pair(folder_default, Color::rgb(0, 0xBB, 0)));
    // The name comes from the package; the record's own ids are harbour and v1.
    EXPECT_EQ(applied_library_theme_info(ctx), "Harbour");
    EXPECT_FALSE(library_theme_reset(ctx));

    // A palette missing for one mode gives none there.
    applied.light.reset();
    account::publish_applied_library_theme(ctx, applied);
    EXPECT_FALSE(library_theme_palette(ctx, false));

    // After a reset the default sets answer although palettes remain, and
    // the colour lookups give their defaults.
    applied.light = lookup_set(false, 7);
    // The pack still holds the header and icon colours set above, so the loop shows that a reset
    // hides them as well as the palettes.
    applied.reset = true;
    applied.reset_count = 1;
    account::publish_applied_library_theme(ctx, applied);
    for (bool dark : {false, true}) {
        auto set = library_theme_palette(ctx, dark);
        ASSERT_TRUE(set);
        EXPECT_EQ(*set, default_theme_palette(dark));
        EXPECT_EQ(set->dark, dark);
        EXPECT_EQ(set->title_font(13).weight, ui_toolkit::FontWeight::Regular);
        EXPECT_EQ(library_theme_color(ctx, dark, file_default), file_default);
        EXPECT_EQ(library_icon_colors(ctx, dark, folder_default, file_default),
                  std::pair(folder_default, file_default));
    }
    EXPECT_EQ(hex(default_theme_palette(false).slots[8]), "#6B7385");
    // Slot 9 feeds role 12 of a Palette, where the built-in dark palette has #5AA5F0. The default
    // library sets are therefore separate from the built-in palettes and cannot stand in for them.
    EXPECT_EQ(hex(default_theme_palette(true).slots[9]), "#469BEA");
    EXPECT_TRUE(library_theme_reset(ctx));
}

TEST(KitLibraryTheme, OneBadIconColourDropsBoth) {
    ui_toolkit::Context ctx;
    // Only a package that skipped the reader can hold such a colour.
    auto pack = lookup_pack([](ThemePack& p) {
        p.light.folder_icon = "#AA0000";
        p.light.file_icon = "#AA00";
        p.light.focused_header = "nope";
    });
    // With no palettes in the record, the icon and header lookups have the pack alone to work
    // from.
    account::publish_applied_library_theme(ctx, AppliedLibraryTheme{.pack = pack});
    // #AA00 is too short to parse, and it takes the valid folder colour down with it. This differs
    // from a missing colour, which leaves its partner in use.
    EXPECT_EQ(library_icon_colors(ctx, false, folder_default, file_default), std::pair(folder_default, file_default));
    EXPECT_EQ(library_theme_color(ctx, false, file_default), file_default);
}

TEST(KitLibraryTheme, BuiltinKeysAndSelectedId) {
    // Keys match exactly: a capital letter or a trailing space makes them unknown, and an unknown
    // key gives 0, the id of system.
    const struct {
        const char* key;
        std::uint8_t id;
    } keys[] = {{"system", 0},     {"light", 1},    {"dark", 2},       {"modern-light", 3},
                {"modern-dark", 4}, {"midnight", 5}, {"high-contrast-dark", 6}, {"Dark", 0},
                {"midnight ", 0},  {"", 0}};
    for (const auto& k : keys) {
        EXPECT_EQ(builtin_theme_from_key(k.key), k.id) << k.key;
        // Four of the keys give id 0, so the way back from 0 cannot return each of them.
        if (k.id != 0) {
            EXPECT_EQ(builtin_theme_key(k.id), k.key);
        }
    }
    ui_toolkit::Context ctx;
    EXPECT_EQ(selected_theme_id(ctx), 0);
    // The return value says whether the id changed. Setting 0 on a fresh context is no change, 0
    // to 5 is one, and 5 again is not.
    EXPECT_FALSE(set_selected_theme_id(ctx, 0)) << "absent reads as 0";
    EXPECT_TRUE(set_selected_theme_id(ctx, 5));
    EXPECT_FALSE(set_selected_theme_id(ctx, 5));
    EXPECT_EQ(selected_theme_id(ctx), 5);
    // Looks at the raw memory entry, which pins both its id string and its uint8_t type for other
    // code that reads it.
    EXPECT_EQ(*ctx.memory().get<std::uint8_t>(ui_toolkit::Id::from("kestrune-color-theme")), 5);
}

TEST(KitLibraryTheme, ChoicesAreDistinctAndOrderedLabelsNameTheVersion) {
    using account::LibraryItem;
    // Items with the same pack_id and version_id count as one, and the first is kept. The rest
    // sort by name, then pack_id, then version_id. Names compare by byte, which puts the
    // lower-case a after B.
    const std::vector<LibraryItem> items = {
        {.pack_id = "b", .version_id = "v1", .version = 1, .name = "B"},
        {.pack_id = "a2", .version_id = "v1", .version = 2, .name = "a"},
        {.pack_id = "x", .version_id = "v2", .version = 3, .name = "A"},
        {.pack_id = "b", .version_id = "v1", .version = 9, .name = "A"},  // same pair as the first: dropped
        {.pack_id = "w", .version_id = "v2", .version = 3, .name = "A"},
        {.pack_id = "w", .version_id = "v1", .version = 3, .name = "A"},
    };
    std::vector<std::string> order;
    // The result points into items, so the vector must stay alive and unmoved while the pointers
    // are used.
    for (const LibraryItem* item : installed_theme_choices(items))
        order.push_back(item->name + "/" + item->pack_id + "/" + item->version_id);
    EXPECT_EQ(order, (std::vector<std::string>{"A/w/v1", "A/w/v2", "A/x/v2", "B/b/v1", "a/a2/v1"}));
    // Index 3 is B/b/v1. Had the later duplicate been kept instead, this entry would carry the
    // name A and sort first.
    EXPECT_EQ(installed_theme_choices(items)[3], &items[0]) << "references, the first of a pair";

    // A version number of 0 means there is none, so the second label shows the version id instead.
    EXPECT_EQ(theme_choice_label({.version_id = "2024-05", .version = 3, .name = "Harbour"}), "Harbour \u00B7 v3");
    EXPECT_EQ(theme_choice_label({.version_id = "2024-05", .version = 0, .name = "Harbour"}), "Harbour \u00B7 2024-05");
}

TEST(KitLibraryTheme, SoftwareUpdateTitles) {
    // Codes are matched with their case: KO and zh-hans fall back to English although ko and
    // zh-Hant have titles. The Hant forms give the traditional Chinese title, with either a hyphen
    // or an underscore, while zh and zh-CN give the simplified one.
    const struct {
        const char* code;
        const char* title;
    } cases[] = {{"ko", "소프트웨어 업데이트"},     {"KO", "Software Update"},  {"en", "Software Update"},
                 {"zh-hans", "Software Update"}, {"zh", "软件更新"},          {"zh-CN", "软件更新"},
                 {"zh_hant", "軟體更新"},         {"zh-Hant", "軟體更新"},     {"no", "Programvareoppdatering"},
                 {"fr", "Mise à jour du logiciel"}, {"id", "Pembaruan perangkat lunak"}, {"", "Software Update"}};
    for (const auto& c : cases)
        EXPECT_EQ(software_update_title(c.code), c.title) << c.code;
}

TEST(KitLibraryTheme, MixIsTheFloatFormulaByteForByte) {
    // round(b·x + a·(1 − x)) in 32-bit floats, which differs from a + (b − a)·x
    // in the last bit for some pairs.
    for (float x : {0.08f, 0.20f, 0.30f, 0.45f, 0.75f}) {
        // Covers all 65536 pairs of channel values for each of the five ratios, since the two
        // formulas differ for a few pairs only.
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                // The clamp comes before the cast, because converting an out-of-range float to an
                // 8-bit integer is undefined.
                const auto want = static_cast<std::uint8_t>(
                    std::clamp(std::round(static_cast<float>(b) * x + static_cast<float>(a) * (1.0f - x)), 0.0f, 255.0f));
                const Color got = mix(Color::rgb(static_cast<std::uint8_t>(a), 0, 0),
                                      Color::rgb(static_cast<std::uint8_t>(b), 0, 0), x);
                if (got.r != want) {
                    // Stops at the first mismatch; a wrong formula could otherwise report
                    // thousands.
                    ADD_FAILURE() << a << " " << b << " " << x;
                    return;
                }
            }
        }
    }
    // Exact arithmetic gives 3 · 0.3 + 18 · 0.7 = 13.5, which would round to 14. The 32-bit sum
    // lands just below the half, so 13 is right.
    EXPECT_EQ(mix(Color::rgb(18, 0, 0), Color::rgb(3, 0, 0), 0.30f).r, 13);
    // The same effect: 51 · 0.45 + 1 · 0.55 is 23.5 on paper but falls below it in floats.
    EXPECT_EQ(mix(Color::rgb(1, 0, 0), Color::rgb(51, 0, 0), 0.45f).r, 23);
    // 127.5 is exact in a float, and std::round takes halves away from zero, giving 128 or 0x80.
    EXPECT_EQ(hex(mix(Color::rgb(0, 0, 0), Color::rgb(255, 255, 255), 0.5f)), "#808080");
}

TEST(KitLibraryTheme, CurrentPaletteFromARecordKeepsColourNineteen) {
    ui_toolkit::Context ctx;
    account::publish_applied_library_theme(
        ctx, AppliedLibraryTheme{.light = lookup_set(false, 7), .dark = lookup_set(true, 8), .pack = lookup_pack()});
    for (bool dark : {false, true}) {
        set_frame_dark(ctx, dark);
        const Palette p = current_palette(ctx);
        // The seeds 7 and 8 must match those published above.
        const ThemePalette s = lookup_set(dark, dark ? 8 : 7);
        // Colours 0 to 18 from the slots, in the fixed order.
        const std::size_t from_slot[19] = {1, 1, 0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 13};
        // Sixteen slots fill nineteen roles, so some serve more than one: roles 0, 1 and 3 all
        // take slot 1, and roles 6 and 7 both take slot 4.
        for (std::size_t i = 0; i < 19; ++i)
            EXPECT_EQ(p.role(i), s.slots[from_slot[i]]) << Palette::role_names[i] << " dark " << dark;
        // Caution is the last role and has no slot, so its colour is chosen by the dark flag
        // alone.
        EXPECT_EQ(hex(p.caution), dark ? "#E3BD55" : "#B98419");
        EXPECT_EQ(p.is_dark(), dark);
    }
    // Ids outside the table fall back to the style's light or dark look.
    ui_toolkit::Context plain;
    // The built-in ids run from 0 to 6, which puts 9 outside the table.
    set_selected_theme_id(plain, 9);
    EXPECT_EQ(current_palette(plain), builtin_light_palette());
    apply_theme_style(plain, 1, true);
    EXPECT_EQ(current_palette(plain), builtin_dark_palette());
}

}  // namespace
}  // namespace kestrune_ui_kit
