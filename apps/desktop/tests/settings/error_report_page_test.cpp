// The error-report page as a person uses it, against the report service on
// loopback: consent, the queue's line and buttons, the preview that equals
// what a send uploads, sending, clearing after the question, and the
// collector's address.
#include "vorlinth_desktop/settings/error_report_page.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kestrune_crash_report/crash_outbox.hpp"
#include "kestrune_crash_report/crash_paths.hpp"
#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "recording_system_ops.hpp"
#include "report_jobs_fixture.hpp"
#include "settings_page_window.hpp"
#include "test_support/report_service.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/background_jobs.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"
#include "vorlinth_desktop/settings/about_page.hpp"
#include "vorlinth_desktop/settings/diagnostics_actions.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

namespace vd = vorlinth_diagnostics;
using ui_toolkit::AccessRole;
using vorlinth_i18n::UiLanguage;

// Crash files in a folder of the test's; nothing else of the crash flow.
class ErrorReportCrashFiles final : public CrashReports {
public:
    explicit ErrorReportCrashFiles(const std::filesystem::path& folder)
        : files_(kestrune_crash_report::CrashPaths::in_folder(folder)) {}
    std::optional<kestrune_crash_report::CrashPaths> report_paths() override { return files_; }
    // Built with the same arguments as in queue_reports(), so the page and the queued test reports
    // describe the same build.
    vd::DiagnosticsResult<vd::BuildInfo> build_info() override { return vd::report_build_info(0, std::nullopt); }
    // Reports success without writing anything, so no crash report turns up in the counts these
    // tests make.
    vd::DiagnosticsResult<void> abnormal_termination_report(const kestrune_crash_report::CrashPaths&, std::string_view,
                                                            vd::ReportSource, const vd::BuildInfo&,
                                                            vd::UtcTime) override {
        return {};
    }
    void remove_crash_marker(const kestrune_crash_report::CrashPaths&) override {}
    // Does nothing, so the requests the loopback service records come from the page or the test
    // and not from a crash upload.
    void spawn_crash_outbox_upload(const vd::TelemetrySettings&) override {}
    // Gives tests the paths the page works with, so that they can fill the outbox and look into it
    // afterwards.
    const kestrune_crash_report::CrashPaths& files() const { return files_; }

private:
    kestrune_crash_report::CrashPaths files_;
};

struct ErrorReportPageKorean {
    ErrorReportPageKorean() = default;
    // Not copyable, since the end of a copy would reset the language in the middle of a test.
    ErrorReportPageKorean(const ErrorReportPageKorean&) = delete;
    ErrorReportPageKorean& operator=(const ErrorReportPageKorean&) = delete;
    ~ErrorReportPageKorean() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// The settings window on the error-report page, its queue in a folder of
// the test's, its reports going to the loopback service, its settings
// written to memory and its crash outbox in the test's folder.
struct ErrorReportPageWindow : testing::SettingsPageWindow {
    explicit ErrorReportPageWindow(vd::TelemetrySettings start = {}, vorlinth_desktop_prefs::UiPrefs prefs = {})
        : SettingsPageWindow(SettingsPage::ErrorReport, std::move(prefs)) {
        // The base window is built before this class's members, so the real services can be
        // replaced only here, once the loopback service and the folder exist.
        app->error_report.services = testing::loopback_report_jobs(service, queue());
        app->periphery.services.crash_reports = crash;
        app->periphery.services.system_ops = ops;
        // Records each save and reports success. It captures this window by address, so the window
        // must not move while the app can still call it.
        app->periphery.services.save_error_report_settings = [this](const vd::TelemetrySettings& s) {
            saves.push_back(s);
            return vd::DiagnosticsResult<void>{};
        };
        // The loopback address is known only at run time. Tests leave the endpoint out and get the
        // service's; one given explicitly is kept.
        if (!start.endpoint) start.endpoint = service.endpoint();
        app->diagnostics.settings = start;
        // The text in the address field is kept apart from the saved setting, so both are given
        // the same starting value.
        app->diagnostics.report_endpoint = *start.endpoint;
        // The outbox folder is created up front so that a test can queue a crash report into it
        // directly.
        std::filesystem::create_directories(crash->files().outbox);
        frames(3);
    }
    std::filesystem::path queue() const { return dir / "queue"; }
    // Reads the folder itself and not the page's own count, so tests can compare what is stored
    // with what is shown. An unreadable queue counts as 0.
    std::size_t queued() const { return vd::count_queued_reports(queue(), vd::utc_now()).value_or(0); }
    // Queues automatic reports of failed connections, as sessions would.
    void queue_reports(std::size_t n) const {
        // Consent and automatic reporting are on in this context whatever the page's settings are,
        // which lets a test place reports in the queue of a page without consent.
        const vd::ReportContext context{
            .queue_dir = queue(), .endpoint = service.endpoint(), .enabled = true, .automatic = true};
        const auto build = vd::report_build_info(0, std::nullopt);
        // The build is dereferenced in the loop, so a missing one has to stop here. The assertion
        // leaves this helper alone, not the calling test.
        ASSERT_TRUE(build);
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_TRUE(vd::queue_report(
                context, vd::failed_operation_failure(vd::ReportOperation::Connect, vd::ReportProtocol::Ssh), *build,
                vd::utc_now()));
    }
    bool has(std::string_view label) const { return node(label) != nullptr; }
    bool enabled(std::string_view label) const {
        const auto* n = node(label);
        return n != nullptr && n->enabled;
    }
    const ui_toolkit::AccessNode* switch_of(std::string_view title) const {
        return node(AccessRole::CheckBox, title);
    }
    // Frames until the manual send's result was taken into a toast.
    bool until_sent() {
        // Both conditions are needed. When the job ends, its result first becomes a notice, and
        // the notice is emptied once it has become a toast. Waiting for the job alone could look
        // for the toast too early.
        return testing::wait_until([&] {
            frame();
            return !app->error_report.manual.send_job && app->error_report.manual.notice.empty();
        });
    }
    // Matches the whole message. The pointer leads into the live list of toasts, so it should be
    // used before further frames are drawn.
    const kestrune_ui_kit::Toast* toast(std::string_view message) const {
        for (const auto& t : app->toasts().items())
            if (t.message == message) return &t;
        return nullptr;
    }
    // The page is taller than the window: its end holds the queue's line
    // and the collector, its top the consent.
    void to_end() { wheel(kPageColumn, {0, -3000}); }
    void to_top() { wheel(kPageColumn, {0, 3000}); }
    // Clicks a widget of the page's end.
    bool click_below(std::string_view label) {
        // Scrolling comes first because the click goes to the widget's place on the screen, which
        // is settled only after the page has moved.
        to_end();
        return click(node(label));
    }
    // The advanced section opened and the page scrolled to its end.
    void open_advanced() {
        ASSERT_TRUE(click_below("고급 · 수집 서버"));
        // Opening the section makes the page longer, so the old end is no longer the end and the
        // page is scrolled once more.
        frames(2);
        to_end();
    }
    // A point over the page's own column, so that the wheel scrolls the page.
    static constexpr ui_toolkit::Vec2 kPageColumn{760, 420};

    test_support::ReportService service;
    test_support::TempDir dir{"vorlinth-error-report-page"};
    // Declared after the folder because it takes the folder's path. It is shared with the app, so
    // the test can read the same paths the page uses.
    std::shared_ptr<ErrorReportCrashFiles> crash = std::make_shared<ErrorReportCrashFiles>(dir.path());
    std::shared_ptr<testing::RecordingSystemOps> ops = std::make_shared<testing::RecordingSystemOps>();
    std::vector<vd::TelemetrySettings> saves;
    ErrorReportPageKorean korean;
};

// Consent without automatic reports: what is sent in these tests is started by the test itself.
// The endpoint is left open for the window to fill in.
const vd::TelemetrySettings kConsented{.enabled = true, .automatic = false, .endpoint = std::nullopt};

TEST(ErrorReportPage, WithoutConsentOnlyThePreviewWorks) {
    ErrorReportPageWindow w;
    // Two reports are waiting, so the disabled buttons below can be put down to the missing
    // consent and not to an empty queue.
    w.queue_reports(2);
    w.frames(2);
    EXPECT_TRUE(w.painted("사용 안 함 · 보낼 보고서 2건"));
    EXPECT_FALSE(w.enabled("수동 보고 보내기"));
    EXPECT_FALSE(w.enabled("대기열 비우기"));
    w.to_end();
    // The click itself must succeed, which shows that the switch is there. That it changes nothing
    // and saves nothing is what the next lines check.
    ASSERT_TRUE(w.click(w.switch_of("자동 오류 보고")));
    w.frames(2);
    EXPECT_FALSE(w.app->diagnostics.settings.automatic) << "a greyed switch cannot be changed";
    EXPECT_TRUE(w.saves.empty());

    ASSERT_TRUE(w.click(w.node("보낼 내용 미리보기")));
    w.frames(2);
    EXPECT_TRUE(w.has("동의하면 보고서마다 이 내용만 보냅니다. 지금은 보내지 않습니다."));
    // The preview is the report a manual send would create, so it carries the manual error code
    // even though two failed connections are queued.
    const auto preview = nlohmann::json::parse(w.app->error_report.preview_text);
    EXPECT_EQ(preview.at("errorCode"), "VLTH_MANUAL_DIAGNOSTIC");
    EXPECT_EQ(w.queued(), 2u) << "a preview queues nothing";
    EXPECT_TRUE(w.service.requests().empty()) << "and sends nothing";
    w.press(ui_toolkit::Key::Escape);
    w.frames(2);
    // Escape could reach both the dialog and the settings window behind it. One press may close
    // the dialog and nothing more.
    EXPECT_FALSE(get_settings_ui_state(w.platform().context()).pending_confirm);
    EXPECT_TRUE(w.app->settings_open) << "Escape closed the preview, not the window";
}

TEST(ErrorReportPage, ConsentOffTurnsAutomaticOffEmptiesTheQueueAndTheOutboxAndSaves) {
    ErrorReportPageWindow w({.enabled = true, .automatic = true, .endpoint = std::nullopt});
    w.queue_reports(3);
    // The crash outbox is a store of its own beside the report queue, so it is filled separately
    // to show that withdrawing consent empties both.
    ASSERT_TRUE(kestrune_crash_report::enqueue_crash_report(w.crash->files().crash_outbox(), "crash-0001",
                                                            R"({"kind":"crash"})", "panic"));
    // Confirms that there is something to remove; otherwise the later check for an empty outbox
    // would prove nothing.
    ASSERT_FALSE(kestrune_crash_report::crash_outbox_is_empty(w.crash->files().crash_outbox()));
    w.frames(2);
    EXPECT_TRUE(w.painted("보낼 준비 됨 · 대기 중인 보고서 3건"));
    ASSERT_TRUE(w.click(w.switch_of("오류 보고 사용에 동의합니다")));
    w.frames(2);
    EXPECT_FALSE(w.app->diagnostics.settings.enabled);
    EXPECT_FALSE(w.app->diagnostics.settings.automatic);
    // Both switches change with one click, yet there is a single save holding the final state of
    // both. The address is kept.
    ASSERT_EQ(w.saves.size(), 1u);
    EXPECT_EQ(w.saves.back(), (vd::TelemetrySettings{false, false, w.service.endpoint()}));
    EXPECT_EQ(w.queued(), 0u);
    EXPECT_TRUE(kestrune_crash_report::crash_outbox_is_empty(w.crash->files().crash_outbox()));
    EXPECT_TRUE(w.painted("사용 안 함 · 보낼 보고서 0건"));

    // Giving consent again is a second save, but it does not bring back the automatic setting that
    // was on at the start.
    ASSERT_TRUE(w.click(w.switch_of("오류 보고 사용에 동의합니다")));
    w.frames(2);
    EXPECT_TRUE(w.app->diagnostics.settings.enabled);
    EXPECT_FALSE(w.app->diagnostics.settings.automatic) << "consent again leaves automatic reports off";
    EXPECT_EQ(w.saves.size(), 2u);
}

TEST(ErrorReportPage, ThePrivacyLinkOpensThePolicy) {
    ErrorReportPageWindow w;
    ASSERT_TRUE(w.click(w.node("개인정보 처리방침")));
    w.frames(1);
    // The recorded system operations take the address instead of opening a browser, and exactly
    // one opening is allowed.
    EXPECT_EQ(w.ops->opened, std::vector<std::string>{site_base() + std::string(kAboutPrivacyPath)});
    EXPECT_FALSE(w.app->diagnostics.settings.enabled) << "the link is not the switch";
}

// The previewed text is the report the service receives, byte for byte,
// but for the two fields every report has afresh: its id and its time.
TEST(ErrorReportPage, ThePreviewIsWhatAManualSendUploads) {
    ErrorReportPageWindow w(kConsented);
    // One report waits already, so the later send uploads two: this one and the manual report the
    // preview shows.
    w.queue_reports(1);
    w.frames(2);
    ASSERT_TRUE(w.click_below("보낼 내용 미리보기"));
    w.frames(2);
    EXPECT_TRUE(w.has("다음 보고서 1건을 보낼 때 이 내용이 그대로 나갑니다."));
    // A copy, because it is compared with the upload long after the dialog has closed.
    const std::string preview = w.app->error_report.preview_text;
    ASSERT_FALSE(preview.empty());
    // Shown readably, one member a line, and still exactly what is sent.
    const std::string shown_text = dialogs::readable_report_json(preview);
    EXPECT_TRUE(w.painted(shown_text));
    // The readable form puts each member on its own line, indented by two spaces; the preview text
    // itself is kept as it will be sent.
    EXPECT_NE(shown_text.find("\n  \"consent\": true,\n"), std::string::npos) << shown_text;
    // Compared after parsing, because the two texts differ in white space but must hold the same
    // members and values.
    EXPECT_EQ(nlohmann::json::parse(shown_text), nlohmann::json::parse(preview));
    // The preview's own "닫기", the last of the frame (the window has its own).
    const ui_toolkit::AccessNode* close = nullptr;
    // There is no break, so the pointer ends on the last matching button, which is the dialog's.
    for (const auto& n : w.last_output().access)
        if (n.role == AccessRole::Button && n.label == "닫기") close = &n;
    ASSERT_TRUE(w.click(close));
    w.frames(2);
    // Should the dialog still be open, it would cover the page and the send button could not be
    // pressed.
    ASSERT_FALSE(get_settings_ui_state(w.platform().context()).pending_confirm);
    ASSERT_TRUE(w.app->settings_open);

    w.service.answer({{"mode", "accept"}, {"status", 202}});
    ASSERT_TRUE(w.click_below("수동 보고 보내기"));
    ASSERT_TRUE(w.until_sent());
    const auto* sent = w.toast("보고서 2건을 보냈습니다");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->level, kestrune_ui_kit::ToastLevel::Success);
    EXPECT_EQ(w.queued(), 0u);

    // Two requests arrive and their order is not relied upon, so the manual one is picked out by
    // its error code.
    std::optional<std::string> manual;
    for (const auto& request : w.service.requests())
        if (nlohmann::json::parse(request.at("body").get<std::string>()).at("errorCode") == "VLTH_MANUAL_DIAGNOSTIC")
            manual = request.at("body").get<std::string>();
    ASSERT_TRUE(manual);
    const auto received = nlohmann::json::parse(*manual);
    const auto shown = nlohmann::json::parse(preview);
    // The two changing values are replaced in the text instead of comparing parsed JSON. Member
    // order, number format and spacing are thus compared too.
    std::string expected = preview;
    for (const char* key : {"reportId", "occurredAt"}) {
        const std::string from = shown.at(key).get<std::string>();
        const std::string to = received.at(key).get<std::string>();
        // An id or time of another length would mean another format, which replacing the value
        // would hide.
        ASSERT_EQ(from.size(), to.size()) << key;
        expected.replace(expected.find(from), from.size(), to);
    }
    // After the two replacements nothing else may differ between what the user saw and what the
    // service received.
    EXPECT_EQ(*manual, expected);
}

// A failed connection's automatic report, as the collector on loopback
// receives it, carries exactly the build and machine fields of the preview
// the user approved (a memory limit of 0 and one thread), never the
// machine's own figures: only the id, the time and what failed differ.
TEST(ErrorReportPage, AnAutomaticReportSendsTheMachineFieldsThePreviewShows) {
    ErrorReportPageWindow w(vd::TelemetrySettings{.enabled = true, .automatic = true, .endpoint = std::nullopt});
    ASSERT_TRUE(w.click_below("보낼 내용 미리보기"));
    w.frames(2);
    const std::string preview = w.app->error_report.preview_text;
    ASSERT_FALSE(preview.empty());

    w.service.answer({{"mode", "accept"}, {"status", 202}});
    // A copy of the fixture's failure, with the address and both consents filled in as this window
    // has them.
    OperationFailureJob failed = kSessionFailure;
    failed.endpoint = w.service.endpoint();
    failed.enabled = true;
    failed.automatic = true;
    // Called directly, not through a worker, so the request has reached the service by the time it
    // returns.
    report_operation_failure_job(failed, testing::loopback_report_jobs(w.service, w.queue()));
    std::optional<nlohmann::json> sent;
    for (const auto& request : w.service.requests()) {
        auto body = nlohmann::json::parse(request.at("body").get<std::string>());
        if (body.at("errorCode") == "VLTH_DESKTOP_OPERATION_FAILED") sent = std::move(body);
    }
    ASSERT_TRUE(sent) << "the automatic report reached the collector";
    // The preview is parsed into the sorted JSON type, as the received body is, so the order of
    // members does not affect the comparison at the end.
    auto shown = nlohmann::json::parse(preview);
    // The fixed values are pinned in the preview first. They are not among the fields erased
    // below, so the final comparison proves the sent report holds them too.
    EXPECT_EQ(shown.at("memoryLimitBytes"), 0);
    EXPECT_EQ(shown.at("threadCount"), 1);
    // These fields name the report or tell what failed, so they rightly differ. They are removed
    // from both sides; whatever is left has to be equal, and a field present on one side alone
    // fails.
    for (const char* differs : {"reportId", "occurredAt", "errorCode", "stackFrames", "operation", "component",
                                "severity", "protocol", "source"}) {
        shown.erase(differs);
        sent->erase(differs);
    }
    EXPECT_EQ(sent->dump(), shown.dump());
}

TEST(ErrorReportPage, ADeferredOrFailedUploadKeepsTheReportsQueued) {
    const struct {
        const char* name;
        // Given to the loopback service as it stands. The three answers, with and without a
        // Retry-After header, must all lead to the same outcome.
        nlohmann::json answer;
    } cases[] = {
        {"too many requests", {{"mode", "plain"}, {"status", 429}, {"headers", {{"Retry-After", "120"}}}}},
        {"service unavailable", {{"mode", "plain"}, {"status", 503}}},
        {"server error", {{"mode", "plain"}, {"status", 500}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window brings its own service and folder, so requests and queued reports are
        // counted from zero in each case.
        ErrorReportPageWindow w(kConsented);
        w.queue_reports(1);
        w.service.answer(c.answer);
        w.frames(2);
        ASSERT_TRUE(w.click_below("수동 보고 보내기"));
        ASSERT_TRUE(w.until_sent());
        const auto* failed = w.toast("보고서를 보내지 못했습니다");
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->level, kestrune_ui_kit::ToastLevel::Error);
        // Nothing was accepted and nothing refused for good; the 2 put off are the report queued
        // above and the manual one the send added.
        EXPECT_EQ(failed->detail, "오류 보고: 받음 0 · 거절 0 · 나중에 다시 보냄 2");
        EXPECT_EQ(w.queued(), 2u) << "the queued report and the manual one wait for the next try";
        // As many requests as reports, so the toast's 2 is matched by what really reached the
        // service.
        EXPECT_EQ(w.service.requests().size(), 2u);
    }
}

TEST(ErrorReportPage, WhileASendRunsTheButtonsWaitAndASecondPressStartsNothing) {
    ErrorReportPageWindow w(kConsented);
    w.queue_reports(1);
    w.frames(2);
    // The job is held instead of run, so the send stays running.
    auto [sender, receiver] = vorlinth_sessions::oneshot<ManualSendResult>();
    // Hands the state the receiving half while the test keeps the sending half, so the test
    // decides when the send ends.
    w.app->error_report.manual.send_job =
        std::make_unique<vorlinth_sessions::OneShotReceiver<ManualSendResult>>(std::move(receiver));
    w.to_end();
    // The running send takes the place of the waiting count in the status line, although one
    // report is still queued.
    EXPECT_TRUE(w.painted("보내는 중…"));
    EXPECT_FALSE(w.enabled("수동 보고 보내기"));
    EXPECT_FALSE(w.enabled("대기열 비우기"));
    // Calls the function behind the button directly, since the disabled button cannot be pressed.
    // It too has to refuse while a job is present.
    start_manual_report(*w.app, nullptr);
    EXPECT_EQ(w.service.requests().size(), 0u) << "one send at a time";
    (void)sender.send(std::vector<vd::FlushOutcome>{vd::FlushOutcome::Delivered});
    // The result sent above is picked up by polling during a frame, so the toast cannot appear
    // before frames have been drawn.
    w.frames(2);
    EXPECT_NE(w.toast("보고서 1건을 보냈습니다"), nullptr);
    // One delivery was announced, but no upload took place, so the queued report is still there
    // and the line counts it again.
    EXPECT_TRUE(w.painted("보낼 준비 됨 · 대기 중인 보고서 1건"));
}

// With nothing queued the disabled send button says so where the pointer
// rests on it; once a report waits it sends and says nothing of the kind.
TEST(ErrorReportPage, AnEmptyQueueSaysWhyNothingCanBeSent) {
    const std::string why = "대기 중인 보고서가 없어 보낼 것이 없습니다";
    ErrorReportPageWindow w(kConsented);
    w.to_end();
    ASSERT_FALSE(w.enabled("수동 보고 보내기"));
    EXPECT_FALSE(w.painted(why)) << "only on hovering";
    const auto* send = w.node("수동 보고 보내기");
    ASSERT_NE(send, nullptr);
    // The pointer is moved without a press, because the reason is hover text of a disabled button,
    // which a click could not bring out.
    w.platform().input(w.window())->push(ui_toolkit::PointerMoved{send->rect.center()});
    w.frames(2);
    EXPECT_TRUE(w.painted(why));
    w.shoot("error-report-send-why-not");
    // The pointer stays where it is. The text must go because a report is now waiting, not because
    // the pointer left the button.
    w.queue_reports(1);
    w.frames(2);
    EXPECT_TRUE(w.enabled("수동 보고 보내기"));
    EXPECT_FALSE(w.painted(why));
}

TEST(ErrorReportPage, TheQueueIsClearedOnlyAfterTheQuestion) {
    // Consent is needed here because the clear button is disabled without it, even with reports
    // waiting.
    ErrorReportPageWindow w(kConsented);
    w.queue_reports(3);
    w.frames(2);
    ASSERT_TRUE(w.click_below("대기열 비우기"));
    w.frames(2);
    EXPECT_TRUE(w.has("대기열을 비울까요?"));
    EXPECT_TRUE(w.has("보내지 않은 보고서 3건을 지웁니다."));
    EXPECT_EQ(w.queued(), 3u) << "asking deletes nothing";
    // The role is given as well, to pick the button and not some other text with the same word.
    ASSERT_TRUE(w.click(w.node(AccessRole::Button, "취소")));
    w.frames(2);
    EXPECT_FALSE(w.has("대기열을 비울까요?"));
    // The count is read from the folder again after cancelling, so a dialog that deleted reports
    // and then closed would be noticed.
    EXPECT_EQ(w.queued(), 3u);

    ASSERT_TRUE(w.click_below("대기열 비우기"));
    w.frames(2);
    ASSERT_TRUE(w.click(w.node(AccessRole::Button, "비우기")));
    w.frames(3);
    EXPECT_EQ(w.queued(), 0u);
    // The number in the message is what was deleted, 3, while the status line below already shows
    // the new count of 0.
    const auto* cleared = w.toast("보내지 않은 오류 보고 3건을 지웠습니다.");
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ(cleared->level, kestrune_ui_kit::ToastLevel::Success);
    EXPECT_TRUE(w.painted("보낼 준비 됨 · 대기 중인 보고서 0건"));
    EXPECT_FALSE(w.enabled("대기열 비우기"));
    EXPECT_FALSE(w.enabled("수동 보고 보내기"));
}

TEST(ErrorReportPage, TheAddressIsSavedAsTypedAndOnlyHttpsToTheReportPathIsAccepted) {
    const std::string dflt(vd::default_report_endpoint());
    const struct {
        const char* typed;
        std::string saved;
        const char* status;
    } cases[] = {
        {"", dflt, "보낼 준비 됨 · 대기 중인 보고서 0건"},
        {"   ", dflt, "보낼 준비 됨 · 대기 중인 보고서 0건"},
        {"  https://collector.example.org/api/telemetry/v2/reports ",
         "https://collector.example.org/api/telemetry/v2/reports", "보낼 준비 됨 · 대기 중인 보고서 0건"},
        {"http://127.0.0.1:8080/api/telemetry/v2/reports", "http://127.0.0.1:8080/api/telemetry/v2/reports",
         "수집 주소를 확인하세요"},
        {"https://collector.example.org/reports", "https://collector.example.org/reports", "수집 주소를 확인하세요"},
        {"ftp://collector.example.org/api/telemetry/v2/reports", "ftp://collector.example.org/api/telemetry/v2/reports",
         "수집 주소를 확인하세요"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ErrorReportPageWindow w(kConsented);
        // The address field is part of the folded section, so it cannot be found until that is
        // open.
        w.open_advanced();
        const auto* field = w.field(dflt);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(w.click(field));
        // Selecting everything and deleting it is an edit in its own right and is saved as one.
        // The count is taken after it, so that only the typed text is measured.
        w.press(ui_toolkit::Key::A, {.ctrl = true});
        w.press(ui_toolkit::Key::Backspace);
        const std::size_t before = w.saves.size();
        if (*c.typed != '\0') w.type(c.typed);
        w.frames(3);
        // The field is not rewritten with the trimmed or default address; doing so would change
        // the text under the user's cursor.
        EXPECT_EQ(w.app->diagnostics.report_endpoint, c.typed) << "the field keeps what was typed";
        ASSERT_FALSE(w.saves.empty());
        EXPECT_EQ(w.saves.back().endpoint, c.saved);
        // With nothing typed there is no further edit, and the last save is the one made by
        // clearing the field, so the count is not expected to rise.
        if (*c.typed != '\0') {
            EXPECT_EQ(w.saves.size(), before + 1) << "one save per edit";
        }
        EXPECT_TRUE(w.painted(c.status));
        const bool ready = std::string_view(c.status).starts_with("보낼 준비");
        // A report is queued so that an empty queue cannot be the reason for a disabled button;
        // what remains is the address.
        w.queue_reports(1);
        w.frames(2);
        EXPECT_EQ(w.enabled("수동 보고 보내기"), ready);
    }
}

TEST(ErrorReportPage, AFailedSaveKeepsTheNewValuesAndSaysSo) {
    ErrorReportPageWindow w;
    // Replaces the recording save after the window was built, so this failure affects the test's
    // own change.
    w.app->periphery.services.save_error_report_settings = [](const vd::TelemetrySettings&) {
        return vd::DiagnosticsResult<void>(std::unexpected(vd::DiagnosticsError::Io));
    };
    ASSERT_TRUE(w.click(w.switch_of("오류 보고 사용에 동의합니다")));
    w.frames(3);
    // The new choice stays in force in the running app even though it could not be written.
    EXPECT_TRUE(w.app->diagnostics.settings.enabled);
    bool said = false;
    // The message is compared by its beginning, since what follows the colon is the text for the
    // particular error.
    for (const auto& t : w.app->toasts().items())
        said = said || (t.level == kestrune_ui_kit::ToastLevel::Error &&
                        t.message.starts_with("오류 보고 설정을 저장하지 못했습니다: "));
    EXPECT_TRUE(said);
}

TEST(ErrorReportPage, TheFoldOfTheCollectorLastsAcrossPagesAndEndsWithTheWindow) {
    ErrorReportPageWindow w;
    // While the section is folded its field is not drawn, so the failed lookup serves as proof
    // that the page starts folded.
    EXPECT_FALSE(w.field(vd::default_report_endpoint()));
    ASSERT_TRUE(w.click_below("고급 · 수집 서버"));
    w.frames(2);
    // The flag is kept with the settings window's state, not in the page, which is why it outlives
    // the visit to another page below.
    EXPECT_TRUE(get_settings_ui_state(w.platform().context()).error_report_advanced_open);
    w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::About);
    w.frames(2);
    w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::ErrorReport);
    w.frames(2);
    EXPECT_TRUE(get_settings_ui_state(w.platform().context()).error_report_advanced_open);
    EXPECT_TRUE(w.painted("수집 API 주소"));
}

TEST(ErrorReportPage, TheListsSayWhatIsSentAndWhatNever) {
    ErrorReportPageWindow w;
    // The texts come from the page's own lists, so this checks that each item is drawn; the counts
    // further down catch an item added or lost.
    for (const auto& item : sent_fields_list())
        EXPECT_TRUE(w.painted(item)) << item;
    for (const auto& item : unsent_fields_list())
        EXPECT_TRUE(w.painted(item)) << item;
    EXPECT_EQ(sent_fields_list().size(), 6u);
    EXPECT_EQ(unsent_fields_list().size(), 7u);
    // A crash report sends its error log and call path as they are (the
    // note says so): the "never sent" list may not claim logs or
    // backtraces whole.
    for (const auto& item : unsent_fields_list())
        EXPECT_TRUE(item != "로그" && item != "백트레이스") << item;
    // The narrower wording must be on the page: it names session and terminal logs, and the
    // backtraces of failed operations, instead of all logs and backtraces.
    EXPECT_TRUE(w.painted("세션 · 터미널 로그"));
    EXPECT_TRUE(w.painted("작업 실패의 백트레이스"));
}

// Every disabled "수동 보고 보내기" says why (its hover text): the status
// itself where it gives the reason, else what it leaves unsaid.
TEST(ErrorReportPage, TheStatusLineTakesTheFirstRuleThatApplies) {
    using R = vd::TelemetryReadiness;
    // The status also depends on a palette, but no colour is checked here, so a default one will
    // do.
    const kestrune_ui_kit::Palette p = kestrune_ui_kit::Palette{};
    const struct {
        std::size_t queued;
        R readiness;
        bool build;
        bool sending;
        const char* text;
        bool send;
        bool clear;
        // Why sending is blocked. Empty in the one case where it is allowed; with an empty queue
        // it gives a reason the status line itself does not state.
        const char* why_not;
    } cases[] = {
        {2, R::Disabled, true, true, "사용 안 함 · 보낼 보고서 2건", false, false,
         "오류 보고 사용에 동의하면 보낼 수 있습니다"},
        {2, R::Ready, true, true, "보내는 중…", false, false, "보내는 중…"},
        {2, R::Ready, true, false, "보낼 준비 됨 · 대기 중인 보고서 2건", true, true, ""},
        {0, R::Ready, true, false, "보낼 준비 됨 · 대기 중인 보고서 0건", false, false,
         "대기 중인 보고서가 없어 보낼 것이 없습니다"},
        {2, R::Ready, false, false, "빌드 식별자가 없어 보낼 수 없습니다", false, true,
         "빌드 식별자가 없어 보낼 수 없습니다"},
        {2, R::InvalidEndpoint, true, false, "수집 주소를 확인하세요", false, true, "수집 주소를 확인하세요"},
        {0, R::InvalidEndpoint, true, false, "수집 주소를 확인하세요", false, false, "수집 주소를 확인하세요"},
        {1, R::WaitingForEndpoint, true, false, "수집 주소를 기다리는 중", false, true, "수집 주소를 기다리는 중"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The first case has both consent off and a send running, and the missing consent wins.
        // Clearing needs waiting reports, consent and no running send, but neither a build nor a
        // valid address: see the cases with 2 queued that give true.
        const QueueStatus s = queue_status_line(c.queued, c.readiness, c.build, c.sending, p);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.send_enabled, c.send);
        EXPECT_EQ(s.clear_enabled, c.clear);
        EXPECT_EQ(s.send_blocked, c.why_not);
    }
}

// The page, its collector section, the preview and the clear question in
// both languages and both looks, for the eye.
TEST(ErrorReportScreens, ThePageAndItsDialogsInKoreanAndEnglishLightAndDark) {
    const struct {
        UiLanguage language;
        vorlinth_desktop_prefs::ThemeMode theme;
        const char* name;
    } cases[] = {
        {UiLanguage::Ko, vorlinth_desktop_prefs::ThemeMode::Light, "ko-light"},
        {UiLanguage::Ko, vorlinth_desktop_prefs::ThemeMode::Dark, "ko-dark"},
        {UiLanguage::En, vorlinth_desktop_prefs::ThemeMode::Light, "en-light"},
        {UiLanguage::En, vorlinth_desktop_prefs::ThemeMode::Dark, "en-dark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the window is built, so that its first frames are already laid out in the
        // language being pictured.
        vorlinth_i18n::set_ui_language(c.language);
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.lang = c.language;
        prefs.theme = c.theme;
        ErrorReportPageWindow w(kConsented, prefs);
        w.queue_reports(2);
        w.frames(3);
        w.shoot(std::string("settings-error-report-") + c.name);
        // This is a copy of the window's state. Changing it has no effect until it is handed back,
        // which is why each change here is a read, an edit and a write.
        SettingsUiState state = get_settings_ui_state(w.platform().context());
        state.error_report_advanced_open = true;
        set_settings_ui_state(w.platform().context(), state);
        w.frames(2);
        // Makes sure that the section really opened before its picture is taken.
        ASSERT_NE(w.field(vd::default_report_endpoint()), nullptr);
        w.to_end();
        w.shoot(std::string("settings-error-report-advanced-") + c.name);

        // The dialog is opened through the state and not by its button, so the text it shows has
        // to be prepared by hand first.
        prepare_report_preview(*w.app);
        // Read again because frames were drawn since the last copy; writing the old copy back
        // could undo what they changed.
        state = get_settings_ui_state(w.platform().context());
        state.pending_confirm = SettingsConfirm::ReportPreview;
        set_settings_ui_state(w.platform().context(), state);
        w.frames(3);
        w.shoot(std::string("settings-error-report-preview-") + c.name);
        // Closes the preview before the next dialog is asked for, as the state holds one pending
        // dialog at a time.
        w.press(ui_toolkit::Key::Escape);
        w.frames(2);

        state = get_settings_ui_state(w.platform().context());
        state.pending_confirm = SettingsConfirm::ClearReportQueue;
        set_settings_ui_state(w.platform().context(), state);
        w.frames(3);
        // The fourth picture of this round; four rounds of language and look give sixteen in all,
        // and the suffix keeps their names apart.
        w.shoot(std::string("settings-error-report-clear-") + c.name);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
