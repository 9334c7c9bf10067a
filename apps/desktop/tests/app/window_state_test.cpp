/*
 * Checks how a window's state is turned into saved preferences. Each case builds a state, passes
 * it to store_window_state with a separate maximized flag, and reads the preferences back. The
 * flag counts only when the window has not reported its own state.
 */
#include "vorlinth_desktop/app/window_state.hpp"

#include <gtest/gtest.h>

namespace vorlinth_desktop {
namespace {

AppWindowState placed_window() {
    AppWindowState state;
    state.placement = kestrune_ui_kit::WindowPlacement::parse("120,80;1080,620;1.25;ff");
    // Differs from the 1080,620 in the placement text, so a check can tell which size was saved.
    state.normal_size = std::array<float, 2>{900, 600};
    state.maximized_known = true;
    return state;
}

TEST(DesktopWindowState, MaximizedAndFullScreenAreSavedAsThePreferencesKeepThem) {
    vorlinth_desktop_prefs::UiPrefs prefs;

    AppWindowState normal = placed_window();
    store_window_state(normal, true, prefs);
    EXPECT_EQ(prefs.window_place, "120,80;1080,620;1.25;ff");
    EXPECT_EQ(prefs.window, (std::array<float, 2>{900, 600}));
    EXPECT_FALSE(prefs.maximized) << "the window's own report wins";

    AppWindowState maximized = placed_window();
    maximized.maximized = true;
    store_window_state(maximized, false, prefs);
    EXPECT_TRUE(prefs.maximized);
    EXPECT_EQ(prefs.window_place, "120,80;1080,620;1.25;ff") << "the position before maximizing stays";
    EXPECT_EQ(prefs.window, (std::array<float, 2>{900, 600}));

    // Uses the preferences filled by the cases above, so the old size must be actively cleared,
    // and both maximized inputs must be overruled.
    AppWindowState full = placed_window();
    full.fullscreen = true;
    full.maximized = true;
    store_window_state(full, true, prefs);
    EXPECT_FALSE(prefs.maximized);
    EXPECT_FALSE(prefs.window.has_value());
    EXPECT_EQ(prefs.window_place, "-;1080,620;1.25;ff");
}

TEST(DesktopWindowState, AWindowThatNeverReportedKeepsTheLastSeenMaximizedState) {
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.window = std::array<float, 2>{1000, 700};
    // With no placement parsed, all three parts are saved as dashes, while the earlier size stays.
    AppWindowState unseen;
    store_window_state(unseen, true, prefs);
    EXPECT_TRUE(prefs.maximized);
    EXPECT_EQ(prefs.window, (std::array<float, 2>{1000, 700}));
    EXPECT_EQ(prefs.window_place, "-;-;-");
}

}  // namespace
}  // namespace vorlinth_desktop
