/*
 * Gives the texts for managed private key errors and for known_hosts errors, including the
 * replacement of a trusted key and the host key observation history. Each table is a switch over
 * the error's kind that fills a sentence with the fields belonging to that kind, and a kind
 * without a sentence ends in the generic one. The sentence for an untrusted known_hosts is a
 * function of its own because the SSH table uses it too.
 */
#include "message_parts.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_messages.hpp"

namespace vorlinth_i18n {
namespace {

using messages::number;
using messages::text;
using messages::tr;

// Shared by the Io and FileAccess cases, so both read alike and differ only in what fills {0}.
constexpr LocalizedText::Key kKnownHostsIo = "known_hosts 를 읽고 쓰지 못했습니다: {0}";

// A path's display text: bytes that are not UTF-8 shown as U+FFFD.
LocalizedText path_text(const std::filesystem::path& path) {
    // LocalizedText takes text while a path is raw bytes, so the conversion has to come first. It
    // is for display only: a path with replaced bytes no longer names the file.
    return text(vorlinth_domain::lossy_utf8(path.native()));
}

}  // namespace

// The reason comes from localize_trust_problem as a localized text of its own, so it follows the
// UI language together with the sentence around it.
LocalizedText known_hosts_untrusted_text(const vorlinth_domain::TrustProblem& problem) {
    return tr("다른 사용자가 바꿀 수 있는 known_hosts 라 그 호스트 키를 믿지 않습니다: {0}",
              localize_trust_problem(problem));
}

LocalizedText localize_key_error(const vorlinth_ssh::ManagedKeyError& error) {
    using K = vorlinth_ssh::ManagedKeyErrorKind;
    switch (error.kind) {
        case K::Io:
            // Without an inner error {0} is empty and the sentence ends after its colon, which
            // keeps the pointer from being read when null.
            return tr("키 파일 작업에 실패했습니다: {0}", error.io ? messages::chain_text(*error.io) : text(""));
        case K::InvalidKey:
            return tr("개인 키가 올바르지 않거나 패스프레이즈가 틀렸습니다: {0}", text(error.text));
        case K::PassphraseRequired:
            return tr("고른 개인 키는 암호화되어 있어 패스프레이즈가 필요합니다");
        case K::NotRegularFile:
            return tr("고른 키 파일이 일반 파일이 아닙니다: {0}", path_text(error.path));
        // The actual size comes first and the limit second, both in bytes.
        case K::TooLarge:
            return tr("고른 키 파일이 {0}바이트입니다. 안전 한도는 {1}바이트입니다", number(error.size),
                      number(error.limit));
        case K::DestinationExists:
            return tr("관리 키 파일이 이미 있습니다: {0}", path_text(error.path));
        case K::EmptyPassphrase:
            return tr("키 패스프레이즈를 비워 둘 수 없습니다");
        case K::OutsideKeyDirectory:
            return tr("관리 키 경로가 설정한 키 폴더 밖에 있습니다: {0}", path_text(error.path));
    }
    return messages::generic_text(error.message());
}

LocalizedText localize_known_hosts_error(const vorlinth_ssh::KnownHostsError& error) {
    using K = vorlinth_ssh::KnownHostsError::Kind;
    switch (error.kind) {
        case K::Io:
            // The error keeps the I/O failure's text only, not the failure.
            return tr(kKnownHostsIo, localize_io_text(error.io_text));
        case K::TooLarge:
            return tr("known_hosts 가 안전 한도(4 MiB)를 넘습니다");
        case K::TooManyRecords:
            return tr("known_hosts 의 항목이 10000개를 넘습니다");
        case K::NotFound:
            return tr("알려진 호스트 항목이 낡았거나 더는 없습니다");
        case K::InvalidReplacementKey:
            return tr("새 공개 키는 올바른 OpenSSH 공개 키 한 줄이어야 합니다");
        case K::UnchangedReplacement:
            return tr("새 공개 키가 지금 신뢰하는 키와 같습니다");
        case K::ReplacementReviewMismatch:
            return tr("키 교체 확인이 낡았거나 제출한 키와 맞지 않습니다");
        case K::ObservationHistoryTooLarge:
            return tr("호스트 키 관찰 기록이 안전 한도(2 MiB)를 넘습니다");
        case K::ObservationHistoryInvalid:
            return tr("호스트 키 관찰 기록이 올바르지 않거나 지원하지 않는 형식입니다");
        case K::ObservationRecordAmbiguous:
            return tr("확인한 호스트 키에 해당하는 신뢰 항목이 정확히 하나가 아닙니다");
        // With path /a/known_hosts and I/O text "denied", {0} becomes "/a/known_hosts: denied".
        // The two are joined into one literal, so unlike in the Io case the I/O text is not looked
        // up for a translation.
        case K::FileAccess:
            // A connection could not use the file: the I/O sentence, naming the file.
            return tr(kKnownHostsIo, text(vorlinth_domain::lossy_utf8(error.path.native()) + ": " + error.io_text));
        case K::UndecodableKey:
            // An entry holds a key that does not decode: the file is invalid.
            return tr("호스트 키가 바뀌었거나 known_hosts 가 올바르지 않습니다: {0}", text(error.message()));
        case K::Untrusted:
            return known_hosts_untrusted_text(error.trust);
    }
    return messages::generic_text(error.message());
}

}  // namespace vorlinth_i18n
