// The new-version dialog driven with model records: sizes by screen, the
// footer of every status and the action each button and each way of
// closing gives, the progress bar, and the notes section.
#include "kestrune_ui_kit/dialogs/update_dialog.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"

namespace kestrune_ui_kit::update_dialog {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;
using ui_toolkit::testing::Harness;



// The tests look labels up by these exact strings, so a word changed here must be changed in the
// expected rows and the `labelled` calls too.
UpdateDialogTexts update_test_texts() {
    return {.title = "New version 2.4.0",
            .current_version = "Running 2.3.1",
            .details = "Details",
            .install = "Install now",
            .later = "Later",
            .downloading = "Downloading… 42%",
            .installing = "Installing…",
            .open_page = "Open download page",
            .open_download = "Open downloaded file",
            .close = "Close",
            .product_name = "VORLINTH",
            .new_version = "2.4.0",
            .notes_heading = "What changed"};
}

// The default notes are one bullet; pass an empty string for a dialog without notes. Fields not
// set here, such as `install_note`, keep the model's defaults until a test fills them.
UpdateDialogModel update_test_model(UpdateDialogStatus status, std::string notes = "- Faster sync") {
    UpdateDialogModel model;
    model.notes = std::move(notes);
    model.status = std::move(status);
    return model;
}

const WidgetTheme kUpdateTheme = widget_theme(builtin_light_palette());

// The width is held between 200 and 520, and the notes between 36 and 140. On the 600 x 200 screen
// the height left over is negative, 200 - 48 - 217 - 8 = -73, so the lower bound of 36 applies.
TEST(UpdateDialogSizes, WidthAndNotesHeightByScreen) {
    const struct {
        Vec2 screen;
        UpdateDialogStatus status;
        std::string install_note;
        // `status_allowance` is the extra height for the status part: 0 for an offer, 18 for a
        // download or an install, and 46 for a failure, made of a 16 message row, a gap of 12 and
        // 18 more. On a 2000-high screen it does not reduce the notes.
        float width, notes, status_allowance;
    } cases[] = {
        {{600, 2000}, {UpdateDialogStatus::Available{true}}, "", 520, 140, 0},
        {{1600, 2000}, {UpdateDialogStatus::Available{true}}, "", 520, 140, 0},
        {{230, 2000}, {UpdateDialogStatus::Available{true}}, "", 200, 140, 0},
        {{120, 2000}, {UpdateDialogStatus::Available{true}}, "", 200, 140, 0},
        {{600, 200}, {UpdateDialogStatus::Available{true}}, "", 520, 36, 0},
        // The install note (one fake row of 16 and 12 below) takes from the
        // notes, never below 36; it shows only for an installable offer.
        {{600, 2000}, {UpdateDialogStatus::Available{true}}, "Restarts when done", 520, 140 - 28, 0},
        {{600, 200}, {UpdateDialogStatus::Available{true}}, "Restarts when done", 520, 36, 0},
        {{600, 2000}, {UpdateDialogStatus::Available{false}}, "Restarts when done", 520, 140, 0},
        {{600, 2000}, {UpdateDialogStatus::Downloading{true, 0.5f}}, "Restarts when done", 520, 140, 18},
        {{600, 2000}, {UpdateDialogStatus::Installing{}}, "", 520, 140, 18},
        {{600, 2000}, {UpdateDialogStatus::Failed{"Broken", false}}, "", 520, 140, 16 + 12 + 18},
    };
    for (const auto& c : cases) {
        Harness h;
        UpdateDialogModel model = update_test_model(c.status);
        // Even on a 2000-high screen the notes drop from 140 to 112, so the note's 28 comes off
        // after the upper bound is applied.
        model.install_note = c.install_note;
        UpdateDialogSizes got;
        h.frame([&](Ui& ui) {
            got = sizes(ui, model, update_test_texts(), kUpdateTheme, Rect::from_min_size({}, c.screen));
        });
        EXPECT_FLOAT_EQ(got.content_width, c.width) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(got.notes, c.notes) << c.screen.x << "x" << c.screen.y << " " << c.install_note;
        EXPECT_FLOAT_EQ(got.status_allowance, c.status_allowance) << c.screen.y;
    }
    // Between the two ends the notes take what the screen leaves: 600 - 48
    // - (footer 51 + 76 + 58 + 32) - 8 = 327, so 140; at 400 it is 127.
    Harness h;
    // Neither bound applies at this height, so a change in any of the summed parts shows up in the
    // result: 400 - 48 - 217 - 8 = 127.
    UpdateDialogSizes mid;
    const auto model = update_test_model({UpdateDialogStatus::Available{true}});
    h.frame([&](Ui& ui) { mid = sizes(ui, model, update_test_texts(), kUpdateTheme, Rect::from_min_size({}, {600, 400})); });
    EXPECT_FLOAT_EQ(mid.footer, 17 + 34);
    EXPECT_FLOAT_EQ(mid.notes, 400 - 48 - (51 + 76 + 58 + 32) - 8);
}

// Turns the buttons into one line of label/id/kind/action, so order and content are checked in a
// single comparison. The action is printed as its enum number, so reordering UpdateDialogAction
// changes the expected rows. Any kind except Primary prints as secondary, and an empty list gives
// an empty string.
std::string update_button_row(const std::vector<UpdateDialogButton>& list) {
    std::string out;
    for (const auto& b : list) {
        if (!out.empty()) out += ", ";
        out += b.label + "/" + b.id + "/" + (b.kind == ButtonKind::Primary ? "primary" : "secondary") + "/" +
               std::to_string(static_cast<int>(b.action));
    }
    return out;
}

TEST(UpdateDialogButtons, FooterOfEveryStatusInOrder) {
    // The id `primary` goes with the leading button rather than with one action: opening the page
    // has it when there is nothing to install or open, but becomes `open_page` once a downloaded
    // file can be opened. Downloading offers only Later, and installing has no button.
    const struct {
        UpdateDialogStatus status;
        const char* row;
    } cases[] = {
        {{UpdateDialogStatus::Available{true}}, "Install now/primary/primary/0, Details/details/secondary/2, Later/later/secondary/1"},
        {{UpdateDialogStatus::Available{false}},
         "Open download page/primary/primary/3, Details/details/secondary/2, Later/later/secondary/1"},
        {{UpdateDialogStatus::Downloading{false, 0}}, "Later/later/secondary/1"},
        {{UpdateDialogStatus::Installing{}}, ""},
        {{UpdateDialogStatus::Failed{"x", true}},
         "Open downloaded file/primary/primary/4, Open download page/open_page/secondary/3, Close/close/secondary/5"},
        {{UpdateDialogStatus::Failed{"x", false}}, "Open download page/primary/primary/3, Close/close/secondary/5"},
    };
    for (const auto& c : cases) {
        const auto list = buttons(update_test_model(c.status), update_test_texts());
        EXPECT_EQ(update_button_row(list), c.row);
        for (const auto& b : list) EXPECT_TRUE(b.enabled);
    }
}

// The dialog on an 800 x 600 window, frame after frame.
struct UpdateDialogBench {
    Harness h;
    // Read again on every frame, so a test may change it between frames.
    UpdateDialogModel model;
    UpdateDialogAction action = UpdateDialogAction::None;
    std::vector<Rect> rects;
    ui_toolkit::FrameOutput out;

    explicit UpdateDialogBench(UpdateDialogStatus status, std::string notes = "- Faster sync")
        : model(update_test_model(std::move(status), std::move(notes))) {}
    void frame() {
        out = h.frame([&](Ui& ui) {
            action = show(ui, model, kUpdateTheme, update_test_texts());
            // Read in the same frame, after `show` has laid out the footer. The rectangles follow
            // the order of `buttons`, which lets tests pair the two by index.
            rects = dialog::button_rects(ui);
        });
    }
    bool labelled(std::string_view label) const {
        for (const auto& node : out.access)
            if (node.label == label) return true;
        return false;
    }
};

TEST(UpdateDialogShow, EveryButtonReturnsItsAction) {
    const UpdateDialogStatus statuses[] = {{UpdateDialogStatus::Available{true}}, {UpdateDialogStatus::Available{false}}, {UpdateDialogStatus::Downloading{true, 0.3f}},
                                           {UpdateDialogStatus::Failed{"x", true}}, {UpdateDialogStatus::Failed{"x", false}}};
    for (const auto& status : statuses) {
        // The expected actions come from `buttons` itself, so this test checks that `show` reports
        // the clicked button, while the footer test above checks the lists. Installing is left
        // out, as it has no button to click.
        const auto expected = buttons(update_test_model(status), update_test_texts());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // A new dialog for each button, so nothing left by the previous click reaches this
            // one.
            UpdateDialogBench b(status);
            for (int f = 0; f < 3; ++f) b.frame();
            ASSERT_EQ(b.rects.size(), expected.size());
            EXPECT_EQ(b.action, UpdateDialogAction::None) << "nothing without a click";
            b.h.move(b.rects[i].center());
            b.h.click(b.rects[i].center());
            b.frame();
            EXPECT_EQ(b.action, expected[i].action) << expected[i].label;
        }
    }
}

TEST(UpdateDialogShow, ClosingByStatusAndNoWayOutWhileInstalling) {
    const struct {
        UpdateDialogStatus status;
        // Escape means Later during an offer or a download, Close after a failure, and nothing
        // while installing. The same value must come from `dismissal_action`, so the direct call
        // and the real key press agree.
        UpdateDialogAction on_escape;
        bool close_button;
    } cases[] = {
        {{UpdateDialogStatus::Available{true}}, UpdateDialogAction::Later, true},
        {{UpdateDialogStatus::Downloading{false, 0}}, UpdateDialogAction::Later, true},
        {{UpdateDialogStatus::Failed{"x", false}}, UpdateDialogAction::Close, true},
        {{UpdateDialogStatus::Installing{}}, UpdateDialogAction::None, false},
    };
    for (const auto& c : cases) {
        UpdateDialogBench b(c.status);
        for (int f = 0; f < 3; ++f) b.frame();
        EXPECT_EQ(b.labelled("Close"), c.close_button);
        b.h.key(Key::Escape);
        b.frame();
        EXPECT_EQ(b.action, c.on_escape);
        EXPECT_EQ(dismissal_action(c.status), c.on_escape);
    }
    UpdateDialogBench installing({UpdateDialogStatus::Installing{}});
    installing.frame();
    EXPECT_TRUE(installing.rects.empty()) << "no footer buttons";
    EXPECT_TRUE(installing.labelled("Installing…"));
}

TEST(UpdateDialogShow, EmptyNotesHideHeadingAndBox) {
    UpdateDialogBench with({UpdateDialogStatus::Available{true}});
    UpdateDialogBench without({UpdateDialogStatus::Available{true}}, "");
    for (int f = 0; f < 3; ++f) {
        with.frame();
        without.frame();
    }
    EXPECT_TRUE(with.labelled("What changed"));
    EXPECT_TRUE(with.labelled("Faster sync"));
    EXPECT_FALSE(without.labelled("What changed"));
    // Without notes the dialog ends sooner: the heading, the box and their
    // spaces are gone.
    const Rect* with_row = with.h.ctx.memory().get<Rect>(version_row_key());
    const Rect* without_row = without.h.ctx.memory().get<Rect>(version_row_key());
    ASSERT_TRUE(with_row && without_row);
    EXPECT_EQ(with_row->size(), without_row->size());
    EXPECT_LT(without.rects.at(0).min.y, with.rects.at(0).min.y);
    // The details button's place is left for the flow.
    const Rect* details = with.h.ctx.memory().get<Rect>(details_key());
    ASSERT_TRUE(details);
    // An available update lists its buttons as primary, details, later, so index 1 is the details
    // button.
    EXPECT_EQ(*details, with.rects.at(1));
}

TEST(UpdateDialogShow, InstallNoteOnlyForAnInstallableOffer) {
    for (const bool can_install : {true, false}) {
        UpdateDialogBench b({UpdateDialogStatus::Available{can_install}});
        b.model.install_note = "The program restarts when it is done.";
        b.frame();
        EXPECT_EQ(b.labelled(b.model.install_note), can_install);
    }
}

// The bars' filled rectangles over a 200-point track at (10, 10).
std::vector<Rect> update_bar_fills(bool determinate, float fraction, double time, bool reduced) {
    Harness h;
    h.now = time;
    h.ctx.set_reduced_motion(reduced);
    // Two colours that differ from each other, as the shapes are told apart by their exact fill
    // alone.
    const Color track = Color::rgb(1, 2, 3);
    const Color fill = Color::rgb(200, 100, 0);
    const auto out = h.frame([&](Ui& ui) {
        ui.child(Rect::from_min_size({10, 10}, {200, 40}), ui.make_id("bar"),
                 [&](Ui& r) { progress_bar(r, track, fill, determinate, fraction); });
    });
    std::vector<Rect> fills;
    // Separates an empty result that means an unfilled bar from one where nothing was painted at
    // all.
    bool saw_track = false;
    for (const auto& layer : out.layers)
        for (const auto& s : layer.shapes)
            if (const auto* r = std::get_if<ui_toolkit::RectShape>(&s.shape)) {
                if (r->fill == track) {
                    saw_track = true;
                    EXPECT_EQ(r->rect, Rect::from_min_size({10, 10}, {200, 6}));
                }
                if (r->fill == fill) fills.push_back(r->rect);
            }
    EXPECT_TRUE(saw_track);
    return fills;
}

TEST(UpdateDialogProgress, FractionsClampAndTheSegmentSweeps) {
    // A fill ends at 10 + 200 * fraction after clamping: 0.25 gives 60, while 1.7 counts as 1 and
    // gives 210. Negative, zero and NaN fractions draw no fill at all.
    const struct {
        float fraction;
        float right;  // none filled: 0
    } determinate[] = {{0.25f, 60}, {1.7f, 210}, {1.0f, 210}, {-0.4f, 0}, {0, 0}, {std::nanf(""), 0}};
    for (const auto& c : determinate) {
        const auto fills = update_bar_fills(true, c.fraction, 1, false);
        if (c.right == 0) {
            EXPECT_TRUE(fills.empty()) << c.fraction;
        } else {
            ASSERT_EQ(fills.size(), 1u) << c.fraction;
            EXPECT_FLOAT_EQ(fills[0].min.x, 10);
            EXPECT_FLOAT_EQ(fills[0].max.x, c.right);
        }
    }
    // Moving: a segment 76 points long enters from the left; at half the
    // cycle it starts at 10 - 76 + 0.5 * 276 = 72.
    const auto half = update_bar_fills(false, 0, 0.8 - 1.0 / 60, false);
    // The call passes 0.8 less one frame of 1/60 second, so that the bar is drawn at 0.8, half of
    // a 1.6 second cycle. The 276 is the track's 200 plus the segment's 76, so the segment leaves
    // fully on the right before it enters again.
    ASSERT_EQ(half.size(), 1u);
    EXPECT_NEAR(half[0].min.x, 72, 0.01);
    EXPECT_NEAR(half[0].max.x, 148, 0.01);
    // Clipped to the track near the end of the cycle.
    const auto late = update_bar_fills(false, 0, 1.5 - 1.0 / 60, false);
    ASSERT_EQ(late.size(), 1u);
    // At 1.5 of 1.6 seconds the segment would run from 192.75 to 268.75; the part past the track's
    // right edge at 210 is cut off.
    EXPECT_FLOAT_EQ(late[0].max.x, 210);
    // Reduced motion: the bare track at any time.
    EXPECT_TRUE(update_bar_fills(false, 0, 0.8 - 1.0 / 60, true).empty());
}

}  // namespace
}  // namespace kestrune_ui_kit::update_dialog
