/*
 * Logs a user in on an SSH session with any of the supported methods. prepare loads keys and makes
 * the local checks, then returns a step; run_step hands it to the session's thread, which calls it
 * again as long as it returns nullopt. A step that returns a value has finished, with success or
 * an error. State that must last between calls, such as pending answers or an issued certificate,
 * is kept in the step's captures. authenticate_with_deadline adds a time limit and cancellation,
 * while authenticate_session runs with neither.
 */
#include "vorlinth_ssh/auth/user_auth.hpp"

#include <libssh/libssh.h>

#include <asio/use_awaitable.hpp>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "crypto.hpp"
#include "libssh_handles.hpp"
#include "session_commands.hpp"
#include "session_thread.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_ssh/auth/libssh_agent_login.hpp"
#include "vorlinth_ssh/auth/openssh_certificate.hpp"
#include "vorlinth_ssh/auth/windows_hello.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"
#include "windows_hello_login.hpp"

namespace vorlinth_ssh {
namespace {

using Step = std::move_only_function<std::optional<std::expected<void, SshError>>(ssh_session)>;

using Key = std::shared_ptr<std::remove_pointer_t<ssh_key>>;

// The room taken up front for a key file's bytes.
constexpr std::size_t kPrivateKeyReserve = 64 * 1024;

SshError private_key_error(std::string text) {
    return SshError::of(SshErrorKind::PrivateKey, std::move(text));
}

// Loads a private key file, decrypting it with the passphrase when given.
std::expected<Key, SshError> load_private_key(const std::filesystem::path& path,
                                              const std::optional<SecretString>& passphrase) {
    // Read here rather than by libssh, whose open of a named pipe would wait
    // for a writer and whose read of a device would not end.
    std::string text;
    // A string that grows moves its contents and leaves the old copy in freed memory, where the
    // wipe below can't reach it. Up to 65536 bytes are taken in without such a move.
    text.reserve(kPrivateKeyReserve);
    auto read = vorlinth_domain::read_regular_file_pieces(path, MAX_KEY_FILE_SIZE,
                                                          [&](std::string_view piece) { text.append(piece); });
    if (!read) {
        // A read that fails part-way may already have delivered some of the key.
        wipe(text);
        return std::unexpected(private_key_error(path.string() + ": " + read.error().message()));
    }
    ssh_key raw = nullptr;
    // A NUL-terminated copy for the C call. Without a passphrase null is passed instead of an
    // empty string, and with no callback either, libssh can't ask for one: an encrypted key simply
    // fails.
    std::string secret = passphrase ? std::string(passphrase->view()) : std::string();
    int rc = ssh_pki_import_privkey_base64(text.c_str(), passphrase ? secret.c_str() : nullptr, nullptr, nullptr, &raw);
    // Both copies are wiped before rc is examined, so the error path leaves no secret behind
    // either.
    wipe(secret);
    wipe(text);
    if (rc != SSH_OK || raw == nullptr) {
        return std::unexpected(
            private_key_error(passphrase ? path.string() + ": the key could not be read or the passphrase is wrong"
                                         : path.string() + ": the key could not be read or needs a passphrase"));
    }
    return Key(raw, detail::LibsshFree{});
}

// Needed to compare a certificate with the key and to request one for it. A failed export and a
// failed parse give the same error.
std::expected<PublicKey, SshError> public_key_of(const Key& key) {
    ssh_key public_part = nullptr;
    std::optional<PublicKey> parsed;
    if (ssh_pki_export_privkey_to_pubkey(key.get(), &public_part) == SSH_OK) {
        const detail::OwnedKey owned(public_part);
        parsed = detail::public_key_of_libssh_key(public_part);
    }
    if (!parsed) return std::unexpected(private_key_error("the public key could not be derived from the private key"));
    return std::move(*parsed);
}

// Attaches a checked certificate to the key, as libssh offers it.
std::expected<void, SshError> attach_certificate(const Key& key, const OpenSshCertificate& certificate) {
    // Stays null if the import fails, which the owner below copes with.
    ssh_key cert = nullptr;
    std::string base64 = detail::base64_encode(certificate.blob());
    const int imported =
        ssh_pki_import_cert_base64(base64.c_str(), ssh_key_type_from_name(certificate.algorithm().c_str()), &cert);
    // Frees the imported certificate on every path. The key gets its own copy, so it doesn't
    // depend on cert after this function.
    const detail::OwnedKey owned(cert);
    // Changes the key in place, so everyone who shares it sees the certificate from now on.
    if (imported != SSH_OK || ssh_pki_copy_cert_to_privkey(cert, key.get()) != SSH_OK) {
        return std::unexpected(
            SshError::of(SshErrorKind::Certificate, "the certificate could not be attached to the key"));
    }
    return {};
}

// Translates a libssh return code into a step's result: nullopt for call again, a value for
// finished. A partial success counts as a failed login, because a step carries out one method and
// has nothing to follow it with.
std::optional<std::expected<void, SshError>> auth_result(int rc, ssh_session session) {
    switch (rc) {
        case SSH_AUTH_AGAIN:
            return std::nullopt;
        case SSH_AUTH_SUCCESS:
            return std::expected<void, SshError>{};
        case SSH_AUTH_DENIED:
        case SSH_AUTH_PARTIAL:
            return std::unexpected(SshError::of(SshErrorKind::AuthenticationFailed));
        default:
            return std::unexpected(SshError::connection(detail::classify_failure(session)));
    }
}

Step public_key_step(std::string user, Key key) {
    // The step owns the user name and a share of the key, as libssh needs both again on each call
    // that follows an SSH_AUTH_AGAIN.
    return [user = std::move(user), key = std::move(key)](ssh_session session) {
        return auth_result(ssh_userauth_publickey(session, user.c_str(), key.get()), session);
    };
}

Step agent_step(std::string user, SshAgentBackend backend, std::optional<std::string> fingerprint, bool sk_only,
                AgentEndpoints agents) {
    return [request = AgentLoginRequest{std::move(user), backend, std::move(fingerprint), sk_only},
            agents = std::move(agents)](ssh_session session) -> std::optional<std::expected<void, SshError>> {
        // Local to the call, so what it attached to the session is taken down before the step
        // returns. The whole agent login happens in this one call: the step never returns nullopt
        // and occupies the session thread until it is done.
        LibsshAgentLogin login(session);
        auto outcome = authenticate_with_agent_backend(login, request, agents);
        if (!outcome) return std::unexpected(outcome.error());
        if (!outcome->authenticated) return std::unexpected(SshError::of(SshErrorKind::AuthenticationFailed));
        return std::expected<void, SshError>{};
    };
}

// The responder's result for one challenge, filled by the responder's thread.
struct PendingAnswers {
    std::mutex mutex;
    std::optional<std::expected<std::vector<SecretString>, KeyboardInteractiveError>> result;
};

// libssh's pull-style exchange: each SSH_AUTH_INFO is a challenge to read,
// check and answer. The responder may wait for a person for minutes, so it
// runs on a thread of its own and the step looks for its answers on every
// pass; the session thread stays free to notice a cancel or the deadline, and
// an abandoned login leaves the late answers unsent.
Step keyboard_interactive_step(std::string user, std::shared_ptr<KeyboardInteractiveResponder> responder) {
    // The captures carry the exchange from pass to pass. A challenge with two prompts sets
    // prompt_count to 2, starts the responder and returns nullopt; a later pass finds the result,
    // sets answers 0 and 1 and asks libssh for the next challenge or the verdict.
    return [user = std::move(user), responder = std::move(responder), limits = KeyboardInteractiveLimits(),
            pending = std::shared_ptr<PendingAnswers>(), prompt_count = std::size_t{0}](
               ssh_session session) mutable -> std::optional<std::expected<void, SshError>> {
        for (;;) {
            if (pending) {
                std::optional<std::expected<std::vector<SecretString>, KeyboardInteractiveError>> answered;
                {
                    std::lock_guard lock(pending->mutex);
                    // No answers yet: give the thread back and look again on the next pass.
                    if (!pending->result) return std::nullopt;
                    answered = std::move(pending->result);
                }
                // Cleared as soon as the result is taken, so the next challenge starts fresh and
                // these answers are not used twice.
                pending.reset();
                auto answers = take_answers(std::move(*answered), prompt_count);
                if (!answers) return std::unexpected(answers.error());
                for (std::size_t i = 0; i < answers->size(); ++i) {
                    // setanswer needs a terminated string, so the secret is copied for the call
                    // and wiped before the outcome is tested.
                    std::string text((*answers)[i].view());
                    int set = ssh_userauth_kbdint_setanswer(session, static_cast<unsigned>(i), text.c_str());
                    wipe(text);
                    if (set < 0) return std::unexpected(SshError::connection(detail::classify_failure(session)));
                }
            }
            // Reached on the first pass and again once the answers are set, when the same call
            // sends them. It is not reached while answers are pending, as the exchange can't move
            // on without them.
            int rc = ssh_userauth_kbdint(session, user.c_str(), nullptr);
            if (rc != SSH_AUTH_INFO) return auth_result(rc, session);
            const char* name = ssh_userauth_kbdint_getname(session);
            const char* instruction = ssh_userauth_kbdint_getinstruction(session);
            int count = ssh_userauth_kbdint_getnprompts(session);
            std::vector<KeyboardInteractivePrompt> prompts;
            for (int i = 0; i < count; ++i) {
                char echo = 0;
                const char* prompt = ssh_userauth_kbdint_getprompt(session, static_cast<unsigned>(i), &echo);
                // Copied into owned strings, since libssh's text belongs to the session and the
                // responder reads it on another thread.
                prompts.push_back({prompt ? prompt : "", echo != 0});
            }
            std::string name_text = name ? name : "";
            std::string instruction_text = instruction ? instruction : "";
            // Checked before the responder sees the challenge. limits lives in the step, so one
            // object checks all challenges of this login.
            if (auto checked = limits.check_challenge(name_text, instruction_text, prompts); !checked)
                return std::unexpected(checked.error());
            // Taken now because prompts is moved into the thread below.
            prompt_count = prompts.size();
            // A new object for each challenge, so a late thread can't write into the slot of
            // another one.
            pending = std::make_shared<PendingAnswers>();
            // The thread is detached and holds its own shares of pending and responder. If the
            // login is abandoned and the step destroyed, it can still finish and store its result,
            // which then goes away with the last share.
            std::thread([pending, responder, name_text = std::move(name_text),
                         instruction_text = std::move(instruction_text), prompts = std::move(prompts)] {
                // Runs without the lock, which is taken only to store the result; otherwise the
                // step would block on the mutex for as long as the person thinks.
                auto answered = responder->respond(name_text, instruction_text, prompts);
                std::lock_guard lock(pending->mutex);
                pending->result = std::move(answered);
            }).detach();
        }
    };
}

// Turns the login method into the work for the session thread; loading and
// local checks happen here, before anything is sent to the server.
std::expected<Step, SshError> prepare(const std::string& user, const LoginMethod& login, const AgentEndpoints& agents,
                                      const detail::LoginInterrupt& interrupt) {
    if (const auto* password = std::get_if<LoginMethod::Password>(&login.value)) {
        return Step([user, secret = password->password](ssh_session session) {
            // Copied on each call and wiped right after it, so between passes the password exists
            // only in the captured secret.
            std::string text(secret.view());
            auto result = auth_result(ssh_userauth_password(session, user.c_str(), text.c_str()), session);
            wipe(text);
            return result;
        });
    }
    if (const auto* interactive = std::get_if<LoginMethod::KeyboardInteractive>(&login.value))
        return keyboard_interactive_step(user, interactive->responder);
    if (const auto* key_file = std::get_if<LoginMethod::PrivateKey>(&login.value)) {
        // Loaded here and not in the step, so a missing file or a wrong passphrase is reported
        // without contacting the server.
        auto key = load_private_key(key_file->path, key_file->passphrase);
        if (!key) return std::unexpected(key.error());
        return public_key_step(user, std::move(*key));
    }
    if (const auto* certified = std::get_if<LoginMethod::Certificate>(&login.value)) {
        auto key = load_private_key(certified->key_path, certified->passphrase);
        if (!key) return std::unexpected(key.error());
        auto certificate = read_certificate_file(certified->certificate_path);
        if (!certificate) return std::unexpected(certificate.error());
        auto public_key = public_key_of(*key);
        if (!public_key) return std::unexpected(public_key.error());
        // The certificate is checked against the key's public half and the user before it is
        // attached, so one that doesn't fit is reported locally and never offered.
        if (auto valid = validate_user_certificate(*certificate, *public_key, user); !valid)
            return std::unexpected(valid.error());
        if (auto attached = attach_certificate(*key, *certificate); !attached) return std::unexpected(attached.error());
        return public_key_step(user, std::move(*key));
    }
    // Agent and security key logins share one step; the flag, false here and true below, is what
    // sets them apart.
    if (const auto* agent = std::get_if<LoginMethod::Agent>(&login.value))
        return agent_step(user, agent->backend, agent->identity_fingerprint, false, agents);
    if (const auto* security_key = std::get_if<LoginMethod::SecurityKey>(&login.value))
        return agent_step(user, security_key->backend, security_key->identity_fingerprint, true, agents);

    if (const auto* hello = std::get_if<LoginMethod::WindowsHello>(&login.value)) {
        // A key store supplied with the login takes precedence over the platform's. The nullopt
        // means that no certificate is to be issued; the vault branch below passes its source in
        // that place.
        return detail::windows_hello_step(
            user, hello->key_name, hello->keys ? hello->keys : platform_windows_hello_keys(), std::nullopt, interrupt);
    }

    // The last remaining alternative. std::get throws on any other, so a new login method needs
    // its own branch above this line.
    const auto& vault = std::get<LoginMethod::VaultCertificate>(login.value);
    const auto* key_file = std::get_if<IssuedCertificateSource::PrivateKeyFile>(&vault.source.local_key);
    if (!key_file) {
        const auto& hello = std::get<IssuedCertificateSource::WindowsHelloKey>(vault.source.local_key);
        return detail::windows_hello_step(user, hello.key_name, hello.keys ? hello.keys : platform_windows_hello_keys(),
                                          vault.source, interrupt);
    }
    auto key = load_private_key(key_file->path, key_file->passphrase);
    if (!key) return std::unexpected(key.error());
    auto public_key = public_key_of(*key);
    if (!public_key) return std::unexpected(public_key.error());
    // The issuer's request blocks; it runs on the session's own thread, which
    // has nothing else to do before the login.
    return Step(
        [user, source = vault.source, public_key = std::move(*public_key), key = std::move(*key),
         offer = std::optional<Step>()](ssh_session session) mutable -> std::optional<std::expected<void, SshError>> {
            // Only the first pass requests and attaches the certificate. If the server's answer
            // takes more passes, offer is already set and the request to the issuer is not
            // repeated.
            if (!offer) {
                auto certificate = obtain_issued_certificate(source, public_key, user);
                if (!certificate) return std::unexpected(certificate.error());
                if (auto attached = attach_certificate(key, *certificate); !attached)
                    return std::unexpected(attached.error());
                // Copies the shared pointer, not the key, so the step offers the key with the
                // certificate just attached.
                offer = public_key_step(user, key);
            }
            return (*offer)(session);
        });
}

asio::awaitable<std::expected<void, SshError>> run_step(HopSession& hop, Step step,
                                                        std::optional<detail::Clock::time_point> deadline,
                                                        std::optional<CancellationToken> cancel) {
    // An empty deadline or cancel means that the command has none.
    detail::SessionCommand command;
    command.step = std::move(step);
    command.deadline = deadline;
    command.operation = "authenticating";
    command.cancel = std::move(cancel);
    auto running = detail::run_command(hop.thread(), std::move(command));
    co_return co_await std::move(running);
}

}  // namespace

asio::awaitable<std::expected<void, SshError>> authenticate_session(HopSession& hop, std::string user,
                                                                    const LoginMethod& login, AgentEndpoints agents) {
    // Runs inside the coroutine before it first suspends, so reading files and checking
    // certificates happens on the caller's executor. Once a step exists, login is no longer used
    // here.
    auto step = prepare(user, login, agents, {});
    if (!step) co_return std::unexpected(step.error());
    co_return co_await run_step(hop, std::move(*step), std::nullopt, std::nullopt);
}

asio::awaitable<std::expected<void, SshError>> authenticate_with_deadline(
    HopSession& hop, const SshConnectOptions& options, const LoginMethod& login, std::chrono::milliseconds limit,
    CancellationToken cancel, AgentEndpoints agents) {
    // A person answers keyboard-interactive prompts: they get five minutes.
    if (std::holds_alternative<LoginMethod::KeyboardInteractive>(login.value)) limit = std::chrono::seconds(300);
    // Fixed before prepare, so the time spent on loading keys counts against the limit: with 10 s
    // allowed and 2 s spent there, 8 s remain for the exchange.
    auto deadline = detail::Clock::now() + limit;
    // Checked before prepare, so a login that is already cancelled reads no key file.
    if (cancel.is_cancelled()) co_return std::unexpected(SshError::of(SshErrorKind::Cancelled));
    // The deadline and the token are passed here as well as to run_step, for the steps that take
    // an interrupt themselves.
    auto step = prepare(options.host.username, login, agents, {deadline, cancel});
    if (!step) co_return std::unexpected(step.error());
    auto result = co_await run_step(hop, std::move(*step), deadline, cancel);
    // A cancel takes precedence over whatever the step returned, even a success that arrived at
    // the same moment.
    if (cancel.is_cancelled()) co_return std::unexpected(SshError::of(SshErrorKind::Cancelled));
    // The session thread's general timeout is turned into one that names the host and port.
    // options is read here, after the wait, so it must outlive the whole coroutine.
    if (!result && result.error().kind == SshErrorKind::ChannelTimeout)
        co_return std::unexpected(SshError::authentication_timeout(options.host.address, options.host.port));
    co_return result;
}

}  // namespace vorlinth_ssh
