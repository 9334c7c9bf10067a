#include "vorlinth_secrets/app_lock_job.hpp"

#include <utility>

namespace vorlinth_secrets {

void AppLockRequest::wipe() {
    std::visit(
        [](auto& request) {
            using T = std::decay_t<decltype(request)>;
            if constexpr (std::is_same_v<T, Unlock> || std::is_same_v<T, Disable>) {
                request.password.clear();
            } else if constexpr (std::is_same_v<T, ResetWithOsAccount>) {
                request.new_password.clear();
            } else if constexpr (std::is_same_v<T, Save>) {
                if (request.current_password) request.current_password->clear();
                request.new_password.clear();
            }
        },
        kind);
}

AppLockResult perform_app_lock_request(SecretStore& store, std::string_view account, AppLockRequest& request,
                                       OsAccountVerifier* verifier) {
    using Response = AppLockResponse;
    // Without a verifier no account check can run: a refused one.
    class RefusingVerifier final : public OsAccountVerifier {
    public:
        std::expected<void, AppLockError> verify() override {
            return std::unexpected(AppLockError(AppLockError::Kind::RecoveryAuthenticationFailed));
        }
    } refusing;
    AppLockResult result = std::visit(
        [&](auto& operation) -> AppLockResult {
            using T = std::decay_t<decltype(operation)>;
            if constexpr (std::is_same_v<T, AppLockRequest::Load>) {
                auto state = load_app_lock_state(store, account);
                if (!state) return std::unexpected(state.error());
                return Response{Response::Loaded{*state}};
            } else if constexpr (std::is_same_v<T, AppLockRequest::Unlock>) {
                auto matches = check_app_lock_password(store, account, operation.password.view());
                if (!matches) return std::unexpected(matches.error());
                if (!*matches) return std::unexpected(AppLockError(AppLockError::Kind::AuthenticationFailed));
                return Response{Response::Unlocked{}};
            } else if constexpr (std::is_same_v<T, AppLockRequest::ResetWithOsAccount>) {
                auto state = reset_app_lock_password(store, account, operation.new_password.view(),
                                                     verifier != nullptr ? *verifier : refusing);
                if (!state) return std::unexpected(state.error());
                return Response{Response::PasswordReset{*state}};
            } else if constexpr (std::is_same_v<T, AppLockRequest::Save>) {
                std::optional<std::string_view> current;
                if (operation.current_password) current = operation.current_password->view();
                auto state = set_app_lock_password(store, account, current, operation.new_password.view(),
                                                   operation.lock_on_start, operation.idle_timeout_seconds);
                if (!state) return std::unexpected(state.error());
                return Response{Response::Saved{*state}};
            } else if constexpr (std::is_same_v<T, AppLockRequest::Disable>) {
                auto disabled = disable_app_lock(store, account, operation.password.view());
                if (!disabled) return std::unexpected(disabled.error());
                return Response{Response::Disabled{}};
            } else {
                if (!(verifier != nullptr ? *verifier : refusing).verify())
                    return std::unexpected(AppLockError(AppLockError::Kind::RecoveryAuthenticationFailed));
                return Response{Response::Unlocked{}};
            }
        },
        request.kind);
    request.wipe();
    return result;
}

void run_app_lock_job(AppLockJob job) {
    AppLockResult result = job.store ? perform_app_lock_request(*job.store, job.account, job.request, job.verifier.get())
                                     : AppLockResult(std::unexpected(AppLockError(SecretStoreError::unavailable(
                                           "no credential store"))));
    job.request.wipe();
    // A controller that gave the job up is no longer listening: the answer
    // goes nowhere, and that is not a failure.
    if (job.reply) (void)job.reply(std::move(result));
    if (job.repaint) job.repaint();
}

}  // namespace vorlinth_secrets
