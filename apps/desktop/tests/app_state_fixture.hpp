#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/update/crash_reports.hpp"
#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_desktop::testing {

// The preferences folder of one test: "ui.json" is saved there, and
// VORLINTH_CONFIG_DIR is as it was before once the object is gone.
class PrefsFolder {
public:
    PrefsFolder() = default;
    PrefsFolder(const PrefsFolder&) = delete;
    PrefsFolder& operator=(const PrefsFolder&) = delete;
    const std::filesystem::path& path() const { return dir_.path(); }
    // Names another folder (one that cannot hold the file, say) until the
    // next call or the object's end.
    void point_at(const std::filesystem::path& folder) const { variable_.set(folder.string()); }

private:
    test_support::TempDir dir_{"vorlinth-desktop-ui-prefs"};
    test_support::ScopedEnv variable_{"VORLINTH_CONFIG_DIR", dir_.path().string()};
};

// Empties the program's own shared theme store (unless the running test
// set a store of its own), so that an app's first frame restores nothing
// and keeps the theme of its preferences.
void empty_guarded_theme_store();
// Empties it whatever the variable names now (before each test).
void empty_own_theme_store();

// An app without a machine: no serial ports unless given, the default steps;
// its first frame keeps the theme of `prefs` (the shared store is emptied).
inline std::unique_ptr<DesktopApp> make_desktop_app(DataLocation location, vorlinth_desktop_prefs::UiPrefs prefs = {},
                                                    std::unique_ptr<FrameSteps> steps = nullptr) {
    empty_guarded_theme_store();
    DesktopAppServices services{
        .steps = std::move(steps),
        .list_serial_ports =
            [] { return std::expected<std::vector<vorlinth_serial::SerialPortInfo>, vorlinth_serial::SerialError>{}; },
        .diagnostics_settings_folder = [] { return std::optional<std::filesystem::path>(); },
        // No crash files: the user's own are never looked at.
        .crash_reports = std::make_shared<DiagnosticsCrashReports>(
            [] { return std::optional<kestrune_crash_report::CrashPaths>(); }),
        // The triggers in memory only: no user's rules, nothing written.
        .trigger_files = vorlinth_triggers::TriggerFiles{}};
    auto app = std::make_unique<DesktopApp>(std::move(location), std::move(prefs), std::move(services));
    // A frame's saves are in the file, and told, when the frame ends.
    app->write_saves_in_frame = true;
    // The feed in memory: an empty list, nothing asked of the network.
    app->periphery.services.fetch_announcements = [](const std::string&) {
        return kestrune_ui_kit::FetchedAnnouncements{.list = std::vector<kestrune_ui_kit::Announcement>{}};
    };
    return app;
}

// An app whose triggers live in `files`: they are read at the first use.
inline std::unique_ptr<DesktopApp> make_desktop_app_with_trigger_files(DataLocation location,
                                                                       vorlinth_triggers::TriggerFiles files) {
    auto app = make_desktop_app(std::move(location));
    app->triggers.files = std::move(files);
    return app;
}

// An open session of a host (none: a local one) that recorded `transcript`;
// its worker is gone.
inline vorlinth_sessions::TerminalSession open_session(std::optional<Uuid> host, std::string_view transcript = {},
                                                       std::uint64_t started_at_ms = 0) {
    auto [handle, ends] = vorlinth_sessions::make_terminal_session();
    auto [sender, receiver] = vorlinth_sessions::session_event_channel();
    vorlinth_sessions::TerminalSession session(std::move(receiver), std::move(handle), 100, !host);
    session.host_id = host;
    session.started_at_ms = started_at_ms;
    session.transcript.append(std::as_bytes(std::span(transcript.data(), transcript.size())), true);
    return session;
}

// A connected session whose worker's ends the test holds, to read what
// was typed into it (reset them to make it refuse input).
struct LiveSession {
    vorlinth_sessions::TerminalSession session;
    std::optional<vorlinth_sessions::TerminalWorkerEnds> ends;
};

inline LiveSession live_session() {
    auto [handle, ends] = vorlinth_sessions::make_terminal_session();
    auto [sender, receiver] = vorlinth_sessions::session_event_channel();
    vorlinth_sessions::TerminalSession session(std::move(receiver), std::move(handle), 100, true);
    session.status = vorlinth_sessions::SessionState::Connected;
    return {std::move(session), std::move(ends)};
}

// What was typed into the session since the last look.
inline std::string typed_into(std::optional<vorlinth_sessions::TerminalWorkerEnds>& ends) {
    std::string out;
    if (!ends) return out;
    while (auto chunk = ends->input.try_receive())
        for (std::byte b : *chunk)
            out.push_back(static_cast<char>(b));
    return out;
}

// An ed25519 public key made of one repeated byte.
inline vorlinth_ssh::PublicKey ed25519_test_key(char fill) {
    std::string blob;
    auto put = [&](std::string_view part) {
        const auto n = static_cast<std::uint32_t>(part.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            blob.push_back(static_cast<char>((n >> shift) & 0xff));
        blob.append(part);
    };
    put("ssh-ed25519");
    put(std::string(32, fill));
    return *vorlinth_ssh::PublicKey::from_blob(blob);
}

// The newest toast's text and whether it is an error; empty when none.
inline std::pair<std::string, bool> last_toast(DesktopApp& app) {
    const auto& items = app.toasts().items();
    if (items.empty()) return {};
    return {items.back().message, items.back().level == kestrune_ui_kit::ToastLevel::Error};
}

// The newest toast once the app's saves are written and taken in (the
// store's writer thread writes them, and a save's success is told after).
// A minute at most: a write that never ends leaves the toast unread.
template <class Window>
std::pair<std::string, bool> last_toast_once_saved(Window& window, DesktopApp& app) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (app.saves_unsettled() && std::chrono::steady_clock::now() < give_up)
        window.frames(1);
    return last_toast(app);
}

// The app's sessions: these, in order.
template <class... Sessions>
void set_sessions(DesktopApp& app, Sessions... sessions) {
    app.session_registry.sessions.clear();
    (app.session_registry.sessions.push_back(std::move(sessions)), ...);
}

}  // namespace vorlinth_desktop::testing
