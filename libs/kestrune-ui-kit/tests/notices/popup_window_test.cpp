// The notices popup over the frame clock: banner expiry and its pause under
// the pointer, reduced motion, link opens that work or fail, where toasts
// start, the bottom banner's reserve, the modal popup's "hide for today".
#include "kestrune_ui_kit/notices/popup.hpp"

#include <gtest/gtest.h>

#include <future>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit::notices {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

NoticeTexts popup_window_texts() {
    return {"공지사항", "닫기", "게시 중인 공지가 없습니다", "공지를 받아 오지 못했습니다", "다시 받기",
            "공지를 받아 오는 중…", "닫음", "배너에 다시 표시", "기간", "자세히 보기", "공지 닫기",
            "오늘 하루 보지 않기", "닫기", "공지사항", "안내", "업데이트", "긴급"};
}

// The title has to be made before id is moved from. The entry has no link or body; a test that
// needs one adds it.
Announcement popup_window_entry(std::string id, AnnouncementStyle style,
                                AnnouncementLevel level = AnnouncementLevel::Info) {
    Announcement a;
    a.title = "Title " + id;
    a.id = std::move(id);
    a.style = style;
    a.level = level;
    return a;
}

// Drives popup_window on a clock the tests move by hand. frame() keeps the result in last and the
// output in out; record() and node() search those two, so both see just the latest frame.
struct PopupWindowFixture {
    ui_toolkit::testing::Harness h;
    NoticesState state;
    AnnouncementMarks marks;
    KitColors colors = to_kit_colors(builtin_light_palette());
    NoticeTexts texts = popup_window_texts();
    ui_toolkit::FrameOutput out;
    NoticesPopupResult last;
    // What the recording opener was asked to open, and its reports.
    std::vector<std::string> opened;
    // One promise for each opened link, at the same index as in opened. A launch counts as pending
    // until the test sets its value. Growing the vector moves the promises, but futures already
    // handed out keep working.
    std::vector<std::promise<bool>> reports;

    // The opener captures this, so the fixture must not be copied or moved once built. It launches
    // nothing: it notes the address and returns a future that the test completes later.
    PopupWindowFixture() {
        state.fixed_day = "2025-03-07";
        state.link_opener = [this](std::string_view url) -> browser::OpenOutcome {
            opened.emplace_back(url);
            reports.emplace_back();
            return browser::Launched{reports.back().get_future(), std::string(url)};
        };
    }
    NoticesPopupResult frame(bool popup_allowed = true) {
        out = h.frame([&](ui_toolkit::Ui& ui) {
            last = popup_window(state, ui,
                                {.palette = colors,
                                 .texts = texts,
                                 .marks = marks,
                                 .top_inset = 40,
                                 .bottom_edge = h.viewport.inner_size.y,
                                 .popup_allowed = popup_allowed});
        });
        return last;
    }
    // Frames over `seconds` of the clock, ten a second.
    void run_for(double seconds) {
        // frame() itself moves the clock by 1/60, so each round adds the rest of a tenth. Sums of
        // 0.1 are inexact: ten of them stay just under 1, so run_for(1) runs eleven rounds. The
        // tests leave room for that.
        for (double t = 0; t < seconds; t += 0.1) {
            h.now += 0.1 - 1.0 / 60;
            frame();
        }
    }
    // The pointer leads into last.records and goes stale with the next frame(), so tests copy the
    // rect they want to keep.
    const NoticeCardRecord* record(std::string_view id) const {
        for (const auto& r : last.records)
            if (r.id == id) return &r;
        return nullptr;
    }
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        for (const auto& n : out.access)
            if (n.label == label) return &n;
        return nullptr;
    }
    void click(Vec2 p) {
        h.click(p);
        frame();
    }
};

TEST(NoticesPopup, AnEmptyListShowsNothing) {
    PopupWindowFixture f;
    const auto r = f.frame();
    EXPECT_TRUE(r.records.empty());
    EXPECT_FALSE(r.popup_shown);
    EXPECT_FLOAT_EQ(r.bottom_reserve, 0);
    EXPECT_FALSE(r.marks_changed);
    EXPECT_FALSE(r.link_url);
    EXPECT_EQ(r.placement, BannerPlacement::InWindow) << "no further windows in tests";
    // With nothing on show there is no countdown, so no later repaint is asked for either.
    EXPECT_FALSE(f.out.repaint_after);
}

TEST(NoticesPopup, AnUrgentBannerNeverExpiresAndClosesForTheRunOnly) {
    PopupWindowFixture f;
    f.state.set_announcements({popup_window_entry("u", AnnouncementStyle::Banner, AnnouncementLevel::Urgent),
                               popup_window_entry("i", AnnouncementStyle::Banner)});
    f.run_for(1);
    ASSERT_TRUE(f.record("u"));
    ASSERT_TRUE(f.record("i"));
    EXPECT_LT(f.record("u")->rect.min.y, f.record("i")->rect.min.y) << "urgent first";
    // With the second already run this makes at least 13 seconds, more than the roughly 12 an
    // ordinary banner stays.
    f.run_for(12);
    EXPECT_TRUE(f.record("u")) << "urgent stays";
    EXPECT_TRUE(f.state.handled_ids.contains("i")) << "the other one expired";
    // Expiry marks the banner as handled first. The extra second lets its exit finish, after which
    // the record is gone.
    f.run_for(1);
    EXPECT_FALSE(f.record("i"));
    EXPECT_TRUE(f.marks.dismissed.empty()) << "an expired banner comes back next run";
    // A jump of a whole hour in one step, and the urgent banner still has to be there.
    f.h.now += 3600;
    f.frame();
    ASSERT_TRUE(f.record("u"));
    const Rect close = f.record("u")->close_rect;
    f.h.click(close.center());
    const auto closed = f.frame();
    // Closing an urgent banner adds it to handled_ids but leaves the saved marks alone, so there
    // is nothing to store.
    EXPECT_FALSE(closed.marks_changed);
    EXPECT_TRUE(f.marks.dismissed.empty());
    EXPECT_TRUE(f.state.handled_ids.contains("u"));
    f.run_for(1);
    EXPECT_FALSE(f.record("u"));
}

TEST(NoticesPopup, TheCountdownPausesUnderThePointer) {
    PopupWindowFixture f;
    f.state.set_announcements({popup_window_entry("i", AnnouncementStyle::Banner)});
    f.run_for(0.5);
    ASSERT_TRUE(f.record("i"));
    const Rect card = f.record("i")->rect;
    f.h.move(card.center());
    f.frame();
    f.run_for(30);
    ASSERT_EQ(f.state.banner_slots.size(), 1u);
    EXPECT_FALSE(f.state.banner_slots[0].leaving) << "time under the pointer does not count";
    const double left = f.state.banner_slots[0].remaining;
    EXPECT_GT(left, 11);
    EXPECT_FALSE(f.out.repaint_after) << "no expiry repaint while hovered";
    // A spot in the lower left corner, off the card, which lets the countdown go on.
    f.h.move({5, 590});
    f.frame();
    f.run_for(5);
    EXPECT_NEAR(f.state.banner_slots[0].remaining, left - 5, 0.3) << "it goes on from where it stopped";
    ASSERT_TRUE(f.out.repaint_after);
    // The repaint is due exactly when the banner expires, so an idle window wakes up in time to
    // remove it.
    EXPECT_NEAR(*f.out.repaint_after, f.state.banner_slots[0].remaining, 1e-9);
    // Five seconds have already run, so left - 4.5 more ends half a second past the expiry. With
    // 11.4 left, for example, 5 + 6.9 = 11.9.
    f.run_for(left - 4.5);
    EXPECT_TRUE(f.state.handled_ids.contains("i"));
}

TEST(NoticesPopup, ReducedMotionShowsAndHidesAtOnce) {
    PopupWindowFixture f;
    f.h.ctx.set_reduced_motion(true);
    f.state.set_announcements(
        {popup_window_entry("b", AnnouncementStyle::Banner), popup_window_entry("t", AnnouncementStyle::Toast),
         popup_window_entry("m", AnnouncementStyle::Bottom)});
    const auto first = f.frame();
    ASSERT_TRUE(f.record("b"));
    // The top inset of 40 plus a gap of 8.
    EXPECT_FLOAT_EQ(f.record("b")->rect.min.y, 48) << "in place in the first frame";
    const float h = f.record("m")->rect.height();
    // The space kept free is the card's height plus the gap of 8 below it, and the card ends 8
    // above the window's bottom edge at 600.
    EXPECT_FLOAT_EQ(first.bottom_reserve, h + 8);
    EXPECT_FLOAT_EQ(f.record("m")->rect.min.y, 600 - 8 - h);
    for (const auto& layer : f.out.layers)
        for (const auto& s : layer.shapes)
            if (const auto* t = std::get_if<ui_toolkit::TextShape>(&s.shape)) {
                // Full opacity in the very first frame shows that no fade in was started.
                EXPECT_FLOAT_EQ(t->opacity, 1);
            }
    f.h.click(f.record("b")->close_rect.center());
    f.frame();
    f.frame();
    EXPECT_FALSE(f.record("b")) << "gone without an exit";
    EXPECT_TRUE(f.state.banner_slots.empty());
}

TEST(NoticesPopup, MoreWaitsForTheOpenerAndRecordsOnlyWhatWorked) {
    // Runs the same click with an opener that succeeds and one that fails. Both go the same way
    // until the report arrives.
    for (const bool works : {true, false}) {
        PopupWindowFixture f;
        Announcement a = popup_window_entry("b", AnnouncementStyle::Banner);
        a.url = "https://example.com/more";
        f.state.set_announcements({a});
        f.run_for(1);
        ASSERT_TRUE(f.record("b"));
        ASSERT_TRUE(f.record("b")->link_rect);
        f.h.click(f.record("b")->link_rect->center());
        f.frame();
        ASSERT_EQ(f.opened, std::vector<std::string>{"https://example.com/more"});
        EXPECT_TRUE(f.state.handled_ids.contains("b")) << "the card goes at once";
        EXPECT_EQ(f.state.pending_opens.size(), 1u);
        f.frame();
        EXPECT_TRUE(f.marks.read.empty()) << "nothing recorded before the opener reports";
        ASSERT_TRUE(f.out.repaint_after);
        // While a report is outstanding the popup asks for a frame every 0.05 seconds, since a
        // finished future does not cause a repaint by itself.
        EXPECT_DOUBLE_EQ(*f.out.repaint_after, 0.05);
        // Completes the future; the next frame picks up the answer. On success the entry is marked
        // read and dismissed, on failure its handled id is taken back so the card returns.
        f.reports[0].set_value(works);
        const auto reported = f.frame();
        EXPECT_TRUE(f.state.pending_opens.empty());
        if (works) {
            EXPECT_TRUE(reported.marks_changed);
            EXPECT_EQ(reported.link_url, "https://example.com/more");
            EXPECT_EQ(f.marks.read, std::deque<std::string>{"b"});
            EXPECT_EQ(f.marks.dismissed, std::deque<std::string>{"b"});
        } else {
            EXPECT_FALSE(reported.marks_changed);
            EXPECT_FALSE(f.state.handled_ids.contains("b")) << "it shows again";
            EXPECT_TRUE(f.marks.read.empty());
            EXPECT_TRUE(f.marks.dismissed.empty());
            f.run_for(1);
            EXPECT_TRUE(f.record("b"));
        }
    }
}

TEST(NoticesPopup, ToastsStartUnderTheBannersOnlyWhereTheyOverlap) {
    const struct {
        float window_width;
        bool under;
    } cases[] = {{800, true}, {1600, false}};
    // At 800 wide the toasts at the right edge reach below the banner and must start 8 under it.
    // At 1600 there is room beside it, so they start at the top, 40 + 8 = 48.
    for (const auto& c : cases) {
        PopupWindowFixture f;
        f.h.viewport.inner_size = {c.window_width, 700};
        f.state.set_announcements(
            {popup_window_entry("b", AnnouncementStyle::Banner), popup_window_entry("t", AnnouncementStyle::Toast),
             popup_window_entry("t2", AnnouncementStyle::Toast)});
        f.run_for(1);
        ASSERT_TRUE(f.record("b") && f.record("t") && f.record("t2"));
        const Rect banner = f.record("b")->rect;
        const Rect toast = f.record("t")->rect;
        EXPECT_FLOAT_EQ(toast.max.x, c.window_width - 12);
        EXPECT_FLOAT_EQ(toast.min.y, c.under ? banner.max.y + 8 : 48) << c.window_width;
        // The second toast stacks under the first with the same gap of 8.
        EXPECT_FLOAT_EQ(f.record("t2")->rect.min.y, toast.max.y + 8);
    }
}

TEST(NoticesPopup, TheBottomReserveGrowsOverAQuarterSecond) {
    PopupWindowFixture f;
    f.state.set_announcements({popup_window_entry("m", AnnouncementStyle::Bottom)});
    const auto start = f.frame();
    const float h = f.record("m")->rect.height();
    EXPECT_FLOAT_EQ(start.bottom_reserve, 0);
    // With the 1/60 that frame() adds this is exactly 0.125 seconds, half of the quarter second.
    f.h.now += 0.125 - 1.0 / 60;
    const auto half = f.frame();
    // The growth slows towards its end: at half time the part still missing is 0.5 cubed, 0.125,
    // so 0.875 of the reserve is there. A card 52 high would have 0.875 * 60 = 52.5.
    EXPECT_NEAR(half.bottom_reserve, (1 - 0.125f) * (h + 8), 1e-3);
    EXPECT_TRUE(f.out.repaint);
    // Well past the quarter second, so the reserve has to stop at its full value and not
    // overshoot.
    f.h.now += 0.2;
    const auto done = f.frame();
    EXPECT_FLOAT_EQ(done.bottom_reserve, h + 8);
    EXPECT_FLOAT_EQ(f.record("m")->rect.min.y, 600 - 8 - h);
}

TEST(NoticesPopup, HideForTodaySnoozesThePopup) {
    PopupWindowFixture f;
    f.state.set_announcements({popup_window_entry("p", AnnouncementStyle::Popup)});
    f.frame(false);
    EXPECT_FALSE(f.last.popup_shown) << "not while another layer holds the window";
    f.frame();
    f.frame();
    EXPECT_TRUE(f.last.popup_shown);
    const auto* hide = f.node("오늘 하루 보지 않기");
    ASSERT_TRUE(hide);
    EXPECT_FALSE(f.node("자세히 보기")) << "no link, no more button";
    f.h.click(hide->rect.center());
    const auto hidden = f.frame();
    EXPECT_TRUE(hidden.marks_changed);
    // The snooze is stored with the id and the fixed day. Hiding for today is not reading, so the
    // read marks stay empty.
    EXPECT_EQ(f.marks.snoozed, (std::vector<SnoozeEntry>{{"p", "2025-03-07"}}));
    EXPECT_TRUE(f.marks.read.empty());
    f.frame();
    EXPECT_FALSE(f.last.popup_shown);
    // The next day it is back.
    f.state.handled_ids.clear();
    // The snooze mark is not removed, so the popup's return shows that an entry holds for its own
    // day alone.
    f.state.fixed_day = "2025-03-08";
    f.frame();
    EXPECT_TRUE(f.last.popup_shown);
}

}  // namespace
}  // namespace kestrune_ui_kit::notices
