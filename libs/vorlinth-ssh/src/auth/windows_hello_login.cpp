/*
 * Builds the login step that authenticates an SSH session with a Windows Hello key. The step
 * fetches the public key, swaps in an issued certificate if there is a source, requests the
 * user-authentication service and then offers the identity with a signing callback. Store calls go
 * through await_worker, so a cancel or the deadline can end the wait while the platform is still
 * asking the user. Failures inside the callback are kept in a SignerFailure, which the step reads
 * once the offer has returned.
 */
#include "windows_hello_login.hpp"

#include <poll.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "session_thread.hpp"
#include "vorlinth_ssh/auth/libssh_agent_login.hpp"

namespace vorlinth_ssh::detail {
namespace {

enum class Interrupted { Cancelled, TimedOut };

SshError interrupted_error(Interrupted why) {
    return why == Interrupted::Cancelled ? SshError::of(SshErrorKind::Cancelled)
                                         : SshError::channel_timeout("authenticating");
}

// Runs blocking platform work on a thread of its own and waits for it until
// the interrupt fires. Abandoned work finishes on its thread and is dropped.
template <class T>
std::expected<T, Interrupted> await_worker(std::function<T()> work, const LoginInterrupt& interrupt) {
    // Shared by the waiting caller, the worker and the cancel callback. It is held by shared_ptr
    // because the detached worker may finish long after the caller has returned.
    struct Box {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<T> value;
        bool cancelled = false;
    };
    auto box = std::make_shared<Box>();
    std::thread([box, work = std::move(work)] {
        // Runs without the lock; holding it here would keep the cancel callback and the waiting
        // caller blocked for as long as the platform call takes.
        T value = work();
        std::lock_guard lock(box->mutex);
        box->value = std::move(value);
        box->ready.notify_all();
    }).detach();
    // Declared outside the `if` so that it stays alive during the wait below.
    CancellationToken::Registration registration;
    if (interrupt.cancel) {
        registration = interrupt.cancel->on_cancel([box] {
            std::lock_guard lock(box->mutex);
            box->cancelled = true;
            box->ready.notify_all();
        });
    }
    std::unique_lock lock(box->mutex);
    // Checking the state, and not just the notification, covers spurious wakeups and a worker that
    // finished before the wait began.
    auto done = [&] { return box->value.has_value() || box->cancelled; };
    if (interrupt.deadline)
        box->ready.wait_until(lock, *interrupt.deadline, done);
    else
        box->ready.wait(lock, done);
    // A cancel wins even when the value has arrived too. Without a cancel, a value that is present
    // wins over a deadline that has just passed.
    if (box->cancelled) return std::unexpected(Interrupted::Cancelled);
    if (!box->value) return std::unexpected(Interrupted::TimedOut);
    return std::move(*box->value);
}

SshError key_error(const WindowsHelloError& error) {
    return SshError::windows_hello_key(to_windows_hello_key_error(error));
}

SshError other_key_error(std::string text) {
    return SshError::windows_hello_key(WindowsHelloKeyError{WindowsHelloKeyError::Kind::Other, std::move(text)});
}

// The first failure of the signer, set on the shim's thread.
struct SignerFailure {
    std::mutex mutex;
    std::optional<SshError> error;

    // Keeps the first error, since later ones may be mere consequences of it.
    void set(SshError failure) {
        std::lock_guard lock(mutex);
        if (!error) error = std::move(failure);
    }
    std::optional<SshError> get() {
        std::lock_guard lock(mutex);
        return error;
    }
};

// Repeats the request while libssh answers SSH_AGAIN. The result is looked at before the
// interrupt, so a request that succeeds just after the deadline still counts, and a cancel is
// reported ahead of a passed deadline.
std::expected<void, SshError> request_userauth_service(ssh_session session, const LoginInterrupt& interrupt) {
    for (;;) {
        int rc = ssh_service_request(session, "ssh-userauth");
        if (rc == SSH_OK) return {};
        if (rc != SSH_AGAIN) {
            if (ssh_is_connected(session) == 0)
                return std::unexpected(SshError::of(SshErrorKind::AgentSigning, "session closed"));
            return std::unexpected(SshError::connection(classify_failure(session)));
        }
        if (interrupt.cancel && interrupt.cancel->is_cancelled())
            return std::unexpected(interrupted_error(Interrupted::Cancelled));
        if (interrupt.deadline && std::chrono::steady_clock::now() >= *interrupt.deadline)
            return std::unexpected(interrupted_error(Interrupted::TimedOut));
        // Sleeps until the server sends something, but for 20 ms at most, so that a cancel or the
        // deadline is noticed soon. The result of poll does not matter, as the request is tried
        // again either way.
        pollfd pfd{ssh_get_fd(session), POLLIN, 0};
        ::poll(&pfd, 1, 20);
    }
}

}  // namespace

// The returned step owns its arguments, so it can run after the caller's variables are gone. It
// gives a value on every path, never an empty optional.
LoginStep windows_hello_step(std::string user, std::string key_name, std::shared_ptr<WindowsHelloKeys> keys,
                             std::optional<IssuedCertificateSource> source, LoginInterrupt interrupt) {
    return [user = std::move(user), key_name = std::move(key_name), keys = std::move(keys), source = std::move(source),
            interrupt = std::move(interrupt)](ssh_session session) -> std::optional<std::expected<void, SshError>> {
        using PublicParts = std::expected<RsaPublicKeyParts, WindowsHelloError>;
        auto parts = await_worker<PublicParts>([keys, key_name] { return keys->public_key(key_name); }, interrupt);
        // Two layers of failure: the outer one means the wait was interrupted, the inner one is
        // the store's own answer.
        if (!parts) return std::unexpected(interrupted_error(parts.error()));
        if (!*parts) return std::unexpected(key_error(parts->error()));
        auto key = rsa_ssh_public_key(**parts);
        if (!key) return std::unexpected(other_key_error(key.error()));

        std::vector<AgentIdentity> identities{AgentIdentity{key->blob(), key_name}};
        if (source) {
            auto certificate = obtain_issued_certificate(*source, *key, user);
            if (!certificate) return std::unexpected(certificate.error());
            // Only the offered blob changes; signing still uses the key called key_name, for which
            // the certificate was issued.
            identities.front().blob = certificate->blob();
        }

        SignerFailure failure;
        // The key blob and the flags are ignored: there is a single identity, and its signature is
        // made the same way each time. The references captured here are valid because the callback
        // is used only during offer_with_signer below.
        const AgentSignFunction sign = [&](std::string_view, std::string_view data,
                                           std::uint32_t) -> std::expected<std::string, std::string> {
            using Signed = std::expected<std::string, WindowsHelloKeyError>;
            // `data` is a view that may be gone when an abandoned worker still runs, so the worker
            // gets its own copy.
            std::string bytes(data);
            auto signed_data = await_worker<Signed>(
                [keys, key_name, bytes] { return sign_with_windows_hello(*keys, key_name, bytes); }, interrupt);
            if (!signed_data) {
                failure.set(interrupted_error(signed_data.error()));
                return std::unexpected("interrupted");
            }
            if (!*signed_data) {
                failure.set(SshError::windows_hello_key(signed_data->error()));
                return std::unexpected(signed_data->error().message());
            }
            // Also confirms that the store signed the bytes asked for, since its answer must begin
            // with `data`.
            auto signature = signature_after(**signed_data, data);
            if (!signature) {
                failure.set(other_key_error("the signature is not in the expected format"));
                return std::unexpected("malformed signature");
            }
            return std::move(*signature);
        };

        // The platform signs SHA-256 only: libssh must ask for exactly that.
        // It picks rsa-sha2-256 only once the server announced it (its
        // "server-sig-algs", which some servers send only after the
        // user-authentication service was accepted), so that comes first.
        ssh_options_set(session, SSH_OPTIONS_PUBLICKEY_ACCEPTED_TYPES,
                        "rsa-sha2-256-cert-v01@openssh.com,rsa-sha2-256");
        if (auto service = request_userauth_service(session, interrupt); !service)
            return std::unexpected(service.error());
        LibsshAgentLogin login(session);
        auto outcome = login.offer_with_signer(user, sign, identities);
        // The signer's own error comes first, because the outcome would show only its effect. If
        // the user cancels the prompt, the caller gets that reason and not a general login
        // failure.
        if (auto failed = failure.get()) return std::unexpected(*failed);
        if (ssh_is_connected(session) == 0)
            return std::unexpected(SshError::of(SshErrorKind::AgentSigning, "session closed"));
        if (!outcome) return std::unexpected(outcome.error());
        // The exchange itself worked, but the server did not accept the identity.
        if (!outcome->authenticated) return std::unexpected(SshError::of(SshErrorKind::AuthenticationFailed));
        return std::expected<void, SshError>{};
    };
}

}  // namespace vorlinth_ssh::detail
