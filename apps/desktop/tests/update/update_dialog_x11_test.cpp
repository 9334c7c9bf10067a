// The new-version dialog of the built program on a real X server, as a
// person meets it: the start-up check finds a release in a local release
// list, "지금 설치" fetches a file whose signature is not the maker's, and
// the failure stays on screen until "닫기".
#include <gtest/gtest.h>

#include "desktop_on_x.hpp"
#include "test_support/release_list_json.hpp"
#include "update_fixture.hpp"

namespace vorlinth_desktop::update_dialog_x11_test {

// The box of the topmost filled blue button near the window's middle: the
// first band of rows where blue runs longer than an icon's stroke (the
// dialog's primary button; the page's own button lies below the dialog).
struct Box {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    bool found() const { return right > left + 40; }
    int cx() const { return (left + right) / 2; }
    int cy() const { return (top + bottom) / 2; }
};

// Plain or under the pointer.
bool primary_blue(ui_toolkit::Color p) { return p.b > 120 && p.r < 70 && p.g > 50 && p.g < 130 && p.b > p.g + 40; }
bool error_red(ui_toolkit::Color p) { return p.r > 150 && p.g < 90 && p.b < 90; }

Box primary_button(const ui_toolkit::Image& image) {
    Box box;
    for (int y = image.height / 4; y < image.height * 3 / 4; ++y) {
        bool long_run = false;
        int run = 0;
        for (int x = image.width / 5; x < image.width * 4 / 5; ++x) {
            run = primary_blue(image.pixel(x, y)) ? run + 1 : 0;
            if (run < 40) continue;
            long_run = true;
            box.left = std::min(box.left, x - run + 1);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
        if (!long_run && box.found()) break;
    }
    return box;
}

int red_pixels(const ui_toolkit::Image& image) {
    return testing::pixels_where(image, image.width / 5, image.height / 4, image.width * 4 / 5, image.height * 3 / 4,
                                 error_red);
}

TEST(UpdateDialogOnX11, AFailedInstallStaysOnScreenUntilClosed) {
    testing::DesktopOnXRun run;
    const auto releases = run.home / "releases";
    std::filesystem::create_directories(releases);
    const std::string name = "vorlinth_0.3.16_linux_" + update_fixture::appimage_arch() + ".AppImage";
    const std::string bytes = "#!/bin/sh\necho 0.3.16\n";
    test_support::write_file(releases / name, bytes);
    test_support::write_file(releases / (name + ".sig"), "not the maker's signature\n");
    test_support::write_file(
        run.home / "releases.json",
        test_support::release_list_json(
            {{"ssh-v0.3.15", {}},
             {"ssh-v0.3.16",
              {{name, (releases / name).string(), bytes.size(), update_fixture::sha256_of(bytes)},
               {name + ".sig", (releases / (name + ".sig")).string(), 26, ""}}}}));
    const auto app_image = run.home / "VORLINTH.AppImage";
    const std::string old_program = "#!/bin/sh\necho 0.3.15\n";
    test_support::write_file(app_image, old_program);
    // A program in the build tree never installs itself: it runs from a
    // hard link outside it, as an AppImage's program would from its mount.
    const auto bin = run.home / "mount" / "usr" / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_hard_link(testing::program, bin / "vorlinth");
    ASSERT_TRUE(run.start({{"KESTRUNE_UPDATE_URL", (run.home / "releases.json").string()},
                           {"APPIMAGE", app_image.string()}},
                          (bin / "vorlinth").string()));

    Box install;
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        install = primary_button(shot);
        return install.found();
    })) << "the start-up check offers the release\n"
        << run.log();
    testing::keep_screenshot(run.shot(), "x11-update-offer");

    run.x->click(install.cx(), install.cy());
    Box open_page;
    const bool failed = run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        open_page = primary_button(shot);
        return red_pixels(shot) > 40 && open_page.found();
    });
    if (!failed) testing::keep_screenshot(run.shot(), "x11-update-not-failed");
    ASSERT_TRUE(failed) << "the failure and the download page\n" << run.log();
    testing::keep_screenshot(run.shot(), "x11-update-failed");

    // More frames: the failure does not close by itself.
    run.wiggle(20, 20);
    run.wiggle(40, 40);
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return red_pixels(shot) > 40; }));
    EXPECT_EQ(test_support::read_file(app_image), old_program) << "nothing was installed";
    EXPECT_TRUE(run.child->running());

    // "닫기" sits 8 pixels right of the page button.
    run.x->click(open_page.right + 8 + 30, open_page.cy());
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        const Box now = primary_button(shot);
        return red_pixels(shot) == 0 && (!now.found() || now.top > open_page.bottom);
    })) << "closed by its close button";
    testing::keep_screenshot(run.shot(), "x11-update-closed");
    EXPECT_TRUE(run.child->running()) << "closing the dialog leaves the program running";
}

}  // namespace vorlinth_desktop::update_dialog_x11_test
