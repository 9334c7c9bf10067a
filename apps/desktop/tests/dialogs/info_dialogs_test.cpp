// The host delete and queue clear confirmations and the quick preview,
// drawn headless.
#include "vorlinth_desktop/dialogs/info_dialogs.hpp"

#include <gtest/gtest.h>

#include "desktop_test_support.hpp"
#include "dialog_harness.hpp"
#include "ui_toolkit/application.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::Ui;

// Draws the confirmation dialogs, the file preview and the host exchange text in a headless window
// and checks their labels and their answers to keys. Each test sets a draw callback that captures
// its local variables by reference. The dialog therefore reads the current values on every frame,
// and a confirmation's answer is written back for the test to compare.
struct InfoHarness : testing::DialogWindow {
    InfoHarness() : testing::DialogWindow({900, 700}) {}
};

TEST(HostDeleteConfirm, StartsOnCancelShowsTheNoteAndIgnoresEnter) {
    InfoHarness h;
    auto answer = ConfirmAnswer::Open;
    bool cancel_focused = false;
    h.draw = [&](Ui& ui) {
        // The dialog is drawn only while the answer is open, so a later frame cannot overwrite the
        // first answer.
        if (answer == ConfirmAnswer::Open) answer = host_delete_modal(ui, "db-1", "잠겨 있습니다", true);
        // Focus can be asked only through the Ui of a running frame, so the result is kept for the
        // check after the frames.
        cancel_focused = ui.has_focus(ui_toolkit::Id::from("host-delete-cancel"));
    };
    h.frames(6);
    EXPECT_TRUE(cancel_focused);
    EXPECT_TRUE(h.has("db-1 을(를) 삭제할까요?"));
    EXPECT_TRUE(h.has("잠겨 있습니다"));
    h.shoot("host-delete-confirm");
    h.key(ui_toolkit::Key::Enter);
    EXPECT_EQ(answer, ConfirmAnswer::Cancel) << "Enter presses the focused cancel button";
}

TEST(ReportQueueClear, CountsTheUnsentReportsAndEscCancels) {
    InfoHarness h;
    auto answer = ConfirmAnswer::Open;
    h.draw = [&](Ui& ui) {
        if (answer == ConfirmAnswer::Open) answer = report_queue_clear_modal(ui, 3);
    };
    h.frames(6);
    EXPECT_TRUE(h.has("보내지 않은 보고서 3건을 지웁니다."));
    h.key(ui_toolkit::Key::Escape);
    EXPECT_EQ(answer, ConfirmAnswer::Cancel);
}

TEST(FilePreview, TruncatedNoticeAndNotTextMessage) {
    InfoHarness h;
    FilePreviewBody body{.text = "line one\nline two", .truncated = true};
    h.draw = [&](Ui& ui) {
        ui.child(ui_toolkit::Rect::from_min_size({20, 20}, {500, 400}), ui.make_id("preview"),
                 [&](Ui& area) { file_preview_dialog_body(area, body); });
    };
    h.frames();
    EXPECT_TRUE(h.has("앞 256 KiB 만 보여 줍니다"));
    // Assigning a whole new body also resets the text and the truncated flag to their defaults,
    // which is why the notice must be gone in the next frames.
    body = {.not_text_message = std::string("이진 파일 · 미리 보기 12 바이트")};
    h.frames();
    EXPECT_FALSE(h.has("앞 256 KiB 만 보여 줍니다"));
    EXPECT_TRUE(h.has("이진 파일 · 미리 보기 12 바이트"));
}

TEST(HostExchange, ExportShowsOnlyTheFirstNote) {
    InfoHarness h;
    HostExchangeBody body{.export_mode = true};
    h.draw = [&](Ui& ui) { host_exchange_dialog_body(ui, body); };
    h.frames();
    EXPECT_TRUE(h.has("CSV에는 접속 정보만 포함되며 비밀번호·개인 키는 제외됩니다."));
    EXPECT_FALSE(h.has("이름이 같은 기존 호스트는 건너뛰며 덮어쓰지 않습니다."));
    body.export_mode = false;
    h.frames();
    EXPECT_TRUE(h.has("이름이 같은 기존 호스트는 건너뛰며 덮어쓰지 않습니다."));
}

}  // namespace
}  // namespace vorlinth_desktop::dialogs
