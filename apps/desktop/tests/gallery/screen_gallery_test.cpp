// Every page and dialog of the main window drawn headless at 1280 x 800, in
// Korean and English, light and dark, at scales 1, 1.25, 1.5 and 2, kept for
// people to look at: "screen-gallery/<lang>-<theme>-<scale>/<screen>.png"
// below the test's working folder (the build folder under CTest), or below
// UI_TOOLKIT_SCREENSHOTS when that is set. Beside them, at 1.5 and 2, the
// window's own pixels, painted frame by frame as it presents them, with a
// dialog open and just closed ("dialog-open.png", "dialog-closed.png").
#include <gtest/gtest.h>

#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../../../../libs/ui-toolkit/tests/image_difference.hpp"
#include "frame_window.hpp"
#include "test_support/process.hpp"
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

// "2x", "1.25x": the scale as a folder's name ends.
std::string scale_name(float scale) {
    std::string text = std::to_string(scale);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text + "x";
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

constexpr GalleryVariant kGalleryVariants[] = {
    {UiLanguage::Ko, "ko", ThemeMode::Light, "light"},
    {UiLanguage::Ko, "ko", ThemeMode::Dark, "dark"},
    {UiLanguage::En, "en", ThemeMode::Light, "light"},
    {UiLanguage::En, "en", ThemeMode::Dark, "dark"},
};

std::filesystem::path variant_folder(const GalleryVariant& v, float scale) {
    return gallery_folder() / (std::string(v.lang) + "-" + std::string(v.theme_name) + "-" + scale_name(scale));
}

// The main window of the sample data in the variant's language and theme.
struct GalleryWindow {
    explicit GalleryWindow(const GalleryVariant& v)
        : w(open_named_data_file(data / "vault.json"), 1280, prefs_of(v), nullptr, 800) {
        apply_sample_data(*w.app, true);
        w.frame();
    }
    static vorlinth_desktop_prefs::UiPrefs prefs_of(const GalleryVariant& v) {
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.lang = v.language;
        prefs.theme = v.theme;
        return prefs;
    }
    void settle() {
        for (int i = 0; i < 6; ++i)
            w.frame(0.5);
    }

    test_support::TempDir data{"screen-gallery"};
    testing::FrameWindow w;
};

class ScreenGallery : public ::testing::TestWithParam<GalleryVariant> {
protected:
    void TearDown() override { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

TEST_P(ScreenGallery, EveryScreenIsDrawnAndKeptAtEveryScale) {
    const GalleryVariant v = GetParam();
    vorlinth_i18n::set_ui_language(v.language);
    const bool dark = v.theme == ThemeMode::Dark;
    for (const GalleryScreen& screen : gallery_screens()) {
        GalleryWindow gallery(v);
        testing::FrameWindow& w = gallery.w;
        screen.open(*w.app);
        gallery.settle();
        for (const float scale : {1.0F, 1.25F, 1.5F, 2.0F}) {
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
            const auto folder = variant_folder(v, scale);
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
            EXPECT_TRUE(ui_toolkit::save_png(*shot, folder / (screen.name + ".png"))) << screen.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, ScreenGallery, ::testing::ValuesIn(kGalleryVariants),
                         [](const auto& info) {
                             return std::string(info.param.lang) + "_" + std::string(info.param.theme_name);
                         });

// Qt's device pixel ratio is the process's (QT_SCALE_FACTOR): the window's
// own pixels at each scale are drawn in a child process of its own.
constexpr const char* kPresentedScaleVariable = "VORLINTH_GALLERY_PRESENTED_SCALE";

// The window as it presents itself, frame by frame: a dialog's scrim over
// most of it keeps the pixels under it and copies them back when it goes,
// which a whole screenshot does not show.
TEST(ScreenGalleryPresented, ADialogOpenAndJustClosedShowWhatTheWindowPaintedWholeShows) {
    const char* scale_text = std::getenv(kPresentedScaleVariable);
    if (!scale_text) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        for (const char* scale : {"1.5", "2"}) {
            test_support::ProcessOptions options;
            options.env = {
                {"QT_QPA_PLATFORM", "offscreen"}, {"QT_SCALE_FACTOR", scale}, {kPresentedScaleVariable, scale}};
            const auto result = test_support::run_process(
                {std::filesystem::read_symlink("/proc/self/exe").string(),
                 std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()},
                std::chrono::minutes(5), options);
            EXPECT_TRUE(result.ok()) << "at " << scale << "x:\n" << result.out << result.err;
        }
        return;
    }
    const float scale = std::strtof(scale_text, nullptr);
    for (const GalleryVariant& v : kGalleryVariants) {
        vorlinth_i18n::set_ui_language(v.language);
        GalleryWindow gallery(v);
        testing::FrameWindow& w = gallery.w;
        ASSERT_EQ(static_cast<QWindow*>(w.platform().native_window(w.window()))->devicePixelRatio(), scale);
        gallery.settle();
        const auto kept = [&](std::string_view name) {
            const auto shown = w.presented();
            const auto whole = w.platform().screenshot(w.window(), scale);
            ASSERT_TRUE(whole) << name;
            EXPECT_EQ(ui_toolkit::testing::image_difference(shown, *whole), "")
                << name << " in " << v.lang << "-" << v.theme_name << " at " << scale << "x";
            const auto folder = variant_folder(v, scale);
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
            EXPECT_TRUE(ui_toolkit::save_png(shown, folder / (std::string(name) + ".png"))) << name;
        };
        open_new_host_editor(*w.app);
        gallery.settle();
        ASSERT_TRUE(w.app->any_modal_open());
        kept("dialog-open");
        w.press(ui_toolkit::Key::Escape);
        gallery.settle();
        ASSERT_FALSE(w.app->any_modal_open()) << "Escape closes the host editor";
        kept("dialog-closed");
    }
    vorlinth_i18n::set_ui_language(UiLanguage::Ko);
}

}  // namespace screen_gallery_test
}  // namespace vorlinth_desktop
