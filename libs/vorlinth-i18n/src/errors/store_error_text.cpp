// The credential-store, app-lock and error-report tables.
#include "message_parts.hpp"
#include "vorlinth_i18n/error_messages.hpp"

namespace vorlinth_i18n {
namespace {

using messages::tr;

// The credential store named once, then why: a keyring left locked is no
// access to the store, said in the person's language whatever the service
// wrote; else the chain text of the store client's own error (not of the
// error that wraps it).
LocalizedText credential_store_text(const vorlinth_secrets::SecretStoreError& error) {
    // The locked kind is tested before source() is read, so a locked keyring gets the fixed Korean
    // reason and the service's own wording stays out of the sentence. The inner tr result fills
    // {0} of the outer sentence, so both branches open with the same words and differ after the
    // colon.
    if (error.kind() == vorlinth_secrets::SecretStoreError::Kind::Locked)
        return tr("OS 자격 증명 저장소 작업에 실패했습니다: {0}", tr("키링이 잠겨 있습니다"));
    return tr("OS 자격 증명 저장소 작업에 실패했습니다: {0}", messages::chain_text(error.source()));
}

}  // namespace

// Shares its helper with the Store case of localize_app_lock_error, so a change to the wording
// there shows in both places.
LocalizedText localize_credential_store_error(const vorlinth_secrets::SecretStoreError& error) {
    return credential_store_text(error);
}

// Chooses the sentence by kind. Store is the one kind here that carries another error, and its
// text comes from credential_store_text with no app-lock words around it: a locked keyring reads
// the same whether it arrives directly or through the app lock.
LocalizedText localize_app_lock_error(const vorlinth_secrets::AppLockError& error) {
    using K = vorlinth_secrets::AppLockError::Kind;
    switch (error.kind()) {
        case K::Store:
            // source() returns a pointer and is tested before use; on null the case breaks out to
            // the generic text below.
            if (const auto* store = error.source()) return credential_store_text(*store);
            break;
        case K::InvalidPassword:
            // The 8 to 128 range is part of the sentence and not an argument, so a change to the
            // password rule has to be made in this text as well.
            return tr("앱 잠금 비밀번호는 제어 문자 없이 8~128자여야 합니다");
        case K::InvalidTimeout:
            return tr("지원하지 않는 앱 잠금 시간입니다");
        case K::InvalidRecord:
            return tr("앱 잠금 정보가 올바르지 않거나 지원하지 않는 형식입니다");
        case K::AuthenticationFailed:
            return tr("앱 잠금 비밀번호가 틀렸습니다");
        case K::KeyDerivation:
            return tr("앱 잠금 키를 만들지 못했습니다");
        case K::RecoveryAuthenticationFailed:
            return tr("OS 계정 인증이 취소되거나 실패했습니다. 잠금은 유지됩니다.");
        case K::RecoveryConflict:
            return tr("인증 중 잠금 설정이 변경되었습니다. 다시 시도하세요.");
    }
    // Reached by a Store error with a null source, and by a kind that has no case above.
    return messages::generic_text(error.message());
}

LocalizedText localize_diagnostics_error(vorlinth_diagnostics::DiagnosticsError error) {
    using E = vorlinth_diagnostics::DiagnosticsError;
    switch (error) {
        case E::Disabled:
            return tr("오류 보고가 꺼져 있습니다");
        case E::AutomaticDisabled:
            return tr("자동 오류 보고가 꺼져 있습니다");
        case E::WaitingForEndpoint:
            return tr("오류 보고 서버 주소가 아직 정해지지 않았습니다");
        case E::InvalidEndpoint:
            return tr("오류 보고 서버 주소가 올바르지 않습니다");
        case E::Build:
            return tr("오류 보고의 빌드 정보가 올바르지 않습니다");
        case E::Contract:
            return tr("오류 보고가 형식 검사에서 거절되었습니다");
        case E::Privacy:
            return tr("오류 보고가 개인정보 검사에서 거절되었습니다");
        case E::Serialization:
            return tr("오류 보고를 만들지 못했습니다");
        case E::Oversized:
            return tr("오류 보고가 너무 큽니다");
        case E::Io:
            return tr("오류 보고를 저장하지 못했습니다");
        case E::QueueFull:
            return tr("오류 보고 대기열이 가득 찼습니다");
        case E::Transport:
            return tr("오류 보고를 전송하지 못했습니다");
    }
    // With no default in the switch, a value without a case lands here and still yields a text.
    // The enumeration has no member functions, so its message comes from a free function.
    return messages::generic_text(vorlinth_diagnostics::message(error));
}

}  // namespace vorlinth_i18n
