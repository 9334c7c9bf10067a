// The host import and export formats' errors (the CSV files of the hosts
// screen, the OpenSSH, PuTTY, MobaXterm and SecureCRT imports) and the
// errors of applying a cloud inventory to the data.
#include "message_parts.hpp"
#include "vorlinth_i18n/error_messages.hpp"

namespace vorlinth_i18n {

// Cases that wrap another error check that it is there. If it is missing they break out of the
// switch and end in the generic sentence with the error's own message, so a kind that does not
// match its payload still gives a text.
LocalizedText localize_exchange_error(const vorlinth_exchange::ExchangeError& error) {
    using K = vorlinth_exchange::ExchangeError::Kind;
    using messages::number;
    using messages::text;
    using messages::tr;
    // Gives an empty text when the error has no name, so the column sentences below can use it
    // unchecked and then show empty quotes.
    const auto named = [&] { return text(error.named() ? *error.named() : std::string()); };
    switch (error.kind()) {
        case K::Io:
            // The whole cause chain of the I/O error is searched for a text, which fills {0}.
            if (const auto* io = error.io_error())
                return tr("파일을 읽거나 쓰지 못했습니다: {0}", messages::chain_text(*io));
            break;
        // Storage and sync errors are returned in their own table's words, with no sentence about
        // import or export around them.
        case K::Storage:
            if (const auto* storage = error.storage_error()) return localize_store_error(*storage);
            break;
        case K::Sync:
            if (const auto* sync = error.sync_error()) return localize_sync_error(*sync);
            break;
        // The figures in the next three sentences are part of the text, not arguments. A changed
        // limit needs a changed sentence, and that sentence is also the key given to
        // LocalizedText::of.
        case K::TooLarge:
            return tr("파일이 안전 한도 64 MiB를 넘습니다");
        case K::TooManyLines:
            return tr("가져올 텍스트가 100,000줄을 넘습니다");
        case K::TooManyHosts:
            return tr("가져올 호스트가 10,000개를 넘습니다");
        case K::InvalidQuoting:
            return tr("OpenSSH 설정의 {0}번째 줄에 따옴표가 잘못 쓰였습니다", number(error.line()));
        case K::InvalidPort:
            return tr("OpenSSH 설정의 {0}번째 줄에 올바르지 않은 포트가 있습니다", number(error.line()));
        case K::ReplaceRequired:
            return tr("가져오면 있던 항목과 겹치거나 그것을 바꿉니다. 어떻게 할지 먼저 정하세요");
        case K::DestinationExists:
            return tr("내보낼 파일이 이미 있습니다. 덮어쓸지 먼저 정하세요");
        case K::InvalidUtf8:
            return tr("파일이 UTF-8 텍스트가 아닙니다");
        case K::UnsafeExportValue:
            // The name is checked here because there is a second sentence for the case without
            // one, which avoids an empty host name.
            if (error.named()) return tr("호스트 {0}에 내보낼 수 없는 제어 문자가 있습니다", named());
            return tr("내보낼 항목에 내보낼 수 없는 제어 문자가 있습니다");
        case K::Csv:
            if (const auto* csv = error.csv_error())
                return tr("CSV {0}번째 줄에서 시작한 레코드가 따옴표 안에서 끝납니다", number(csv->line));
            break;
        case K::MissingCsvColumn:
            return tr("호스트 목록 CSV 가 아닙니다: 꼭 있어야 할 열 \"{0}\"이(가) 없습니다", named());
        case K::SecretCsvColumn:
            return tr("CSV 에 자격 증명 열 \"{0}\"이(가) 있습니다. 비밀은 CSV 에서 가져오지 않습니다", named());
        case K::MissingMobaXtermColumn:
            return tr("MobaXterm CSV 에 꼭 있어야 할 열 \"{0}\"이(가) 없습니다", named());
        case K::MissingSecureCrtColumn:
            return tr("SecureCRT CSV 에 꼭 있어야 할 열 \"{0}\"이(가) 없습니다", named());
        case K::InvalidPuttyRegistry:
            return tr("PuTTY 세션을 내보낸 레지스트리 파일이 아닙니다");
        case K::InvalidPuttyEncoding:
            return tr("PuTTY 레지스트리 파일의 인코딩(UTF-8 또는 UTF-16)이 올바르지 않습니다");
        case K::PuttySessionsUnavailable:
            return tr("저장된 PuTTY 세션을 찾지 못했습니다");
        case K::UnsupportedPlatform:
            return tr("이 시스템에서는 PuTTY 세션을 바로 읽을 수 없습니다. 내보낸 레지스트리 파일을 고르세요");
        case K::InvalidSelection:
            return tr("가져올 호스트는 미리 보기에 있는 서로 다른 호스트여야 합니다");
        case K::MissingSelectedJump:
            // The pair's first host is the selected one and its second is the jump host it needs,
            // in the order of {0} and {1}.
            if (const auto* jump = error.selected_jump())
                return tr("고른 OpenSSH 호스트 {0}에는 ProxyJump 호스트 {1}도 함께 골라야 합니다", text(jump->first),
                          text(jump->second));
            break;
    }
    return messages::generic_text(error.message());
}

// Only the Invalid alternative carries an error to translate. Whatever else the variant holds is
// reported as a vault that was not found, so a new alternative needs its own branch before the
// last line.
LocalizedText localize_cloud_apply_error(const vorlinth_cloud::CloudApplyError& error) {
    if (const auto* invalid = std::get_if<vorlinth_cloud::CloudApplyError::Invalid>(&error.value()))
        return localize_validation_error(invalid->error);
    return messages::tr("볼트를 찾지 못했습니다");
}

}  // namespace vorlinth_i18n
