// A person's use of a local shell tab on a real X server: open it, type,
// resize the window, close the tab.
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "desktop_test_support.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "ui_toolkit/application.hpp"

namespace vorlinth_desktop {
namespace {

using TermGeometry = test_support::X11Probe::Geometry;

// Keys, clicks, window sizes and pixels through a connection of our own.
class TermXInput {
public:
    explicit TermXInput(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        const xcb_setup_t* setup = xcb_get_setup(c_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        min_keycode_ = setup->min_keycode;
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        auto* reply = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, min_keycode_, count), nullptr);
        if (!reply) return;
        per_code_ = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }
    ~TermXInput() { xcb_disconnect(c_); }
    TermXInput(const TermXInput&) = delete;
    TermXInput& operator=(const TermXInput&) = delete;
    bool ok() const { return root_ != 0 && per_code_ > 0; }

    // Printable ASCII and "\n" (Return), with Shift where the keymap wants it.
    bool type(std::string_view text) {
        for (char ch : text) {
            const xcb_keysym_t sym = ch == '\n' ? 0xff0d : static_cast<unsigned char>(ch);
            const auto key = find(sym);
            if (!key) return false;
            if (key->second) fake(XCB_KEY_PRESS, shift_code());
            fake(XCB_KEY_PRESS, key->first);
            fake(XCB_KEY_RELEASE, key->first);
            if (key->second) fake(XCB_KEY_RELEASE, shift_code());
            xcb_flush(c_);
            pace();
        }
        return true;
    }
    void click(int x, int y) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y), 0);
        xcb_flush(c_);
        // Hover, press and release each in a frame of their own, as a
        // person's click comes (a sanitizer build's frames are slow).
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        fake(XCB_BUTTON_PRESS, 1);
        xcb_flush(c_);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        fake(XCB_BUTTON_RELEASE, 1);
        xcb_flush(c_);
    }
    void resize(std::uint32_t window, std::uint32_t width, std::uint32_t height) {
        const std::uint32_t values[] = {width, height};
        xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(c_);
    }
    ui_toolkit::Image capture(const TermGeometry& g) {
        auto* reply =
            xcb_get_image_reply(c_,
                                xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(g.x),
                                              static_cast<std::int16_t>(g.y), static_cast<std::uint16_t>(g.width),
                                              static_cast<std::uint16_t>(g.height), ~0u),
                                nullptr);
        if (!reply) return {};
        ui_toolkit::Image image{.width = g.width, .height = g.height, .rgba = {}};
        const std::uint8_t* data = xcb_get_image_data(reply);
        if (xcb_get_image_data_length(reply) >= g.width * g.height * 4) {
            image.rgba.resize(static_cast<std::size_t>(g.width) * g.height * 4);
            for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
                image.rgba[i] = data[i + 2];
                image.rgba[i + 1] = data[i + 1];
                image.rgba[i + 2] = data[i];
                image.rgba[i + 3] = 255;
            }
        }
        std::free(reply);
        return image;
    }

private:
    // A keystroke is one frame's input at most: the widget reads each
    // frame's keys in order, so pacing only keeps the queue short.
    static void pace() { std::this_thread::sleep_for(std::chrono::milliseconds(15)); }
    void fake(std::uint8_t type, std::uint8_t detail) {
        xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    std::optional<std::pair<std::uint8_t, bool>> find(xcb_keysym_t sym) const {
        for (std::size_t i = 0; i < keysyms_.size(); ++i) {
            const std::size_t column = i % per_code_;
            if (keysyms_[i] == sym && column < 2)
                return std::pair{static_cast<std::uint8_t>(min_keycode_ + i / per_code_), column == 1};
        }
        return std::nullopt;
    }
    std::uint8_t shift_code() const { return find(0xffe1).value_or(std::pair{std::uint8_t{50}, false}).first; }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    std::uint8_t min_keycode_ = 8;
    std::size_t per_code_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
};

bool term_file_holds(const std::filesystem::path& file, std::string_view text) {
    std::error_code ignored;
    return std::filesystem::exists(file, ignored) && test_support::read_file(file).find(text) != std::string::npos;
}

TEST(SessionOnX11, ALocalShellTabTakesKeysFollowsTheWindowSizeAndCloses) {
    test_support::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    test_support::TempDir home{"vorlinth-desktop-session-x11"};
    const TermGeometry place{0, 0, 1180, 760};
    test_support::write_file(home / "ui.json", R"({"lang": "ko", "theme": "light", "window": [1180, 760],)"
                                               R"( "window_place": "0,0;1180,760;1"})");
    test_support::ProcessOptions options;
    options.env = server.env();
    options.env["QT_QPA_PLATFORM"] = "xcb";
    options.env["VORLINTH_CONFIG_DIR"] = home.path().string();
    options.env["KESTRUNE_DATA_HOME"] = (home / "data").string();
    options.env["KESTRUNE_HANDOFF_TRACE"] = (home / "handoff.txt").string();
    options.env["VORLINTH_OPEN"] = "local-term";
    options.env["SHELL"] = "/bin/sh";
    options.env["HOME"] = home.path().string();
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":strict_string_checks=0";
    for (const auto& [k, v] : server.env())
        ::setenv(k.c_str(), v.c_str(), 1);
    test_support::ChildProcess child({testing::program}, home / "log.txt", options);
    const auto log = [&] { return test_support::read_file(home / "log.txt"); };

    test_support::X11Probe probe;
    ASSERT_TRUE(probe.ok());
    TermXInput x(server.display());
    ASSERT_TRUE(x.ok());
    std::optional<std::uint32_t> window;
    ASSERT_TRUE(testing::wait_until([&] {
        return (window = probe.find_window("VORLINTH - 안전한 원격 작업 공간")) && probe.geometry(*window) == place &&
               term_file_holds(home / "handoff.txt", "-> ready=true");
    })) << log();

    // The shell's prompt is drawn on the terminal's dark background.
    ui_toolkit::Image shot;
    ASSERT_TRUE(testing::wait_until([&] {
        shot = x.capture(place);
        return shot.width == place.width && shot.pixel(200, 300).r < 60;
    })) << log();
    x.click(400, 400);  // the terminal takes the keyboard
    const auto out = home / "out";
    ASSERT_TRUE(x.type("echo $TERM; echo $TERM > " + out.string() + ".term; echo $$ > " + out.string() + ".pid\n"));
    ASSERT_TRUE(testing::wait_until([&] { return term_file_holds(out.string() + ".pid", "\n"); })) << log();
    EXPECT_EQ(test_support::read_file(out.string() + ".term"), "xterm-256color\n");
    ASSERT_TRUE(x.type("stty size > " + out.string() + ".big\n"));
    ASSERT_TRUE(testing::wait_until([&] { return term_file_holds(out.string() + ".big", "\n"); }));
    testing::keep_screenshot(x.capture(place), "x11-session-local-shell");

    // A smaller window, a smaller terminal.
    x.resize(*window, 800, 560);
    ASSERT_TRUE(testing::wait_until([&] {
        const auto g = probe.geometry(*window);
        return g && g->width == 800 && g->height == 560;
    }));
    const std::string big = test_support::read_file(out.string() + ".big");
    std::string small;
    ASSERT_TRUE(testing::wait_until([&] {
        std::filesystem::remove(out.string() + ".small");
        if (!x.type("stty size > " + out.string() + ".small\n")) return true;
        if (!testing::wait_until([&] { return term_file_holds(out.string() + ".small", "\n"); })) return true;
        small = test_support::read_file(out.string() + ".small");
        return small != big;
    }));
    int big_rows = 0, big_cols = 0, small_rows = 0, small_cols = 0;
    ASSERT_EQ(std::sscanf(big.c_str(), "%d %d", &big_rows, &big_cols), 2) << big;
    ASSERT_EQ(std::sscanf(small.c_str(), "%d %d", &small_rows, &small_cols), 2) << small;
    EXPECT_LT(small_rows, big_rows);
    EXPECT_LT(small_cols, big_cols);
    testing::keep_screenshot(x.capture({0, 0, 800, 560}), "x11-session-local-shell-resized");

    // The tab's close button, then the confirmation's "Disconnect": the
    // shell ends and the vaults page shows again.
    const int shell = std::stoi(test_support::read_file(out.string() + ".pid"));
    // The strip's last dark pixels on the tab row are the session tab's ×.
    const auto strip = x.capture({0, 0, 800, 560});
    int close_x = 0;
    for (int px = 80; px < 600; ++px)
        if (strip.width == 800 && strip.pixel(px, 66).r < 120) close_x = px;
    ASSERT_GT(close_x, 80);
    x.click(close_x - 4, 66);
    // The confirmation's red "연결 끊기" button.
    ui_toolkit::Image asked;
    int red_left = 800, red_right = 0, red_top = 560, red_bottom = 0;
    ASSERT_TRUE(testing::wait_until([&] {
        asked = x.capture({0, 0, 800, 560});
        if (asked.width != 800) return false;
        for (int py = 100; py < 520; ++py) {
            for (int px = 0; px < 800; ++px) {
                const auto p = asked.pixel(px, py);
                if (p.r > 150 && p.g < 110 && p.b < 110) {
                    red_left = std::min(red_left, px);
                    red_right = std::max(red_right, px);
                    red_top = std::min(red_top, py);
                    red_bottom = std::max(red_bottom, py);
                }
            }
        }
        return red_left + 20 < red_right;
    })) << log();
    testing::keep_screenshot(asked, "x11-session-close-confirm");
    x.click((red_left + red_right) / 2, (red_top + red_bottom) / 2);
    EXPECT_TRUE(testing::wait_until([&] { return ::kill(shell, 0) != 0; })) << "the shell ends with its tab";
    EXPECT_TRUE(testing::wait_until([&] {
        const auto after = x.capture({0, 0, 800, 560});
        return after.width == 800 && after.pixel(200, 300).r > 200;
    })) << "the vaults page replaces the terminal";
    testing::keep_screenshot(x.capture({0, 0, 800, 560}), "x11-session-closed");
}

}  // namespace
}  // namespace vorlinth_desktop
