// Every page and dialog of the main window drawn headless at 1280 x 800, in
// Korean and English, light and dark, at scale 1 and 2, kept for people to
// look at: "screen-gallery/<lang>-<theme>-<scale>/<screen>.png" below the
// test's working folder (the build folder under CTest), or below
// UI_TOOLKIT_SCREENSHOTS when that is set.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_desktop/sessions/session_windows.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_desktop/shell/content_route.hpp"
#include "vorlinth_desktop/start/start_switches.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace screen_gallery_test {

using vorlinth_desktop_prefs::ThemeMode;
using vorlinth_i18n::UiLanguage;

struct GalleryScreen {
    std::string name;
    std::function<void(DesktopApp&)> open;
};

// The central pages by their routes, then what opens over them.
std::vector<GalleryScreen> gallery_screens() {
    std::vector<GalleryScreen> screens;
    for (const VaultSectionRow& row : kVaultSectionRows) {
        const VaultSection section = row.section;
        screens.push_back({"vaults-" + std::to_string(static_cast<int>(section)), [section](DesktopApp& app) {
                               app.current_tab = DesktopTab{DesktopTab::Vaults{}};
                               app.vault_section = section;
                           }});
    }
    screens.push_back({"workspace", [](DesktopApp& app) { app.current_tab = DesktopTab{DesktopTab::Workspace{}}; }});
    screens.push_back({"sftp", [](DesktopApp& app) { app.current_tab = DesktopTab{DesktopTab::Sftp{}}; }});
    screens.push_back({"serial", [](DesktopApp& app) { app.current_tab = DesktopTab{DesktopTab::Serial{}}; }});
    screens.push_back({"new-tab", [](DesktopApp& app) { app.current_tab = DesktopTab{DesktopTab::NewTab{}}; }});
    screens.push_back({"detached-session", [](DesktopApp& app) {
                           auto& sessions = app.session_registry.sessions;
                           sessions.push_back(testing::open_session(std::nullopt));
                           sessions.back().title = "web";
                           app.current_tab = DesktopTab{DesktopTab::Session{sessions.size() - 1}};
                           detach_session(app, sessions.size() - 1);
                       }});
    for (std::size_t page = 0; page < kSettingsPages.size(); ++page) {
        screens.push_back({"settings-" + std::string(kSettingsPages[page].id), [page](DesktopApp& app) {
                               app.settings_open = true;
                               app.settings_page = static_cast<std::uint8_t>(page);
                           }});
    }
    screens.push_back({"command-palette", [](DesktopApp& app) { app.palette_open = true; }});
    screens.push_back({"shortcut-help", [](DesktopApp& app) { app.help_open = true; }});
    screens.push_back({"quick-connect", [](DesktopApp& app) { open_quick_connect(app, "user@127.0.0.1:2222"); }});
    screens.push_back({"host-editor", [](DesktopApp& app) { open_new_host_editor(app); }});
    screens.push_back({"lock-screen", [](DesktopApp& app) {
                           app.app_lock.state.configured = true;
                           app.app_lock.loaded = true;
                           app.session_registry.terminal.lock_saver = false;
                           engage_app_lock(app);
                       }});
    return screens;
}

std::filesystem::path gallery_folder() {
    const char* own = std::getenv("UI_TOOLKIT_SCREENSHOTS");
    return (own ? std::filesystem::path(own) : std::filesystem::current_path()) / "screen-gallery";
}

// Pixels unlike the top-left one: a screen that drew nothing has none.
int drawn_pixels(const ui_toolkit::Image& image) {
    const auto first = image.pixel(0, 0);
    int count = 0;
    for (int y = 0; y < image.height; y += 4)
        for (int x = 0; x < image.width; x += 4) {
            const auto p = image.pixel(x, y);
            count += (p.r != first.r || p.g != first.g || p.b != first.b) ? 1 : 0;
        }
    return count;
}

// Of every fourth pixel, the share darker than mid grey.
double dark_share(const ui_toolkit::Image& image) {
    int dark = 0, all = 0;
    for (int y = 0; y < image.height; y += 4)
        for (int x = 0; x < image.width; x += 4) {
            const auto p = image.pixel(x, y);
            dark += (p.r + p.g + p.b < 3 * 128) ? 1 : 0;
            ++all;
        }
    return all ? static_cast<double>(dark) / all : 0;
}

struct GalleryVariant {
    UiLanguage language;
    std::string_view lang;
    ThemeMode theme;
    std::string_view theme_name;
};

class ScreenGallery : public ::testing::TestWithParam<GalleryVariant> {
protected:
    void TearDown() override { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

TEST_P(ScreenGallery, EveryScreenIsDrawnAndKeptAtBothScales) {
    const GalleryVariant v = GetParam();
    vorlinth_i18n::set_ui_language(v.language);
    const bool dark = v.theme == ThemeMode::Dark;
    for (const GalleryScreen& screen : gallery_screens()) {
        test_support::TempDir data("screen-gallery");
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.lang = v.language;
        prefs.theme = v.theme;
        testing::FrameWindow w(open_named_data_file(data / "vault.json"), 1280, prefs, nullptr, 800);
        apply_sample_data(*w.app, true);
        w.frame();
        screen.open(*w.app);
        for (int i = 0; i < 6; ++i)
            w.frame(0.5);
        for (const float scale : {1.0F, 2.0F}) {
            const auto shot = w.platform().screenshot(w.window(), scale);
            ASSERT_TRUE(shot) << screen.name;
            EXPECT_EQ(shot->width, static_cast<int>(1280 * scale)) << screen.name;
            EXPECT_EQ(shot->height, static_cast<int>(800 * scale)) << screen.name;
            EXPECT_GT(drawn_pixels(*shot), 400 * scale * scale) << screen.name << " draws something";
            // A dark window stays dark, a light one light, whatever covers it
            // (the lock screen is dark in both).
            if (screen.name != "lock-screen") {
                if (dark)
                    EXPECT_GT(dark_share(*shot), 0.6) << screen.name << " in the dark theme";
                else
                    EXPECT_LT(dark_share(*shot), 0.4) << screen.name << " in the light theme";
            }
            // Before a port is open the serial terminal's area is empty: no
            // id or note stands in for the terminal.
            if (screen.name == "serial") {
                const auto plain = shot->pixel(static_cast<int>(640 * scale), static_cast<int>(600 * scale));
                int marked = 0;
                for (int y = static_cast<int>(420 * scale); y < static_cast<int>(560 * scale); ++y)
                    for (int x = static_cast<int>(400 * scale); x < static_cast<int>(880 * scale); ++x) {
                        const auto p = shot->pixel(x, y);
                        marked += (p.r != plain.r || p.g != plain.g || p.b != plain.b) ? 1 : 0;
                    }
                EXPECT_EQ(marked, 0) << "the serial terminal's area before a port is open";
            }
            const auto folder =
                gallery_folder() / (std::string(v.lang) + "-" + std::string(v.theme_name) + (scale > 1 ? "-2x" : "-1x"));
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
            EXPECT_TRUE(ui_toolkit::save_png(*shot, folder / (screen.name + ".png"))) << screen.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, ScreenGallery,
                         ::testing::Values(GalleryVariant{UiLanguage::Ko, "ko", ThemeMode::Light, "light"},
                                           GalleryVariant{UiLanguage::Ko, "ko", ThemeMode::Dark, "dark"},
                                           GalleryVariant{UiLanguage::En, "en", ThemeMode::Light, "light"},
                                           GalleryVariant{UiLanguage::En, "en", ThemeMode::Dark, "dark"}),
                         [](const auto& info) {
                             return std::string(info.param.lang) + "_" + std::string(info.param.theme_name);
                         });

}  // namespace screen_gallery_test
}  // namespace vorlinth_desktop
