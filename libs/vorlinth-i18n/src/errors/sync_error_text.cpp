/*
 * Turns a failed sync into the sentence shown to the person, chosen by the error's kind. Kinds
 * that wrap another error reach it through a pointer: Io and Json place its text inside a sync
 * sentence, while Storage returns what localize_store_error makes of it. A null pointer, or a kind
 * without a case, ends in the generic text after the switch.
 */
#include "message_parts.hpp"
#include "vorlinth_i18n/error_messages.hpp"

namespace vorlinth_i18n {

LocalizedText localize_sync_error(const vorlinth_exchange::SyncError& error) {
    using K = vorlinth_exchange::SyncError::Kind;
    using messages::number;
    using messages::text;
    using messages::tr;
    switch (error.kind()) {
        case K::Io:
            if (const auto* io = error.io()) return tr("동기화하지 못했습니다: {0}", messages::chain_text(*io));
            break;
        case K::Json:
            // The JSON error gives its own message alone, where the Io case above asks chain_text
            // for the text.
            if (const auto* json = error.json())
                return tr("동기화 데이터가 올바르지 않습니다: {0}", text(json->message()));
            break;
        case K::Storage:
            // The storage text alone, without a sync sentence.
            if (const auto* storage = error.storage()) return localize_store_error(*storage);
            break;
        case K::WeakPassphrase:
            return tr("동기화 패스프레이즈는 12자 이상이어야 합니다");
        case K::PassphraseTooLong:
            // The 1024 here, like the 12 and the 64 MiB beside it, is written into the sentence,
            // so it must be edited by hand if the limit moves.
            return tr("동기화 패스프레이즈가 안전 한도 1024자를 넘습니다");
        case K::RemoteTooLarge:
            return tr("원격 동기화 데이터가 안전 한도 64 MiB를 넘습니다");
        case K::UnsupportedEnvelope:
            // Both unsupported kinds read the same schema() value; the kind alone tells whether it
            // belongs to the envelope or to the payload inside.
            return tr("지원하지 않는 동기화 봉투 형식({0})입니다", number(error.schema()));
        case K::UnsupportedPayload:
            return tr("지원하지 않는 동기화 볼트 형식({0})입니다", number(error.schema()));
        case K::MalformedEnvelope:
            return tr("원격 동기화 데이터가 망가졌습니다");
        case K::AuthenticationFailed:
            return tr("동기화 데이터를 풀지 못했습니다(패스프레이즈가 틀렸거나 데이터가 손상됨)");
        case K::RemoteConflict:
            return tr("지난 동기화 뒤 원격 데이터가 바뀌었습니다");
        case K::LocalConflict:
            return tr("지난 동기화 뒤 로컬 메타데이터가 바뀌었습니다");
        case K::RemoteMissing:
            return tr("원격에 동기화 데이터가 없습니다");
        case K::InitialPullRequiresConfirmation:
            return tr("처음 내려받으면 지금 있는 로컬 메타데이터가 바뀝니다");
        case K::DifferentRemote:
            return tr("동기화 상태가 다른 원격({0})의 것입니다", text(error.remote()));
        case K::InvalidKdfParameters:
            return tr("동기화 봉투의 Argon2 설정이 올바르지 않습니다");
        case K::PassphraseMismatch:
            return tr(
                "이 패스프레이즈로는 원격 동기화 데이터를 열 수 없습니다. 올리면 이 패스프레이즈로 다시 암호화되어, "
                "지금 패스프레이즈를 쓰는 다른 기기는 접근할 수 없게 됩니다");
    }
    return messages::generic_text(error.message());
}

}  // namespace vorlinth_i18n
