// The side features' dialog bodies drawn from their records: the update
// message and notes area, theme removal and sign-in approval; then all
// painted for real (saved where UI_TOOLKIT_SCREENSHOTS points).
#include "kestrune_ui_kit/dialogs/side_dialogs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;
using ui_toolkit::testing::Harness;

// Used by the content records, the dialog frames and the window fill of the render test.
const WidgetTheme kSideTheme = widget_theme(builtin_light_palette());

// Runs `body` in a region at (20, 20) and returns where the region's cursor
// ended.
float side_body_frame(Harness& h, const std::function<void(Ui&)>& body, ui_toolkit::FrameOutput* out = nullptr) {
    // The region's cursor starts at y = 20 and moves down by whatever the body takes. With the
    // spacing set to 0, the returned value is 20 plus the body's own heights and gaps, so tests
    // can compare exact sums.
    float end = 0;
    auto frame = h.frame([&](Ui& ui) {
        ui.child(Rect::from_min_size({20, 20}, {400, 500}), ui.make_id("side-body"), [&](Ui& region) {
            region.set_spacing(0);
            body(region);
            end = region.available().min.y;
        });
    });
    if (out) *out = std::move(frame);
    return end;
}

// Finds the first node whose whole label equals the text, or null. The pointer refers into
// `out.access`, so `out` has to stay alive and must not be filled by another frame while the
// pointer is in use.
const ui_toolkit::AccessNode* side_access(const ui_toolkit::FrameOutput& out, std::string_view label) {
    for (const auto& node : out.access)
        if (node.label == label) return &node;
    return nullptr;
}

TEST(UpdateDialogBody, MessageThenDetailsOrDetailsAtTheTop) {
    Harness h;
    // Starts at a value no layout here gives, so a details callback that is not called fails the
    // first comparison instead of passing.
    float details_top = -1;
    update_dialog::UpdateDialogContent record{
        .message = "", .theme = kSideTheme, .details = [&](Ui& ui) { details_top = ui.available().min.y; }};
    side_body_frame(h, [&](Ui& ui) { update_dialog::content(ui, record); });
    EXPECT_FLOAT_EQ(details_top, 20) << "no space above the details without a message";
    record.message = "A new version is ready.";
    side_body_frame(h, [&](Ui& ui) { update_dialog::content(ui, record); });
    // Region top 20, one row of fake text 16 high, then a gap of 12: the details begin at 48.
    EXPECT_FLOAT_EQ(details_top, 20 + 16 + 12);
}

TEST(UpdateDialogBody, NotesGrowToTheirLimitThenScroll) {
    // At height 100 the view stops growing at 82: notes of 60 stay 60, 82 just fits and 200 is cut
    // to 82. At height 50 the limit is 64, above the given height, so `height` is not itself the
    // bound. Short notes of 30 are not stretched.
    const struct {
        float height, notes, view;
    } cases[] = {{100, 60, 60}, {100, 82, 82}, {100, 200, 82}, {50, 200, 64}, {50, 30, 30}};
    for (const auto& c : cases) {
        // A fresh harness for every case, so a size or scroll position kept from one case cannot
        // affect the next.
        Harness h;
        const auto notes = [&](Ui& ui) { ui.allocate({100, c.notes}); };
        side_body_frame(h, [&](Ui& ui) { update_dialog::notes_area(ui, c.height, notes); });
        const float end = side_body_frame(h, [&](Ui& ui) { update_dialog::notes_area(ui, c.height, notes); });
        EXPECT_FLOAT_EQ(end - 20, c.view) << c.height << " " << c.notes;
    }
}

TEST(UpdateDialogBody, ScrollingNotesLeaveRoomForTheBar) {
    for (const float tall : {60.0f, 200.0f}) {
        Harness h;
        float width = 0;
        const auto notes = [&](Ui& ui) {
            // Overwritten on every frame, so the check sees what the third frame offered. The
            // content takes a width of only 10, so the reading is the space offered, not the space
            // used.
            width = ui.available().width();
            ui.allocate({10, tall});
        };
        for (int i = 0; i < 3; ++i) side_body_frame(h, [&](Ui& ui) { update_dialog::notes_area(ui, 100, notes); });
        // The region is 400 wide; the bar is 10 with 2 on either side.
        EXPECT_FLOAT_EQ(width, tall > 82 ? 400 - 14 : 400) << tall;
    }
}

TEST(ThemeRemoveBody, NameAndVersionThenMessage) {
    Harness h;
    ui_toolkit::FrameOutput out;
    side_body_frame(
        h,
        [&](Ui& ui) {
            theme_library::remove_confirm_body(
                ui, {.name = "Nord", .version = 3, .message = "Remove this theme?", .theme = kSideTheme});
        },
        &out);
    const auto* name = side_access(out, "Nord · v3");
    const auto* message = side_access(out, "Remove this theme?");
    // Both lookups must succeed before the rectangles are read; ASSERT leaves the test, where
    // EXPECT would go on and dereference null.
    ASSERT_NE(name, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_LT(name->rect.min.y, message->rect.min.y);
}

TEST(LoginApprovalBody, ButtonOpensTheAddressOncePerClick) {
    for (const bool with_url : {false, true}) {
        Harness h;
        std::vector<std::string> opened;
        // The opener only records each address in `opened` and reports success. Without an address
        // the button is still drawn, but its clicks must not reach the opener.
        account::LoginApprovalContent record{.texts = {"Waiting for approval", "Enter the code", "Open browser"},
                                             .user_code = "WXYZ-1234",
                                             .theme = kSideTheme,
                                             .opener = [&](std::string_view url) {
                                                 opened.emplace_back(url);
                                                 return true;
                                             }};
        if (with_url) record.verification_url = "https://example.com/device";
        const auto draw = [&](Ui& ui) { account::login_approval_body(ui, record); };
        ui_toolkit::FrameOutput out;
        side_body_frame(h, draw, &out);
        // `button` points into `out`. The later frames are drawn without passing `out`, so the
        // pointer and its rectangle stay usable for both clicks.
        const auto* button = side_access(out, "Open browser");
        ASSERT_NE(button, nullptr);
        ASSERT_NE(side_access(out, "WXYZ-1234"), nullptr);
        EXPECT_FLOAT_EQ(button->rect.height(), 34);
        for (int i = 0; i < 2; ++i) {
            h.click(button->rect.center());
            side_body_frame(h, draw);
        }
        EXPECT_EQ(opened.size(), with_url ? 2u : 0u);
    }
}

TEST(SideDialogRender, BodiesInTheirDialogs) {
    auto created = ui_toolkit::Application::create({.headless = true});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& app = **created;

    const auto styled = [&](std::string_view title) {
        dialog::DialogOptions o;
        // The id comes from the title, so each shot's dialog gets an id of its own.
        o.id = ui_toolkit::Id::from(title);
        o.head = {.title = std::string(title), .close_label = "Close"};
        o.width = 380;
        o.style = dialog::DialogStyle{};
        return o;
    };
    const auto placed = [](Ui& ui, const std::string& text, ui_toolkit::TextFormat format, float width) {
        ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(text, std::move(format));
        job.wrap_width = width;
        return ui.layout(job);
    };
    const struct Shot {
        const char* name;
        std::function<void(Ui&)> body;
    } shots[] = {
        {"side_update",
         [&](Ui& ui) {
             update_dialog::content(
                 ui, {.message = "Version 2.4 is ready to install. It restarts the program when it is done.",
                      .theme = kSideTheme,
                      .details = [&](Ui& inner) {
                          update_dialog::notes_area(inner, 100, [&](Ui& notes) {
                              // Height 100 shows at most 82 of the notes, and eight rows of size
                              // 12.5 come to 100 even without line spacing, so this shot includes
                              // the scrolling form.
                              for (int i = 1; i <= 8; ++i) {
                                  const auto line = placed(notes, "- Change number " + std::to_string(i),
                                                           {.size = 12.5f, .color = kSideTheme.text}, 300);
                                  notes.painter().text(notes.allocate(line->size).min, line);
                              }
                          });
                      }});
         }},
        {"side_theme_remove",
         [&](Ui& ui) {
             theme_library::remove_confirm_body(
                 ui, {.name = "Nord", .version = 3, .message = "Remove this theme from the app?", .theme = kSideTheme});
         }},
        {"side_login",
         [&](Ui& ui) {
             account::login_approval_body(
                 ui,
                 {.texts = {"Waiting for approval…", "Enter this code on the page the button opens.", "Open browser"},
                  .user_code = "WXYZ-1234",
                  .theme = kSideTheme,
                  .verification_url = std::nullopt});
         }},
    };
    for (const Shot& shot : shots) {
        const auto handle = app.open_window({.title = shot.name, .size = {520, 420}}, [&](Ui& ui) {
            ui.painter().rect(ui.screen_rect(), 0, kSideTheme.surface);
            dialog::open(ui, styled(shot.name), kSideTheme, shot.body);
        });
        for (int i = 0; i < 3; ++i)
            app.step(true);
        // The picture is fetched after three steps and before the window closes, as `handle` names
        // that window.
        const auto image = app.presented(handle);
        ASSERT_TRUE(image) << shot.name;
        // With the variable unset getenv returns null and nothing is written. The result of saving
        // is discarded, so a folder that cannot be written does not fail the test.
        if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
            (void)ui_toolkit::save_png(*image, std::string(dir) + "/" + shot.name + ".png");
        app.close_window(handle);
        app.step(true);
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
