// The error-report page's actions row and the manual report it sends.
#include "vorlinth_desktop/settings/diagnostics_actions.hpp"

#include <gtest/gtest.h>

#include "dialog_harness.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "report_jobs_fixture.hpp"
#include "test_support/report_service.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_i18n/error_text.hpp"

namespace vorlinth_desktop {
namespace {

namespace vd = vorlinth_diagnostics;

// The row alone on a page, as the error-report page will hold it.
struct ActionRowPage : testing::DialogWindow {
    // Tests assign this between frames; the draw callback reads it again on each frame, so a new
    // value shows without rebuilding the page.
    DiagnosticsRowState state;
    // Keeps the latest action that was not None. The row reports None on a frame without a press,
    // so copying each result unconditionally would lose the press on the next frame.
    DiagnosticsRowAction last = DiagnosticsRowAction::None;
    bool dark = false;
    explicit ActionRowPage(float width = 640) : testing::DialogWindow({width, 120}) {
        // The callback captures this page by address, so the page must stay where it was built
        // while frames are drawn.
        draw = [this](ui_toolkit::Ui& ui) {
            kestrune_ui_kit::apply_theme_style(ui, dark);
            const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
            ui.painter().rect(ui.screen_rect(), 0, palette.bg_app);
            ui.child(ui.screen_rect().expand(-16), ui.make_id("page"), [&](ui_toolkit::Ui& page) {
                const auto action = diagnostics_action_row(page, state);
                if (action != DiagnosticsRowAction::None) last = action;
            });
        };
    }
    // False both for a disabled button and for a label that is not on the page. A test that
    // expects false therefore needs a separate check that the button exists.
    bool enabled(std::string_view label) const {
        const auto* n = node(label);
        return n != nullptr && n->enabled;
    }
};

TEST(DiagnosticsActionRow, EachButtonIsEnabledByItsOwnRule) {
    // Flags left out of an initializer keep their defaults, and the empty row counts on both being
    // off. The row without a build turns on clearing alone, which shows that the two buttons do
    // not share one rule.
    const struct {
        const char* name;
        DiagnosticsRowState state;
        bool send;
        bool clear;
    } cases[] = {
        {"diagnostics-row-empty", {.status = "사용 안 함 · 보낼 보고서 0건"}, false, false},
        {"diagnostics-row-ready",
         {.status = "보낼 준비 됨 · 대기 중인 보고서 2건", .send_allowed = true, .clear_allowed = true},
         true, true},
        {"diagnostics-row-no-build", {.status = "빌드 식별자가 없어 보낼 수 없습니다", .clear_allowed = true}, false, true},
    };
    for (const bool dark : {false, true}) {
        for (const auto& c : cases) {
            // A new page for each look and case, so that no action or layout carries over from the
            // one before.
            ActionRowPage page;
            page.dark = dark;
            page.state = c.state;
            page.frames();
            EXPECT_TRUE(page.enabled("보낼 내용 미리보기")) << c.name;
            EXPECT_EQ(page.enabled("수동 보고 보내기"), c.send) << c.name;
            EXPECT_EQ(page.enabled("대기열 비우기"), c.clear) << c.name;
            EXPECT_TRUE(page.has(c.state.status)) << c.name;
            // Looked up by itself because enabled() would also give false for a missing button;
            // the assertion also guards the height check below.
            const auto* send = page.node("수동 보고 보내기");
            ASSERT_NE(send, nullptr);
            EXPECT_NEAR(send->rect.height(), 30, 0.5);
            page.shoot(std::string(c.name) + (dark ? "-dark" : "-light"));
        }
    }
}

TEST(DiagnosticsActionRow, EachButtonSaysWhatWasPressed) {
    // The three presses expect three different actions in turn, so a value left from the previous
    // press cannot satisfy the next check.
    ActionRowPage page;
    page.state = {.status = "보낼 준비 됨 · 대기 중인 보고서 1건", .send_allowed = true, .clear_allowed = true};
    ASSERT_TRUE(page.click("대기열 비우기"));
    EXPECT_EQ(page.last, DiagnosticsRowAction::ClearQueue);
    ASSERT_TRUE(page.click("보낼 내용 미리보기"));
    EXPECT_EQ(page.last, DiagnosticsRowAction::Preview);
    ASSERT_TRUE(page.click("수동 보고 보내기"));
    EXPECT_EQ(page.last, DiagnosticsRowAction::Send);
}

// A row too narrow for the status and the three buttons puts the status on
// a line of its own above them.
TEST(DiagnosticsActionRow, TheStatusTakesItsOwnLineWhenTheRowIsNarrow) {
    // The widths lie on either side of the 600 used below to choose the expected layout: 900 must
    // give one row, 420 two lines.
    for (const float width : {900.0f, 420.0f}) {
        ActionRowPage page(width);
        page.state = {.status = "보낼 준비 됨 · 대기 중인 보고서 1건", .send_allowed = true, .clear_allowed = true};
        page.frames();
        const auto* status = page.node(page.state.status);
        const auto* preview = page.node("보낼 내용 미리보기");
        ASSERT_NE(status, nullptr);
        ASSERT_NE(preview, nullptr);
        // Side by side, the status must end strictly left of the first button. Stacked, its lower
        // edge may touch the button's upper edge, hence the weaker comparison.
        if (width > 600)
            EXPECT_LT(status->rect.max.x, preview->rect.min.x) << "one row";
        else
            EXPECT_LE(status->rect.max.y, preview->rect.min.y) << "the status above the buttons";
    }
}

TEST(DiagnosticsActionRow, SendingNeedsReadinessABuildNoRunningSendAndAQueuedReport) {
    using R = vd::TelemetryReadiness;
    // The arguments are readiness, whether a build is known, whether a send is running, and the
    // queued count. Each refusal below changes what this accepted call has: no reports, a running
    // send, no build, or another readiness.
    EXPECT_TRUE(diagnostics_send_allowed(R::Ready, true, false, 1));
    EXPECT_FALSE(diagnostics_send_allowed(R::Ready, true, false, 0));
    EXPECT_FALSE(diagnostics_send_allowed(R::Ready, true, true, 3));
    EXPECT_FALSE(diagnostics_send_allowed(R::Ready, false, false, 3));
    for (const R readiness : {R::Disabled, R::WaitingForEndpoint, R::InvalidEndpoint})
        EXPECT_FALSE(diagnostics_send_allowed(readiness, true, false, 3));
}

// A manual send run where the test can see it, against the loopback service.
struct ManualSend {
    // The service and the folder come before the job services because those are built from both;
    // members are initialised in the order they are declared.
    test_support::ReportService service;
    test_support::TempDir dir{"vorlinth-manual-send"};
    ReportJobServices services = testing::loopback_report_jobs(service, dir / "queue");
    ManualSendState state;

    // The launcher runs the job on the spot instead of on a worker, so its result is waiting when
    // the single poll below moves it into the notice and drops the job.
    void send(const vd::TelemetrySettings& settings) {
        start_manual_send(state, settings, nullptr,
                          [this](ManualSendJob job) { send_manual_diagnostic(std::move(job), services); });
        poll_manual_send(state);
    }
    // A queue that cannot be counted reads as 0, so a check for 0 is weaker evidence than a check
    // for 1.
    std::size_t queued() const {
        return vd::count_queued_reports(dir / "queue", vd::utc_now()).value_or(0);
    }
};

TEST(ManualDiagnostic, AnAcceptedReportIsCountedAsSent) {
    ManualSend m;
    // The answer is set before sending because send() runs the whole upload before it returns.
    m.service.answer({{"mode", "accept"}, {"status", 202}});
    m.send({.enabled = true, .automatic = false, .endpoint = m.service.endpoint()});
    EXPECT_FALSE(m.state.notice_is_error);
    EXPECT_EQ(m.state.notice, "보고서 1건을 보냈습니다");
    EXPECT_FALSE(m.state.send_job);
    EXPECT_EQ(m.service.requests().size(), 1u);
    EXPECT_EQ(m.queued(), 0u);
}

TEST(ManualDiagnostic, AnAddressThatIsNotTheServicesIsRefusedAfterTheReportIsQueued) {
    ManualSend m;
    // Consent is on, so the address is what stops this send: it is https, but its path is not the
    // report path. The report was already queued by then, which is why one remains.
    m.send({.enabled = true, .automatic = false, .endpoint = "https://127.0.0.1:9/another/path"});
    EXPECT_TRUE(m.state.notice_is_error);
    EXPECT_EQ(m.state.notice, "보고서를 보내지 못했습니다\n" +
                                  vorlinth_i18n::user_error_text(vd::DiagnosticsError::InvalidEndpoint));
    EXPECT_EQ(m.queued(), 1u) << "the report waits for a valid address";
    EXPECT_TRUE(m.service.requests().empty());
}

TEST(ManualDiagnostic, WithoutADataFolderNothingIsSent) {
    ManualSend m;
    // Replaced before send(), since the launcher hands these services to the job when it runs.
    m.services.queue_dir = [] { return vd::DiagnosticsResult<std::filesystem::path>(std::unexpected(vd::DiagnosticsError::Io)); };
    m.send({.enabled = true, .automatic = false, .endpoint = m.service.endpoint()});
    EXPECT_TRUE(m.state.notice_is_error);
    EXPECT_EQ(m.state.notice,
              "보고서를 보내지 못했습니다\n" + vorlinth_i18n::user_error_text(vd::DiagnosticsError::Io));
    EXPECT_TRUE(m.service.requests().empty());
}

TEST(ManualDiagnostic, OneSendAtATime) {
    ManualSend m;
    int started = 0;
    std::optional<ManualSendJob> held;
    // Stores the job without running it, so the send stays open for as long as the test holds it.
    const auto hold = [&](ManualSendJob job) {
        ++started;
        held.emplace(std::move(job));
    };
    const vd::TelemetrySettings settings{.enabled = true, .automatic = false, .endpoint = m.service.endpoint()};
    start_manual_send(m.state, settings, nullptr, hold);
    // The first call left a job in the state, so this one returns without calling the launcher and
    // the count stays at 1.
    start_manual_send(m.state, settings, nullptr, hold);
    EXPECT_EQ(started, 1);
    poll_manual_send(m.state);
    EXPECT_TRUE(m.state.send_job) << "still waiting";
    // Destroying the job drops its unanswered result channel. The next poll must see that as an
    // end with an error, or the state would refuse later sends for good.
    held.reset();
    poll_manual_send(m.state);
    EXPECT_FALSE(m.state.send_job);
    EXPECT_TRUE(m.state.notice_is_error) << "a job that vanished is a failure";
    EXPECT_EQ(m.state.notice, "보고서를 보내지 못했습니다\nbackground worker stopped");
}

// The preview with reporting off still opens, says nothing is sent, and
// ends by each of its three ways.
TEST(DiagnosticsPreview, OpensWithoutConsentAndClosesEachWay) {
    for (const int way : {0, 1, 2}) {
        // The window and the open flag are new for each way of closing, so each starts from an
        // open dialog.
        testing::DialogWindow w({900, 700});
        bool open = true;
        w.draw = [&](ui_toolkit::Ui& ui) {
            // The modal returns true on the frame it is dismissed. Clearing the flag stops it
            // being drawn again, and the flag is what the last check reads.
            if (open && dialogs::diagnostics_preview_modal(ui, false, R"({"reportId":"preview"})")) open = false;
        };
        w.frames();
        EXPECT_TRUE(w.has("동의하면 보고서마다 이 내용만 보냅니다. 지금은 보내지 않습니다.")) << way;
        if (way == 0) w.key(ui_toolkit::Key::Escape);
        if (way == 1) {
            ASSERT_TRUE(w.click("닫기 (Esc)"));
        }
        if (way == 2) {
            ASSERT_TRUE(w.click_last("닫기"));
        }
        EXPECT_FALSE(open) << way;
    }
}

}  // namespace
}  // namespace vorlinth_desktop
