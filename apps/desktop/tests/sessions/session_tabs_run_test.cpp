// Tabs that run something real through the whole frame: a local shell that
// prints and exits, and the serial page's port over a socat pair of pseudo
// terminals, opened from the page's own connect row.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "app_state_fixture.hpp"
#include "running_app_window.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/update/crash_reports.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_desktop/menus/app_shortcuts.hpp"
#include "vorlinth_desktop/serial/serial_panel.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_sessions::SessionState;

// end_line() is one past the last line, hence the minus one, and the range starts at first_line(),
// so lines that have scrolled away count too. A range that yields no text becomes "", so a find()
// on the result misses instead of the test dereferencing nothing.
std::string screen_text_of(const vorlinth_terminal::TerminalScreen& screen) {
    return screen.text_between({screen.first_line(), 0}, {screen.end_line() - 1, screen.cols()}).value_or("");
}

// The data file's folder, made before the app that opens it.
struct RunningTabsFolder {
    // A base class rather than a member of the window: bases are built in the order they are
    // listed and destroyed in reverse, so the folder outlives the app that keeps its data file in
    // it.
    test_support::TempDir data_dir{"vorlinth-desktop-running-tabs"};
};

// The app on an empty data file, offering `ports` as the machine's serial
// ports, in a headless window.
class RunningTabsWindow : private RunningTabsFolder, public testing::RunningAppWindow {
public:
    explicit RunningTabsWindow(std::vector<vorlinth_serial::SerialPortInfo> ports = {},
                               vorlinth_desktop_prefs::ThemeMode theme = vorlinth_desktop_prefs::ThemeMode::Light)
        : RunningAppWindow(app_on_empty_file(data_dir.path(), std::move(ports), theme)) {}

    // Matches the whole message, not a part of it, and looks only at the toasts held at the moment
    // of the call.
    bool toast_says(std::string_view text) const {
        for (const auto& toast : app->toasts().items())
            if (toast.message == text) return true;
        return false;
    }

private:
    // Static because it runs while the arguments of the RunningAppWindow base are being worked
    // out, before the window object exists. It may use only what it is passed; data_dir.path() is
    // valid by then because the folder base comes first.
    static std::unique_ptr<DesktopApp> app_on_empty_file(const std::filesystem::path& dir,
                                                         std::vector<vorlinth_serial::SerialPortInfo> ports,
                                                         vorlinth_desktop_prefs::ThemeMode theme) {
        // Each service that would look at the machine gets a fixed answer here: the given ports,
        // no diagnostics folder and no crash paths. What a test sees then doesn't depend on the
        // computer it runs on.
        DesktopAppServices services{
            .steps = nullptr,
            .list_serial_ports =
                [ports = std::move(ports)] {
                    // Copies the captured list instead of moving it out, so a later refresh gets
                    // the same ports as the first call.
                    return std::expected<std::vector<vorlinth_serial::SerialPortInfo>, vorlinth_serial::SerialError>(
                        ports);
                },
            .diagnostics_settings_folder = [] { return std::optional<std::filesystem::path>(); },
            .crash_reports = std::make_shared<DiagnosticsCrashReports>(
                [] { return std::optional<kestrune_crash_report::CrashPaths>(); }),
            .trigger_files = vorlinth_triggers::TriggerFiles{}};
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.theme = theme;
        testing::empty_guarded_theme_store();
        return std::make_unique<DesktopApp>(vorlinth_vault_service::VaultService::open(dir / "vault.json"),
                                            std::move(prefs), std::move(services));
    }
};

TEST(RunningTabs, ALocalTabShowsTheOutputThenItsClosedStateDot) {
    test_support::TempDir dir{"vorlinth-desktop-local-tab"};
    const auto script = dir.path() / "printing-shell";
    // The stream is a temporary, so the file is written and closed by the end of this statement. A
    // script still open for writing could not be executed ("text file busy"). Exit code 3 is
    // chosen to be recognisable in the closing notice.
    std::ofstream(script) << "#!/bin/sh\nprintf hi; exit 3\n";
    ::chmod(script.c_str(), 0755);
    // SHELL names another program for the test's length.
    const test_support::ScopedEnv shell("SHELL", script.string());

    // Made after SHELL is set and destroyed before it is restored, so the app never sees the real
    // shell.
    RunningTabsWindow w;
    // Opening a session needs a Ui, which the test gets only from inside a frame, so the call goes
    // through this hook. The single frame that follows must leave exactly one session.
    w.before_update = [&](ui_toolkit::Ui& ui) { open_local_session(*w.app, ui); };
    w.frames(1);
    ASSERT_EQ(w.app->session_registry.sessions.size(), 1u) << w.app->status_message.value_or("");
    const auto& session = w.app->session_registry.sessions[0];
    // The shell ends in its own time, so frames run until the session reports it. The two frames
    // after that draw the closed state before the text and the pixel are read.
    ASSERT_TRUE(w.frames_until([&] { return session.status == SessionState::Closed; }));
    w.frames(2);
    const std::string text = screen_text_of(session.screen);
    // The position is kept so that the closing notice is searched for from there on: this checks
    // the order, output first and then the notice with the exit code, and not just that both are
    // present.
    const auto hi = text.find("hi");
    ASSERT_NE(hi, std::string::npos) << text;
    EXPECT_NE(text.find("[세션 종료 (3).]", hi), std::string::npos) << text;

    // The tab is named by its title and subtitle (an ended session receives nothing).
    const auto* tab = w.node(session_tab_access_label(session.title, session.subtitle, false), ui_toolkit::AccessRole::ListItem);
    ASSERT_TRUE(tab);
    const auto image = w.shot();
    testing::keep_screenshot(image, "local-tab-closed");
    // Interface coordinates are used directly as pixel positions, which holds for a picture with
    // one pixel per unit. The point lies 13.5 from the tab's left edge at half its height, inside
    // the state dot; the casts drop the fraction, so a tab at x 100 is sampled at 113.
    const auto dot = image.pixel(static_cast<int>(tab->rect.min.x + 13.5f), static_cast<int>(tab->rect.center().y));
    EXPECT_EQ(dot, session_state_color(SessionState::Closed, w.palette));
}

// A socat pair: the app opens "port", the test plays the device on the
// other end.
class SerialPair {
public:
    // Expectations here rather than assertions, because a fatal gtest assertion returns from its
    // function and can't be used in a constructor. On failure device stays negative, and the test
    // itself has to check it before going on.
    SerialPair() {
        socat_.emplace(std::vector<std::string>{"socat", "pty,raw,echo=0,link=" + port().string(),
                                                "pty,raw,echo=0,link=" + (dir_.path() / "device").string()},
                       dir_.path() / "socat.log");
        // socat makes the two links some time after it starts, so both must exist before either
        // end is opened.
        const bool linked = testing::wait_until(
            [&] { return std::filesystem::exists(port()) && std::filesystem::exists(dir_.path() / "device"); });
        EXPECT_TRUE(linked);
        // O_NOCTTY keeps the pseudo terminal from becoming the test process's controlling
        // terminal.
        device = ::open((dir_.path() / "device").c_str(), O_RDWR | O_NOCTTY);
        EXPECT_GE(device, 0);
    }
    ~SerialPair() {
        if (device >= 0) ::close(device);
    }
    // A copy would close the same descriptor a second time.
    SerialPair(const SerialPair&) = delete;
    SerialPair& operator=(const SerialPair&) = delete;

    std::filesystem::path port() const { return dir_.path() / "port"; }
    int device = -1;

private:
    // Declared before socat_, whose links and log lie in this folder: members are destroyed in
    // reverse, so the child process object goes first and the folder after it.
    test_support::TempDir dir_{"vorlinth-desktop-serial"};
    std::optional<test_support::ChildProcess> socat_;
};

TEST(RunningTabs, TheSerialPageOpensAPortFromItsConnectRow) {
    if (!test_support::find_program("socat")) GTEST_SKIP() << "socat is not installed";
    // The dark window only connects, for its picture; each has its own pair.
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Dark, vorlinth_desktop_prefs::ThemeMode::Light}) {
        SerialPair pair;
        ASSERT_GE(pair.device, 0);
        ::fcntl(pair.device, F_SETFL, ::fcntl(pair.device, F_GETFL) | O_NONBLOCK);
        // The first port is the app's end of the pair. The second is listed but doesn't exist on
        // the machine, and it serves further down for an open that fails.
        std::vector<vorlinth_serial::SerialPortInfo> ports(2);
        ports[0].name = pair.port().string();
        ports[1].name = "/dev/vorlinth-no-such-port";
        RunningTabsWindow w(ports, theme);
        const std::string suffix = theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "-dark" : "-light";
        w.app->serial_open = true;
        w.app->current_tab = DesktopTab{DesktopTab::Serial{}};
        w.frames(2);
        const auto& console = w.app->serial_console;

        // Ports are listed, but none is chosen until the user picks one.
        EXPECT_EQ(w.app->serial.port, "");
        const auto* port_box = w.node("시리얼 포트가 없습니다");
        ASSERT_TRUE(port_box);
        EXPECT_EQ(port_box->role, ui_toolkit::AccessRole::ComboBox);
        ASSERT_TRUE(w.node("연결"));
        EXPECT_FALSE(w.node("연결")->enabled);
        EXPECT_TRUE(w.node("콘솔에 직접 연결"));
        testing::keep_screenshot(w.shot(), "serial-page-start" + suffix);
        if (theme == vorlinth_desktop_prefs::ThemeMode::Dark) {
            // The dark pass sets the port directly, without the refresh. Its continue ends the
            // scope, which destroys the window before the pair it was connected to.
            w.app->serial.port = pair.port().string();
            ASSERT_TRUE(w.click("연결"));
            // The console has no screen until a connection is tried, so the optional is tested
            // before it is read.
            ASSERT_TRUE(w.frames_until([&] {
                return console.screen && screen_text_of(*console.screen).find("Serial connected.") != std::string::npos;
            }));
            testing::keep_screenshot(w.shot(), "serial-page-connected" + suffix);
            continue;
        }

        // The refresh finds the ports again and takes the first.
        ASSERT_TRUE(w.click("장치 새로 고침"));
        w.frames(1);
        // The port was still empty, so there was no earlier choice to keep and the first listed
        // port wins.
        EXPECT_EQ(w.app->serial.port, pair.port().string());
        EXPECT_FALSE(w.node("시리얼 포트가 없습니다"));
        // The box shows the path, cut before its chevron when long.
        const std::string head = pair.port().string().substr(0, 12);
        EXPECT_TRUE(std::ranges::any_of(w.access(), [&](const ui_toolkit::AccessNode& n) {
            return n.role == ui_toolkit::AccessRole::ComboBox && n.label.starts_with(head);
        }));
        EXPECT_TRUE(w.node("연결")->enabled);

        // A rate that is no number opens nothing.
        w.app->serial.baud_text = "fast";
        ASSERT_TRUE(w.click("연결"));
        // Checked straight after the click, with no waiting: the bad rate is refused before a
        // console screen is made or a port is started.
        EXPECT_FALSE(console.screen.has_value());
        EXPECT_FALSE(serial_port_running(*w.app));
        EXPECT_TRUE(w.toast_says("시리얼 통신 속도(baud)가 올바르지 않습니다"));

        w.app->serial.baud_text = "115200";
        ASSERT_TRUE(w.click("연결"));
        ASSERT_TRUE(console.screen.has_value());
        ASSERT_TRUE(w.frames_until(
            [&] { return screen_text_of(*console.screen).find("Serial connected.") != std::string::npos; }));
        EXPECT_TRUE(w.node("연결 끊기")) << "the button closes the port now";
        EXPECT_TRUE(w.node(pair.port().string() + " · 115200 baud 로 연결됨"));
        const std::string_view line = "hello from the device\r\n";
        // The bytes go in at the device's end and socat passes them to the app's. All 23 must be
        // accepted by this one write, since the descriptor is non-blocking and nothing here would
        // send the rest.
        ASSERT_EQ(::write(pair.device, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        ASSERT_TRUE(w.frames_until(
            [&] { return screen_text_of(*console.screen).find("hello from the device") != std::string::npos; }));
        const std::string opened = screen_text_of(*console.screen);
        // "Serial connected." is known to be present. If the opening line were missing, its find()
        // would give npos, the largest value, and this comparison would fail too.
        EXPECT_LT(opened.find("Opening serial port\u2026"), opened.find("Serial connected."));

        // What is typed into the terminal reaches the device.
        // A click into the terminal under the panel gives it the keys.
        w.click_at(w.node("연결 끊기")->rect.center() + ui_toolkit::Vec2{0, 200});
        w.type("ping");
        std::string received;
        ASSERT_TRUE(w.frames_until([&] {
            char buffer[64];
            // With the descriptor non-blocking, a read that finds nothing returns -1 at once and
            // the next frame tries again. The keys may arrive in pieces, so they are collected in
            // received across frames.
            const ssize_t n = ::read(pair.device, buffer, sizeof buffer);
            if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
            return received.find("ping") != std::string::npos;
        })) << received;
        testing::keep_screenshot(w.shot(), "serial-page-connected" + suffix);

        // Disconnecting keeps the screen and the tab.
        ASSERT_TRUE(w.click("연결 끊기"));
        ASSERT_TRUE(w.frames_until(
            [&] { return screen_text_of(*console.screen).find("[Serial session closed.]") != std::string::npos; }));
        w.frames(1);
        EXPECT_TRUE(w.node("연결"));
        EXPECT_TRUE(console.screen.has_value());
        EXPECT_TRUE(w.app->serial_open);
        EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Serial>());

        // A port that cannot be opened: the error in the console and as the
        // status toast.
        w.app->serial.port = "/dev/vorlinth-no-such-port";
        ASSERT_TRUE(w.click("연결"));
        ASSERT_TRUE(
            w.frames_until([&] { return screen_text_of(*console.screen).find("Error: ") != std::string::npos; }));
        const std::string failed = screen_text_of(*console.screen);
        // Skips the 7 characters of "Error: ". What is left runs to the end of the screen, so it
        // starts with the reason but may hold more after it.
        const std::string reason = failed.substr(failed.find("Error: ") + 7);
        w.frames(2);
        // Only the first 10 bytes of a toast are compared, so a reason broken across console lines
        // can still match. Empty messages are left out because an empty prefix would match
        // anything.
        bool shown = false;
        for (const auto& toast : w.app->toasts().items())
            shown = shown || (!toast.message.empty() && reason.starts_with(toast.message.substr(0, 10)));
        EXPECT_TRUE(shown) << failed;
        EXPECT_TRUE(w.node("연결")) << "the failed port is closed again";

        // Connected again, then the tab closed: the session ends with it.
        w.app->serial.port = pair.port().string();
        ASSERT_TRUE(w.click("연결"));
        ASSERT_TRUE(serial_port_running(*w.app));
        // The serial page is still the current tab, as checked after disconnecting, so this closes
        // that page.
        close_current_tab(*w.app);
        w.frames(2);
        EXPECT_FALSE(serial_port_running(*w.app));
        EXPECT_FALSE(w.app->serial_open);
        const auto tabs = visible_tabs(*w.app);
        EXPECT_TRUE(std::ranges::none_of(tabs, [](const DesktopTab& tab) { return tab.is<DesktopTab::Serial>(); }));
    }
}

TEST(SerialPanel, PortLabelsTheShownChoiceAndTheChoiceAfterARefresh) {
    // One port with nothing but a name, one with product and maker, and one with a maker only: the
    // three forms a label can take.
    std::vector<vorlinth_serial::SerialPortInfo> ports(3);
    ports[0].name = "/dev/ttyS0";
    ports[1].name = "/dev/ttyUSB0";
    ports[1].manufacturer = "FTDI";
    ports[1].product = "FT232R USB UART";
    ports[2].name = "/dev/ttyUSB1";
    ports[2].manufacturer = "Prolific";
    EXPECT_EQ(serial_port_label(ports[0]), "/dev/ttyS0");
    EXPECT_EQ(serial_port_label(ports[1]), "/dev/ttyUSB0 \u2014 FT232R USB UART") << "the product before the maker";
    EXPECT_EQ(serial_port_label(ports[2]), "/dev/ttyUSB1 \u2014 Prolific");

    EXPECT_EQ(serial_port_shown(ports, ""), std::nullopt);
    EXPECT_EQ(serial_port_shown(ports, "/dev/ttyUSB0"), "/dev/ttyUSB0 \u2014 FT232R USB UART");
    EXPECT_EQ(serial_port_shown(ports, "/dev/ttyACM7"), "/dev/ttyACM7") << "a port no longer listed: its bare name";

    // `listed` is how many of the three ports the refresh still finds, counted from the front; 0
    // stands for a machine without ports.
    struct Case {
        std::size_t listed;
        std::string chosen;
        std::string after;
    };
    // A choice still in the list is kept (/dev/ttyUSB1 among three). One that is gone, or none at
    // all, becomes the first port, /dev/ttyS0. With nothing listed even an earlier choice is
    // dropped to "".
    for (const Case& c : {Case{3, "/dev/ttyUSB1", "/dev/ttyUSB1"}, Case{3, "/dev/ttyACM7", "/dev/ttyS0"},
                          Case{3, "", "/dev/ttyS0"}, Case{0, "/dev/ttyUSB1", ""}, Case{0, "", ""}})
        EXPECT_EQ(serial_port_after_refresh(std::span(ports).first(c.listed), c.chosen), c.after)
            << c.listed << " " << c.chosen;
}

}  // namespace
}  // namespace vorlinth_desktop
