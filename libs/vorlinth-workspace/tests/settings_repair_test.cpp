// What a live workspace is built from is repaired once more, down to every
// saved configuration's desktop.
#include "vorlinth_workspace/settings_repair.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "workspace_test_ids.hpp"

namespace vorlinth_workspace {
namespace {

using testing::id;

// The desktop is left absent and the layout at its defaults, so a test sets just the parts it
// wants repaired or compared.
ws::SavedLayout saved_layout(unsigned n) {
    return {.id = id(n), .name = "saved", .layout = {}, .desktop = {}};
}

// The active id has to refer to an entry of the saved list. Repair clears an id without one, here
// 3 against 1 and 2, and does not choose a replacement.
TEST(SettingsRepair, AnActiveIdStaysOnlyWhileASavedConfigurationHasIt) {
    struct Case {
        std::vector<unsigned> saved;
        std::optional<unsigned> active;
        bool kept;
        const char* what;
    };
    for (const Case& c : std::vector<Case>{{{1, 2}, 2, true, "a saved configuration's id"},
                                           {{1, 2}, 3, false, "an id no configuration has"},
                                           {{}, 1, false, "no saved configurations at all"},
                                           {{1}, std::nullopt, false, "none stays none"}}) {
        ws::Settings settings;
        for (unsigned n : c.saved)
            settings.saved.push_back(saved_layout(n));
        if (c.active) settings.active = id(*c.active);
        repair_settings(settings);
        EXPECT_EQ(settings.active.has_value(), c.kept) << c.what;
        // The last case has no active id to compare with, so the value is read only where the
        // table says it is kept.
        if (c.kept) {
            EXPECT_EQ(*settings.active, id(*c.active)) << c.what;
        }
    }
}

// Faults are planted at three depths: the current layout, the live desktop and the desktop inside
// a saved layout. Out of range positions are brought back, x from 1.5 to 0.8 and y from -3 to 0.2,
// instead of the whole record being rejected.
TEST(SettingsRepair, TheCurrentLayoutTheDesktopAndEverySavedOneAreRepaired) {
    ws::Settings settings;
    settings.current.x = 1.5f;
    // The two numbers fail in different ways. The width of 100 is too small and becomes 320. NaN
    // compares false with everything, so a plain range check would let it through; it has to be
    // replaced, here by 900.
    settings.current.size = {100.0f, NAN};
    // The stops run backwards, 0.6 before 0.3. The list is emptied rather than sorted.
    settings.current.col_stops = {0.6f, 0.3f};
    settings.desktop.emplace();
    settings.desktop->groups.push_back({.id = id(900), .name = "   ", .color = 200, .collapsed = false});
    settings.desktop->tabs.push_back({.id = id(1), .content = testing::local(), .group = id(900)});
    ws::SavedLayout saved = saved_layout(5);
    saved.layout.y = -3.0f;
    saved.desktop.emplace();
    // 300 tabs are more than the limit, so the list must come back cut to exactly kMaxTabs.
    for (unsigned n = 1; n <= 300; ++n)
        saved.desktop->tabs.push_back({.id = id(n), .content = testing::local(), .group = {}});
    settings.saved.push_back(saved);
    settings.active = id(5);
    // Chords are outside this repair, so the surrounding spaces must still be there afterwards.
    settings.bindings.push_back({.command = {}, .chord = "  not checked here "});

    repair_settings(settings);
    EXPECT_EQ(settings.current.x, 0.8f);
    EXPECT_EQ(settings.current.size, (std::array<float, 2>{320.0f, 900.0f}));
    EXPECT_TRUE(settings.current.col_stops.empty());
    ASSERT_EQ(settings.desktop->groups.size(), 1u);
    EXPECT_EQ(settings.desktop->groups[0].name, "Group");
    EXPECT_EQ(settings.desktop->groups[0].color, 2);
    EXPECT_EQ(settings.saved[0].layout.y, 0.2f);
    EXPECT_EQ(settings.saved[0].desktop->tabs.size(), ws::kMaxTabs);
    EXPECT_EQ(settings.active, id(5));
    EXPECT_EQ(settings.bindings[0].chord, "  not checked here ");

    // A second pass must change nothing, otherwise settings would drift each time they are
    // repaired. A NaN left in a float would also show up here, since it is not equal to itself.
    const ws::Settings once = settings;
    repair_settings(settings);
    EXPECT_EQ(settings, once) << "a repaired record stays as it is";
}

TEST(SettingsRepair, SavedLayoutsCompareEveryFieldExactly) {
    ws::SavedLayout a = saved_layout(1);
    ws::SavedLayout b = a;
    EXPECT_TRUE(a.eq(b)) << "two absent desktops are equal";
    b.desktop = ws::Desktop{};
    EXPECT_FALSE(a.eq(b)) << "a desktop against none";
    a.desktop = ws::Desktop{};
    EXPECT_TRUE(a.eq(b));
    // The next representable float is the smallest possible difference, so a comparison with a
    // tolerance would fail this check.
    b.layout.x = std::nextafter(a.layout.x, 1.0f);
    EXPECT_FALSE(a.eq(b)) << "floats compare exactly";
    // The position is put back first, so that the added group is the single difference left.
    b.layout.x = a.layout.x;
    b.desktop->groups.push_back({.id = id(3), .name = "g", .color = 0, .collapsed = false});
    EXPECT_FALSE(a.eq(b));
    EXPECT_FALSE(a.desktop->eq(*b.desktop));
}

}  // namespace
}  // namespace vorlinth_workspace
