// The new-tab page on a real X server, as a person reaches it from the
// header's search: Ctrl+T, "zq", Enter opens the one host that matches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <tuple>

#include "desktop_on_x.hpp"
#include "test_support/sshd.hpp"

namespace vorlinth_desktop {
namespace {

TEST(NewTabOnX11, CtrlTTakesTheKeysFromTheHeaderAndEnterOpensTheHostTyped) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    testing::DesktopOnXRun run;
    run.cli({"host-add", "web-01", "10.0.0.11", "-u", "deploy"});
    run.cli({"host-add", "db-primary", "10.0.0.12", "-u", "postgres"});
    run.cli({"host-add", "zq-box", "127.0.0.1", "-p", std::to_string(sshd.port()), "-u", sshd.user()});
    const auto field = testing::headless_place(
        [](testing::FrameWindow&) {}, [](const testing::FrameWindow& w) { return w.field("호스트 검색"); });
    ASSERT_TRUE(field);
    ASSERT_TRUE(run.start());
    auto& x = *run.x;
    const int fx0 = static_cast<int>(field->min.x) + 2, fx1 = static_cast<int>(field->max.x) - 2;
    const int fy0 = static_cast<int>(field->min.y) + 2, fy1 = static_cast<int>(field->max.y) - 2;
    // The header's search as it looks empty and without the keys.
    ui_toolkit::Image before;
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        before = shot;
        return shot.pixel(28, 25).b > shot.pixel(28, 25).r + 60;  // the title bar's blue logo
    })) << run.log();
    const auto header_changed = [&](const ui_toolkit::Image& now) {
        for (int py = fy0; py < fy1; ++py)
            for (int px = fx0; px < fx1; ++px) {
                const auto a = before.pixel(px, py), b = now.pixel(px, py);
                if (a.r != b.r || a.g != b.g || a.b != b.b) return true;
            }
        return false;
    };

    // The header's search takes the keys, as after any search. Clicked
    // again if it shows no focus: a click can land while a window that has
    // just started is still busy.
    ASSERT_TRUE(x.click_until(static_cast<int>(field->center().x), static_cast<int>(field->center().y),
                              [&] {
                                  const auto shot = run.shot();
                                  return shot.width == run.place.width && header_changed(shot);
                              }))
        << "the header's search shows its focus";
    ASSERT_TRUE(x.key('t', true));
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return !header_changed(shot); }))
        << "Ctrl+T takes the keys from the header";
    // "z" leaves one host of three, so the page is laid out again in that
    // frame; "q" follows once that frame shows, in a frame of its own.
    const auto text_in = [](const ui_toolkit::Image& shot, int y0, int y1) {
        return testing::pixels_where(shot, 238, y0, 420, y1, [](ui_toolkit::Color c) { return c.r + c.g + c.b < 300; });
    };
    const auto one_row = [&](const ui_toolkit::Image& shot) {
        return text_in(shot, 208, 245) > 20 && text_in(shot, 255, 340) == 0;
    };
    ASSERT_TRUE(x.type("z"));
    ASSERT_TRUE(run.wait_for_shot(one_row)) << "\"z\" leaves one host";
    ASSERT_TRUE(x.type("q"));
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return one_row(shot) && text_in(shot, 130, 155) > 20;  // the query's own text
    }));
    testing::keep_screenshot(run.shot(), "x11-new-tab-typed-zq");
    // Looked at before Enter: the session that Enter opens asks for its
    // password, whose dialog dims the header.
    EXPECT_FALSE(header_changed(run.shot())) << "nothing was typed into the header";
    ASSERT_TRUE(x.type("\n"));
    EXPECT_TRUE(sshd.wait_for_log("Connection from 127.0.0.1", std::chrono::seconds(60)))
        << "Enter opened zq-box: the query was \"zq\"\n"
        << run.log();
    // The page gives way to the host's session and its dark terminal.
    EXPECT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) {
        const auto p = shot.pixel(100, 600);
        return p.r + p.g + p.b < 180;
    }));
    // The password question may already stand over the window, shading all
    // of it alike: what was one colour in the header before is still one
    // colour, and text typed into it would break that.
    const auto header_typed_into = [&](const ui_toolkit::Image& now) {
        std::map<std::tuple<int, int, int>, ui_toolkit::Color> shade_of;
        for (int py = fy0; py < fy1; ++py)
            for (int px = fx0; px < fx1; ++px) {
                const auto a = before.pixel(px, py), b = now.pixel(px, py);
                const auto [it, fresh] = shade_of.try_emplace({a.r, a.g, a.b}, b);
                if (!fresh && (std::abs(it->second.r - b.r) > 2 || std::abs(it->second.g - b.g) > 2 ||
                               std::abs(it->second.b - b.b) > 2))
                    return true;
            }
        return false;
    };
    EXPECT_FALSE(header_typed_into(run.shot())) << "nothing was typed into the header";
    testing::keep_screenshot(run.shot(), "x11-new-tab-opened-zq-box");
}

}  // namespace
}  // namespace vorlinth_desktop
