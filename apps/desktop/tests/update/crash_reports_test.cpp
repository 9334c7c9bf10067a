// The previous run's crash at start-up, by the user's consent, and the crash
// outbox's upload.
#include "vorlinth_desktop/update/crash_reports.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "test_support/process.hpp"
#include "report_jobs_fixture.hpp"
#include "test_support/report_service.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_i18n/error_text.hpp"

namespace vorlinth_desktop {
namespace {

namespace kcr = kestrune_crash_report;
namespace vd = vorlinth_diagnostics;

// A crash left by an earlier run, the error-report settings of this one and
// the report queue beside them, all in one temporary "diagnostics-v2".
struct CrashStart {
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-crash-start"};
    // Members are initialised in the order of declaration: this path needs dir, and paths and
    // queue need this path, so the order must stay.
    std::filesystem::path diagnostics = dir / "diagnostics-v2";
    kcr::CrashPaths paths = kcr::CrashPaths::in_folder(diagnostics);
    std::filesystem::path queue = diagnostics / "queue";

    // Leaves the disk as a crashed run would: the settings are saved first, then a child process
    // crashes on the same folder. The crash exists before start() is called, so the app meets it
    // during construction.
    explicit CrashStart(bool enabled, bool automatic) {
        std::filesystem::create_directories(diagnostics / "settings");
        // No address: nothing is uploaded from these tests.
        const vd::TelemetrySettings settings{.enabled = enabled, .automatic = automatic, .endpoint = std::nullopt};
        EXPECT_TRUE(vd::save_telemetry_settings(diagnostics / "settings", settings));
        // The last argument is the crash message. The tests look for this text in the stored log
        // and in the prompt to prove that the log belongs to this crash.
        const auto installed = test_support::run_process({KESTRUNE_CRASH_CHILD, diagnostics.string(), "fatal",
                                                          "the previous run stopped here"});
        // The checks here are EXPECT because the fatal ASSERT macros return from the function with
        // a value, which a constructor does not allow.
        EXPECT_FALSE(installed.ok()) << "the helper crashes";
        EXPECT_TRUE(std::filesystem::exists(paths.marker));
    }

    // Builds the app with its settings, crash files and report queue all pointed into the
    // temporary folder. The lambdas hold copies of the paths, not references to this fixture. The
    // crash is handled while the app is constructed, so the tests can check the outcome as soon as
    // this returns.
    std::unique_ptr<DesktopApp> start() const {
        DesktopAppServices services{
            .steps = nullptr,
            .list_serial_ports =
                [] { return std::expected<std::vector<vorlinth_serial::SerialPortInfo>, vorlinth_serial::SerialError>{}; },
            .diagnostics_settings_folder = [folder = diagnostics / "settings"] { return std::optional(folder); },
            .crash_reports = std::make_shared<DiagnosticsCrashReports>(
                [p = paths] { return std::optional(p); },
                ReportJobServices{.queue_dir = [q = queue] { return vd::DiagnosticsResult<std::filesystem::path>(q); }}),
            .trigger_files = vorlinth_triggers::TriggerFiles{}};
        return std::make_unique<DesktopApp>(std::string("no data file"), vorlinth_desktop_prefs::UiPrefs{},
                                            std::move(services));
    }
    std::size_t outbox_entries() const { return kcr::list_crash_outbox(paths.crash_outbox()).size(); }
    bool marker() const { return std::filesystem::exists(paths.marker); }
    // A queue folder that was never created counts as empty. The existence test must come first,
    // since is_empty throws for a missing path.
    bool queue_empty() const { return !std::filesystem::exists(queue) || std::filesystem::is_empty(queue); }
};

// Three consents are tried. With automatic sending on, the crash goes to the outbox at start; with
// it off, the prompt holds the log until a decision; with reporting off, neither happens. The
// report queue stays empty throughout, because a crash goes to its own outbox.
TEST(CrashAtStart, TheConsentDecidesWhatBecomesOfTheCrash) {
    {
        SCOPED_TRACE("reporting and automatic sending on: reported at once");
        CrashStart s(true, true);
        auto app = s.start();
        const auto entries = kcr::list_crash_outbox(s.paths.crash_outbox());
        ASSERT_EQ(entries.size(), 1u);
        // The entry's folder name is the report id, and the summary inside must carry the same
        // one.
        const std::string id = entries[0].path.filename().string();
        EXPECT_TRUE(vd::is_valid_report_id(id)) << id;
        const std::string summary = test_support::read_file(entries[0].path / "summary.json");
        // The quotes around the id make the search match a whole JSON string, not a part of a
        // longer one.
        EXPECT_NE(summary.find("\"" + id + "\""), std::string::npos) << summary;
        EXPECT_NE(summary.find("automatic"), std::string::npos) << summary;
        EXPECT_NE(test_support::read_file(entries[0].path / "crash.log").find("the previous run stopped here"),
                  std::string::npos);
        // With the report stored, the marker has to go, or the next start would take the same
        // crash for a new one. No prompt is left either, as consent was already given.
        EXPECT_FALSE(s.marker());
        EXPECT_FALSE(app->periphery.crash_prompt.log.has_value());
        EXPECT_TRUE(s.queue_empty());
        app->shutdown();
    }
    for (const CrashDecision decision : {CrashDecision::Send, CrashDecision::DontSend, CrashDecision::Later}) {
        SCOPED_TRACE("reporting on, automatic off: the prompt decides " + std::to_string(static_cast<int>(decision)));
        // Each decision consumes or keeps the crash files, so every round needs its own crash.
        CrashStart s(true, false);
        auto app = s.start();
        // Fatal, because the next lines dereference the log.
        ASSERT_TRUE(app->periphery.crash_prompt.log.has_value());
        EXPECT_NE(app->periphery.crash_prompt.log->find("the previous run stopped here"), std::string::npos);
        EXPECT_EQ(s.outbox_entries(), 0u);
        apply_crash_decision(*app, decision, *app->periphery.crash_prompt.log);
        // Send gives one entry and no marker, DontSend gives no entry and no marker, and Later
        // gives no entry but keeps the marker so that the crash can be offered again.
        EXPECT_EQ(s.outbox_entries(), decision == CrashDecision::Send ? 1u : 0u);
        EXPECT_EQ(s.marker(), decision == CrashDecision::Later);
        EXPECT_TRUE(s.queue_empty());
        app->shutdown();
    }
    {
        SCOPED_TRACE("reporting off: only the marker goes");
        CrashStart s(false, false);
        auto app = s.start();
        EXPECT_FALSE(s.marker());
        EXPECT_EQ(s.outbox_entries(), 0u);
        EXPECT_TRUE(std::filesystem::exists(s.paths.last_log)) << "the log itself stays";
        EXPECT_FALSE(app->periphery.crash_prompt.log.has_value());
        EXPECT_TRUE(s.queue_empty());
        app->shutdown();
    }
}

// The marker may go only once the report is stored. If it went first, a failed write would lose
// the crash without a trace.
TEST(CrashAtStart, AReportThatCannotBeStoredKeepsTheMarkerAndSaysWhy) {
    CrashStart s(true, true);
    // A file where the outbox folder belongs: nothing can be stored in it.
    test_support::write_file(s.paths.outbox, "in the way");
    auto app = s.start();
    EXPECT_TRUE(s.marker()) << "the next start offers the crash again";
    ASSERT_TRUE(app->status_message.has_value());
    EXPECT_TRUE(app->status_is_error);
    // The expected text comes from the same lookup as the user's message, so the test does not
    // depend on its wording.
    EXPECT_EQ(*app->status_message, vorlinth_i18n::user_error_text(vd::DiagnosticsError::Io));
    app->shutdown();
}

// Outbox entries to upload; the service sees whether anything was posted.
struct OutboxUpload {
    test_support::ReportService service;
    test_support::TempDir dir{"vorlinth-crash-upload"};
    kcr::CrashPaths paths = kcr::CrashPaths::in_folder(dir / "diagnostics-v2");
    // Built from service and dir, so both must be declared above it.
    ReportJobServices services = testing::loopback_report_jobs(service, dir / "queue");

    // A failed ASSERT here returns from this helper only; the calling test goes on with the
    // failure recorded.
    void add_entry(const std::string& id) const {
        ASSERT_TRUE(kcr::enqueue_crash_report(paths.crash_outbox(), id, R"({"reportId":")" + id + R"("})",
                                              "message: boom\n"));
    }
    // Settings that meet every condition for an upload. The refusal cases below each spoil one of
    // them.
    vd::TelemetrySettings ready() const {
        return {.enabled = true, .automatic = true, .endpoint = service.endpoint()};
    }
};

TEST(CrashOutboxUpload, NoPassStartsUnlessReportingIsReadyAndTheOutboxHoldsEntries) {
    OutboxUpload u;
    // The service is ready to accept from the start, so a pass that wrongly ran would show up in
    // its requests.
    u.service.answer({{"mode", "plain"}, {"status", 202}});
    EXPECT_FALSE(spawn_crash_outbox_upload(u.ready(), u.paths, u.services)) << "empty outbox";
    // From here the outbox is not empty, which leaves the settings or the missing folder as the
    // only ground for refusal.
    u.add_entry("8d9e6f0a-crash-one");
    // Each row differs from ready() in a single field, so a failure points to one condition. An
    // empty address is refused like an absent one, and so is one without TLS, even on loopback.
    const struct {
        const char* why;
        vd::TelemetrySettings settings;
    } refused[] = {
        {"reporting off", {.enabled = false, .automatic = true, .endpoint = u.service.endpoint()}},
        {"no address", {.enabled = true, .automatic = true, .endpoint = std::nullopt}},
        {"empty address", {.enabled = true, .automatic = true, .endpoint = std::string()}},
        {"plain http", {.enabled = true, .automatic = true, .endpoint = "http://127.0.0.1:9/api/telemetry/v2/reports"}},
    };
    for (const auto& c : refused) EXPECT_FALSE(spawn_crash_outbox_upload(c.settings, u.paths, u.services)) << c.why;
    EXPECT_FALSE(spawn_crash_outbox_upload(u.ready(), std::nullopt, u.services)) << "no data folder";
    EXPECT_TRUE(u.service.requests().empty());

    // The same settings and paths as in the refused calls, now with nothing missing. This variant
    // returns the pass itself, which lets the test join it.
    auto pass = start_crash_outbox_upload(u.ready(), u.paths, u.services);
    ASSERT_TRUE(pass.has_value());
    // Joined, not awaited through the outbox: a pass still closing its TLS
    // client when the process leaves would leave the sanitizer its memory.
    pass->join();
    // An entry leaves the outbox once the service has answered 202.
    EXPECT_TRUE(kcr::crash_outbox_is_empty(u.paths.crash_outbox()));
    ASSERT_EQ(u.service.requests().size(), 1u);
    // The stored summary and log travel as one object: the log is added to the summary's fields as
    // crashLog. In this raw string the \n is two characters, the JSON escape of the log's line
    // break.
    EXPECT_EQ(u.service.requests()[0]["body"], R"({"reportId":"8d9e6f0a-crash-one","crashLog":"message: boom\n"})");
}

TEST(CrashOutboxUpload, AClientThatCannotBeMadeKeepsEveryEntry) {
    OutboxUpload u;
    u.add_entry("8d9e6f0a-crash-one");
    u.add_entry("8d9e6f0a-crash-two");
    // The factory fails before any connection exists, so the job has no means to post either
    // entry.
    u.services.client = [] { return vd::DiagnosticsResult<vd::ReportHttpClient>(std::unexpected(vd::DiagnosticsError::Transport)); };
    const auto settings = u.ready();
    // The job is called directly with complete settings, so there is no pass to join and only the
    // missing client can stop the upload.
    crash_outbox_upload_job(u.paths.crash_outbox(),
                            {.queue_dir = u.dir / "queue", .endpoint = settings.endpoint, .enabled = true, .automatic = true},
                            u.services);
    EXPECT_EQ(kcr::list_crash_outbox(u.paths.crash_outbox()).size(), 2u);
    EXPECT_TRUE(u.service.requests().empty());
}

// The whole road with the built program: a process crashes with the hook on
// the data folder's crash files; the program's next start reports the crash
// and its upload thread delivers it with the log.
TEST(CrashAtStart, TheBuiltProgramReportsARealCrash) {
    test_support::ReportService service;
    service.answer({{"mode", "plain"}, {"status", 202}});
    test_support::TempDir home{"vorlinth-crash-program"};
    // The program's data folder under its data home.
    const auto diagnostics = home / "kestrune" / "ssh" / "diagnostics-v2";
    std::filesystem::create_directories(diagnostics / "settings");
    ASSERT_TRUE(vd::save_telemetry_settings(diagnostics / "settings",
                                            {.enabled = true, .automatic = true, .endpoint = service.endpoint()}));
    const auto crashed = test_support::run_process({KESTRUNE_CRASH_CHILD, diagnostics.string(), "fatal",
                                                    "a crash for the next start"});
    ASSERT_FALSE(crashed.ok());
    const kcr::CrashPaths paths = kcr::CrashPaths::in_folder(diagnostics);
    ASSERT_TRUE(std::filesystem::exists(paths.marker));

    test_support::ProcessOptions options;
    // Both folders point into the temporary home, so the user's own data and settings are not
    // touched. The offscreen platform lets Qt run without a display, and the CA file lets the
    // program accept the local service's certificate.
    options.env = {{"KESTRUNE_DATA_HOME", home.path().string()},
                   {"VORLINTH_CONFIG_DIR", home.path().string()},
                   {"QT_QPA_PLATFORM", "offscreen"},
                   {"VORLINTH_REPORT_CA_FILE", service.ca_file().string()}};
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    test_support::ChildProcess desktop({testing::program}, home / "desktop.log", options);
    // The wait ends with the first request; the long limit only matters when none arrives, and
    // then the program's own log is shown.
    const bool delivered = testing::wait_until([&] { return !service.requests().empty(); }, std::chrono::seconds(120));
    ASSERT_TRUE(delivered) << test_support::read_file(home / "desktop.log");
    // The service sees the request before the program has handled the answer and removed the
    // entry, so the outbox is polled. Stopping the program earlier could leave the entry behind.
    EXPECT_TRUE(testing::wait_until([&] { return kcr::crash_outbox_is_empty(paths.crash_outbox()); }));
    desktop.stop();

    // Read after the program has stopped, so no later request can be missed and the count of one
    // is final.
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto body = nlohmann::json::parse(requests[0]["body"].get<std::string>());
    ASSERT_TRUE(body.contains("crashLog"));
    EXPECT_NE(body["crashLog"].get<std::string>().find("message: a crash for the next start"), std::string::npos)
        << body["crashLog"];
    EXPECT_FALSE(std::filesystem::exists(paths.marker));
}

}  // namespace
}  // namespace vorlinth_desktop
