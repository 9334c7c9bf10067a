/*
 * Runs whole notices frames through run_frame and checks what they change and show. The fixture
 * keeps the state and the user's marks between frames, so a test sets them up, changes a parameter
 * or queues a click, runs a frame and then reads the returned flags and the access nodes of the
 * latest output. Opening the window marks entries as read, and restoring an entry undoes its
 * dismissal; both report through marks_changed. The texture test leaves out the frame and calls
 * notice_textures directly, after the decoded images have been applied to the state.
 */
#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/notices/frame.hpp"

namespace kestrune_ui_kit::notices {
namespace {

// The values go to the fields by position, so their order has to follow the declaration of
// NoticeTexts. Two labels, "닫기" and "공지사항", occur twice, and node() returns the first match.
NoticeTexts notices_frame_texts() {
    return {"공지사항", "닫기", "게시 중인 공지가 없습니다", "공지를 받아 오지 못했습니다", "다시 받기",
            "공지를 받아 오는 중…", "닫음", "배너에 다시 표시", "기간", "자세히 보기", "공지 닫기",
            "오늘 하루 보지 않기", "닫기", "공지사항", "안내", "업데이트", "긴급"};
}

struct NoticesFrameFixture {
    ui_toolkit::testing::Harness h;
    NoticesState state;
    AnnouncementMarks marks;
    // The defaults have the window open and the feed loaded. An offset of 540 minutes is nine
    // hours ahead of UTC.
    NoticesFrameParams params{.language = "ko",
                              .palette = to_kit_colors(builtin_light_palette()),
                              .texts = notices_frame_texts(),
                              .utc_offset_minutes = 540,
                              .top_inset = 40,
                              .bottom_edge = 600,
                              .popup_allowed = true,
                              .feed_status = FeedStatus::Loaded,
                              .window_open = true};
    ui_toolkit::FrameOutput out;

    NoticesFrameOutput frame() {
        NoticesFrameOutput result;
        out = h.frame([&](ui_toolkit::Ui& ui) { result = run_frame(state, ui, marks, params); });
        return result;
    }
    // Points into out.access, which the next frame() replaces. Take what is needed from the node,
    // such as its rect, before running another frame.
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        for (const auto& n : out.access)
            if (n.label == label) return &n;
        return nullptr;
    }
};

// The title is built before id is moved from. Swapping the two lines would build it from a
// moved-from string.
Announcement notices_frame_entry(std::string id, std::optional<std::string> image = std::nullopt) {
    Announcement a;
    a.title = "Title " + id;
    a.id = std::move(id);
    a.image_url = std::move(image);
    return a;
}

TEST(NoticesFrame, TheOpenWindowMarksItsListReadOnce) {
    NoticesFrameFixture f;
    f.state.set_announcements({notices_frame_entry("a"), notices_frame_entry("b"), notices_frame_entry("c"),
                               notices_frame_entry("d"), notices_frame_entry("e")});
    // Entries already read keep their places and the missing ones follow in list order: "d", "b"
    // stay in front, then "a", "c" and "e" are added, with no duplicates.
    f.marks.read = {"d", "b"};
    const auto first = f.frame();
    EXPECT_TRUE(first.marks_changed);
    EXPECT_EQ(f.marks.read, (std::deque<std::string>{"d", "b", "a", "c", "e"}));
    EXPECT_EQ(f.state.utc_offset_minutes, 540);
    ASSERT_TRUE(first.window);
    EXPECT_FALSE(f.frame().marks_changed) << "saved once: the next frame changes nothing";
    EXPECT_TRUE(f.node("안내: Title e")) << "each entry as a card with its level";

    f.params.window_open = false;
    // With the marks emptied, an open window would have entries to mark again, so an unchanged
    // result really comes from the window being closed.
    f.marks.read.clear();
    const auto closed = f.frame();
    EXPECT_FALSE(closed.window);
    EXPECT_FALSE(closed.marks_changed) << "a closed window reads nothing";
    // The banners show the first three; the fifth only the window lists.
    EXPECT_FALSE(f.node("안내: Title e"));
}

TEST(NoticesFrame, TheWindowShowsTheFeedStateAndAsksForARetry) {
    NoticesFrameFixture f;
    f.params.feed_status = FeedStatus::FetchFailed;
    f.frame();
    f.frame();  // placed once its height is known
    EXPECT_TRUE(f.node("공지사항"));
    EXPECT_TRUE(f.node("공지를 받아 오지 못했습니다"));
    const auto* retry = f.node("다시 받기");
    ASSERT_TRUE(retry);
    // The click is handled in the next frame. It asks for another fetch and leaves the window
    // open.
    f.h.click(retry->rect.center());
    const auto clicked = f.frame();
    ASSERT_TRUE(clicked.window);
    EXPECT_TRUE(clicked.window->refetch_requested);
    EXPECT_FALSE(clicked.window->close_requested);

    f.params.feed_status = FeedStatus::Loading;
    f.frame();
    f.h.now += 0.5;  // a quick load never flashes the indicator
    f.frame();
    EXPECT_TRUE(f.node("공지를 받아 오는 중…"));
    EXPECT_FALSE(f.node("다시 받기"));
    // The list was never filled, so a successful load shows the empty text instead of the loading
    // one.
    f.params.feed_status = FeedStatus::Loaded;
    f.frame();
    EXPECT_TRUE(f.node("게시 중인 공지가 없습니다")) << "an empty list";
}

TEST(NoticesFrame, WindowTexturesUploadDecodedImagesOnce) {
    NoticesFrameFixture f;
    f.state.set_announcements({notices_frame_entry("a", "https://h/1.png"), notices_frame_entry("b", "https://h/1.png"),
                               notices_frame_entry("c", "https://h/2.png")});
    // Two entries share 1.png, so one decoded image serves both. Its 2 by 1 pixels take 8 bytes at
    // four each. No result is given for 2.png, which leaves it without a texture.
    f.state.apply_images(
        {{"https://h/1.png", std::make_shared<const ui_toolkit::Image>(ui_toolkit::Image{2, 1, std::vector<std::uint8_t>(8, 255)})}});
    const auto textures = notice_textures(f.state, f.h.ctx);
    ASSERT_EQ(textures.size(), 1u) << "the unusable image has no texture";
    const auto& t = textures.at("https://h/1.png");
    EXPECT_EQ(t.width, 2);
    ASSERT_TRUE(f.h.ctx.texture(t.texture));
    // After the upload the state itself holds the texture. The second call has to return that same
    // id, which a fresh upload would not.
    const auto* ready = std::get_if<NoticeImageReady>(&f.state.images.at("https://h/1.png"));
    ASSERT_TRUE(ready);
    EXPECT_EQ(notice_textures(f.state, f.h.ctx).at("https://h/1.png").texture, ready->texture) << "not uploaded again";
}

TEST(NoticesFrame, RestoringADismissedEntryBringsItBackAndSavesTheMarks) {
    NoticesFrameFixture f;
    f.state.set_announcements({notices_frame_entry("a"), notices_frame_entry("b")});
    f.marks.dismissed = {"a"};
    // Both entries count as handled, but just "a" is dismissed. Restoring "a" must clear it from
    // both places and leave "b" handled.
    f.state.handled_ids = {"a", "b"};
    f.frame();
    f.frame();
    const auto* restore = f.node("배너에 다시 표시");
    ASSERT_TRUE(restore) << "only the dismissed entry has the button";
    f.h.click(restore->rect.center());
    const auto restored = f.frame();
    ASSERT_TRUE(restored.window);
    EXPECT_EQ(restored.window->restore, "a");
    EXPECT_TRUE(restored.marks_changed);
    EXPECT_TRUE(f.marks.dismissed.empty());
    EXPECT_FALSE(f.state.handled_ids.contains("a"));
    EXPECT_TRUE(f.state.handled_ids.contains("b"));
    // The frame that handles the click asks for a repaint, and in the following one the restore
    // button is gone.
    EXPECT_TRUE(f.out.repaint);
    f.frame();
    EXPECT_FALSE(f.node("배너에 다시 표시"));
}

}  // namespace
}  // namespace kestrune_ui_kit::notices
