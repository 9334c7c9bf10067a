// The bodies of the desktop tests' shared helpers: defined once here instead
// of inline in their headers, where every batch of tests compiled them again.
#include <unistd.h>

#include <fstream>

#include "desktop_on_x.hpp"
#include "desktop_test_support.hpp"
#include "program_on_x.hpp"
#include "sshd_key_host_app.hpp"
#include "sshd_logins.hpp"
#include "test_support/scoped_env.hpp"

namespace vorlinth_desktop::testing {

// The lambda behind the static runs on the first call only, so the screen file is written and
// QT_QPA_PLATFORM set once per process, before the first Application exists; Qt reads that
// variable when the application is created. On failure the test is marked failed and the result is
// null, so a caller must not use it unchecked.
std::unique_ptr<ui_toolkit::Application> headless_app() {
    static const std::filesystem::path screen = [] {
        // The process id keeps test processes running side by side from writing the same file.
        auto path = std::filesystem::temp_directory_path() /
                    ("vorlinth-desktop-screen-" + std::to_string(::getpid()) + ".json");
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the platform is told its path.
        std::ofstream(path) << R"({"screens": [{"name": "OFF-1", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
                            << R"( "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";
        test_support::set_environment("QT_QPA_PLATFORM", "offscreen:configfile=" + path.string());
        return path;
    }();
    auto app = ui_toolkit::Application::create({.headless = true});
    EXPECT_TRUE(app.has_value()) << (app ? "" : app.error().message());
    return app ? std::move(*app) : nullptr;
}

// Settings, data and hand-off trace all land below `home`, one folder per run. Callers lay their
// own variables over the result, so a test can still replace any of these.
test_support::ProcessOptions program_on_x_options(const test_support::XvfbServer& server,
                                                  const std::filesystem::path& home) {
    test_support::ProcessOptions options;
    options.env = server.env();
    options.env["QT_QPA_PLATFORM"] = "xcb";
    options.env["VORLINTH_CONFIG_DIR"] = home.string();
    options.env["KESTRUNE_DATA_HOME"] = (home / "data").string();
    options.env["KESTRUNE_HANDOFF_TRACE"] = (home / "handoff.txt").string();
    return options;
}

// Must be built before a probe is, since the probe takes no server and finds its display through
// the environment.
ProbesOnX::ProbesOnX(const test_support::XvfbServer& server)
    : display_("DISPLAY", server.env().at("DISPLAY")), xauthority_("XAUTHORITY", server.env().at("XAUTHORITY")) {}

// A failed ASSERT leaves only this function: `child` is then unset and the caller goes on unless
// it checks.
void DesktopOnX::start(const std::string& ui_json, const std::map<std::string, std::string>& env,
                       std::vector<std::string> wrapper) {
    ASSERT_TRUE(server.ok()) << server.error();
    test_support::write_file(home / "ui.json", ui_json);
    test_support::ProcessOptions options = program_on_x_options(server, home.path());
    for (const auto& [name, value] : env)
        options.env[name] = value;
    probes_on_x.emplace(server);
    // The program comes last, as the argument of whatever command `wrapper` names; an empty
    // wrapper runs the program itself.
    wrapper.push_back(program);
    child = std::make_unique<test_support::ChildProcess>(wrapper, home / "log.txt", options);
}

bool DesktopOnXRun::start(const std::map<std::string, std::string>& env, const std::string& executable) {
    EXPECT_TRUE(server.ok()) << server.error();
    if (!server.ok()) return false;
    // `ui_json_extra` lands just before the closing brace, so it is either empty or starts with a
    // comma, as in `, "os_saver_scene": "radar"`.
    test_support::write_file(home / "ui.json", R"({"lang": "ko", "theme": "light", "window": [1180, 760],)"
                                               R"( "window_place": "0,0;1180,760;1")" +
                                                   ui_json_extra + "}");
    test_support::ProcessOptions options = program_on_x_options(server, home.path());
    if (scale != 1) options.env["QT_SCALE_FACTOR"] = std::to_string(scale);
    for (const auto& [k, v] : env)
        options.env[k] = v;
    probes_on_x.emplace(server);
    child.emplace(std::vector<std::string>{executable}, home / "log.txt", options);
    probe.emplace();
    x.emplace(server.display());
    EXPECT_TRUE(probe->ok() && x->ok());
    if (!probe->ok() || !x->ok()) return false;
    // The title is looked up first because the geometry call dereferences `window`. The splash
    // carries the same title, so the place has to match too, and the trace must say the app draws
    // before input is sent.
    const bool shown = wait_until([&] {
        std::error_code ignored;
        return (window = probe->find_window("VORLINTH - 안전한 원격 작업 공간")) && probe->geometry(*window) == place &&
               std::filesystem::exists(home / "handoff.txt", ignored) &&
               test_support::read_file(home / "handoff.txt").find("-> ready=true") != std::string::npos;
    });
    EXPECT_TRUE(shown) << log();
    // The keys go to the window under the pointer (there is no window
    // manager to give the focus).
    if (shown) x->move(place.width / 2, place.height / 2);
    return shown;
}

// The setup runs before the first frame, and the node is looked up only after four frames have
// been run. The rectangle is returned by value because the window ends with this function.
std::optional<ui_toolkit::Rect> headless_place(
    DataLocation location, const std::function<void(FrameWindow&)>& setup,
    const std::function<const ui_toolkit::AccessNode*(const FrameWindow&)>& find) {
    FrameWindow w(std::move(location), 1180);
    setup(w);
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    const ui_toolkit::AccessNode* node = find(w);
    EXPECT_NE(node, nullptr);
    if (!node) return std::nullopt;
    return node->rect;
}
std::optional<ui_toolkit::Rect> headless_place(
    const std::function<void(FrameWindow&)>& setup,
    const std::function<const ui_toolkit::AccessNode*(const FrameWindow&)>& find) {
    return headless_place(std::string("no data file"), setup, find);
}

// Expects an ed25519 key, as the type is fixed below, with its public half beside it: `id` needs
// `id.pub`.
vorlinth_domain::HostAuthentication key_file_authentication(const std::filesystem::path& key, std::string name,
                                                            const vorlinth_vault_service::VaultService& service) {
    const auto public_path = key.string() + ".pub";
    const std::string public_key = test_support::read_file(public_path);
    const auto listed = test_support::run_process({"ssh-keygen", "-lf", public_path});
    // The listing reads like `256 SHA256:abc user (ED25519)`: the first space is at 3, so `start`
    // is 4 and the text up to the next space is `SHA256:abc`.
    const auto start = listed.out.find(' ') + 1;
    const std::string fingerprint = listed.out.substr(start, listed.out.find(' ', start) - start);
    // The trailing line break of the public key file is cut off, so the stored key is a single
    // line.
    auto metadata = vorlinth_domain::SshKeyMetadata::create(
        "ssh-ed25519", fingerprint, public_key.substr(0, public_key.find_last_not_of("\r\n") + 1), false, false);
    EXPECT_TRUE(metadata);
    auto identity = service.create_private_key_identity(std::move(name), std::nullopt, key.string(),
                                                        metadata.value_or(vorlinth_domain::SshKeyMetadata{}));
    EXPECT_TRUE(identity);
    // Without an identity the test has already failed; the default id only lets it run on to its
    // end.
    return {vorlinth_domain::HostAuthentication::StoredIdentity{identity ? identity->id : vorlinth_domain::Uuid{}}};
}

vorlinth_domain::HostAuthentication sshd_user_key_authentication(const test_support::SshdServer& sshd,
                                                                 const vorlinth_vault_service::VaultService& service) {
    return key_file_authentication(sshd.user_key_path(), "user key", service);
}

// The host and its key are stored through `service` before the app is made from it. If the host
// can't be created, the app is still returned, with the failure recorded.
std::unique_ptr<DesktopApp> app_with_sshd_key_host(const test_support::SshdServer& sshd,
                                                   const std::filesystem::path& vault) {
    auto service = vorlinth_vault_service::VaultService::open(vault);
    const auto host = service.create_host_in_default_vault("web", "127.0.0.1", sshd.port(), sshd.user(), std::nullopt);
    EXPECT_TRUE(host);
    if (host) {
        EXPECT_TRUE(
            service.set_host_authentication(host->id.hyphenated(), sshd_user_key_authentication(sshd, service)));
    }
    auto app = make_desktop_app(service);
    // Sessions get a store held in memory, set before the caller receives the app.
    app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    return app;
}

}  // namespace vorlinth_desktop::testing
