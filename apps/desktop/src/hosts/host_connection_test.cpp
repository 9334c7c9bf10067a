// The host editor's connection test: a task on the session runtime that
// reports through a shared slot the editor reads every frame.
#include <charconv>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::trim_ws;
using Outcome = vorlinth_ssh::HostConnectionTestOutcome;

ui_toolkit::Id host_test_key(std::optional<vorlinth_domain::Uuid> host) {
    const auto base = ui_toolkit::Id::from("host-connection-test");
    return host ? base.with(host->hyphenated()) : base;
}

// The form's port as the test reads it: one leading "+", then a 16-bit
// decimal number.
std::optional<std::uint16_t> host_test_port(std::string_view text) {
    text = trim_ws(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint16_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "비밀번호 묻기" tests with nothing (the server still answers); a chosen key
// file with its key; every other method with the typed password.
vorlinth_ssh::LoginMethod host_test_login(const forms::NewHostForm& form) {
    using Login = vorlinth_ssh::LoginMethod;
    if (form.login_method == forms::LoginMethod::AskPassword) return Login{Login::Password{}};
    if (form.login_method == forms::LoginMethod::KeyFile && !trim_ws(form.key_path).empty()) {
        std::optional<vorlinth_ssh::SecretString> passphrase;
        if (!form.key_passphrase.empty()) passphrase.emplace(form.key_passphrase);
        return Login{Login::PrivateKey{std::filesystem::path(std::string(trim_ws(form.key_path))), passphrase}};
    }
    return Login{Login::Password{vorlinth_ssh::SecretString(form.password)}};
}

asio::awaitable<void> host_test_task(std::shared_ptr<vorlinth_ssh::Runtime> ssh, vorlinth_ssh::SshConnectOptions host,
                                     std::filesystem::path known_hosts, vorlinth_ssh::LoginMethod login,
                                     HostTestSlot slot, std::function<void()> repaint) {
    co_await vorlinth_ssh::run_host_connection_test(*ssh, std::move(host), std::move(known_hosts), std::move(login),
                                                    std::move(slot), std::move(repaint));
}

}  // namespace

void HostTestRepaint::request() {
    std::lock_guard guard(mutex_);
    if (signal_) signal_->request();
}

void HostTestRepaint::detach() {
    std::lock_guard guard(mutex_);
    signal_ = nullptr;
}

HostEditorState::~HostEditorState() {
    if (test_repaint) test_repaint->detach();
}

HostTestSlot host_connection_test(ui_toolkit::Context& ctx, std::optional<vorlinth_domain::Uuid> host) {
    const auto* slot = ctx.memory().get<HostTestSlot>(host_test_key(host));
    return slot ? *slot : nullptr;
}

void forget_host_connection_test(ui_toolkit::Context& ctx, std::optional<vorlinth_domain::Uuid> host) {
    ctx.memory().remove<HostTestSlot>(host_test_key(host));
}

bool start_host_connection_test(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto host_id = app.editing_host;
    if (const auto running = host_connection_test(ui.ctx(), host_id); running && !running->get()) return false;
    const forms::NewHostForm& form = app.host_editor.form;
    const auto port = host_test_port(form.port);
    if (!port) return false;
    const std::string address(trim_ws(form.address));
    auto host = vorlinth_domain::Host::create(vorlinth_domain::Uuid{}, address, address, *port,
                                              std::string(trim_ws(form.username)));
    if (!host) return false;
    const auto runtime = app.native_runtime();
    if (!runtime) return false;
    const auto context = session_runtime_context(app);
    if (!context.ssh_runtime) return false;

    auto slot = std::make_shared<vorlinth_ssh::HostConnectionTestSlot>();
    vorlinth_ssh::SshConnectOptions options{.host = std::move(*host), .login = host_test_login(form), .proxy_password = {}};
    auto& link = app.host_editor.test_repaint;
    if (!link) link = std::make_shared<HostTestRepaint>(&ui.ctx().repaint());
    auto started = runtime->spawn(host_test_task(context.ssh_runtime, std::move(options), app.known_hosts_path,
                                                 host_test_login(form), slot, [link] { link->request(); }));
    if (!started) return false;
    ui.ctx().memory().insert<HostTestSlot>(host_test_key(host_id), std::move(slot));
    return true;
}

HostTestStatus host_test_status(const std::optional<Outcome>& outcome) {
    const auto lang = vorlinth_i18n::current_language();
    if (!outcome) return {vorlinth_i18n::translate_current("확인하는 중…"), HostTestTone::Muted};
    switch (outcome->kind) {
        case Outcome::Kind::Connected:
            return {vorlinth_i18n::translate_fmt(lang, "연결됨 · {0} ms", std::to_string(outcome->elapsed_ms)),
                    HostTestTone::Success};
        case Outcome::Kind::ServerResponded:
            return {vorlinth_i18n::translate_fmt(lang, "서버가 응답했습니다(인증은 확인하지 못함) · {0} ms",
                                                 std::to_string(outcome->elapsed_ms)),
                    HostTestTone::Warning};
        case Outcome::Kind::NewHostKey:
            return {vorlinth_i18n::translate_fmt(lang, "처음 연결하는 서버입니다 · {0}", outcome->fingerprint),
                    HostTestTone::Warning};
        case Outcome::Kind::ChangedHostKey:
            return {vorlinth_i18n::translate_fmt(lang, "서버 키가 바뀌었습니다 · {0}", outcome->fingerprint),
                    HostTestTone::Danger};
        case Outcome::Kind::Failed:
            break;
    }
    return {outcome->message, HostTestTone::Danger};
}

}  // namespace vorlinth_desktop
