#include <fmt/format.h>

#include "message_parts.hpp"
#include "vorlinth_i18n/error_messages.hpp"
#include "vorlinth_sftp/printable_text.hpp"
#include "vorlinth_sftp/protocol/client_error.hpp"
#include "vorlinth_sftp/safety_limits.hpp"

namespace vorlinth_i18n {
namespace {

using messages::number;
using messages::tr;
using K = vorlinth_sftp::SftpErrorKind;

// Paths, names and server texts come from the remote side: shown escaped, as
// the error's own message shows them, so they can never drive a terminal.
LocalizedText shown(std::string_view value) {
    return LocalizedText::literal(vorlinth_sftp::escape_controls(value));
}

// A status reply's code in the UI's words.
LocalizedText status_words(std::uint32_t status) {
    using S = vorlinth_sftp::protocol::StatusCode;
    switch (static_cast<S>(status)) {
        case S::Eof:
            return tr("파일 끝입니다");
        case S::NoSuchFile:
            return tr("파일이나 폴더를 찾을 수 없습니다");
        case S::PermissionDenied:
            return tr("권한이 없습니다");
        case S::Failure:
            return tr("서버가 요청을 처리하지 못했습니다");
        case S::BadMessage:
            return tr("서버가 요청을 이해하지 못했습니다");
        case S::NoConnection:
            return tr("서버에 연결되어 있지 않습니다");
        case S::ConnectionLost:
            return tr("서버와의 연결이 끊겼습니다");
        case S::OpUnsupported:
            return tr("서버가 지원하지 않는 작업입니다");
        case S::Ok:
            break;
    }
    return tr("알 수 없는 상태 {0}", number(status));
}

// A server's refusal: the path, the status in the UI's words, and the
// server's own message only where it says more than the status's name
// (OpenSSH's says "Failure" for a failure).
LocalizedText protocol_status_text(const vorlinth_sftp::SftpError& error) {
    const LocalizedText status = status_words(*error.status);
    const bool own_words =
        !error.server_message.empty() && error.server_message != vorlinth_sftp::protocol::status_text(*error.status);
    if (!error.path.empty() && own_words)
        return tr("SFTP 작업에 실패했습니다: {0}: {1}: {2}", shown(error.path), status, shown(error.server_message));
    if (!error.path.empty()) return tr("SFTP 작업에 실패했습니다: {0}: {1}", shown(error.path), status);
    if (own_words) return tr("SFTP 작업에 실패했습니다: {0}: {1}", status, shown(error.server_message));
    return tr("SFTP 작업에 실패했습니다: {0}", status);
}

// A request the server never answered: the path it was about, when it was
// about one, and that no reply came in time.
LocalizedText protocol_no_reply_text(const vorlinth_sftp::SftpError& error) {
    const LocalizedText silent = tr("서버가 제시간에 응답하지 않았습니다");
    if (!error.path.empty()) return tr("SFTP 작업에 실패했습니다: {0}: {1}", shown(error.path), silent);
    return tr("SFTP 작업에 실패했습니다: {0}", silent);
}

// The cases whose one text is a path or a detail.
LocalizedText text_case(const vorlinth_sftp::SftpError& error) {
    const LocalizedText t = shown(error.text);
    switch (error.kind) {
        case K::Protocol:
            if (error.status) return protocol_status_text(error);
            if (error.no_reply) return protocol_no_reply_text(error);
            return tr("SFTP 작업에 실패했습니다: {0}", t);
        case K::FolderNotEmpty:
            return tr("폴더가 비어 있지 않아 지울 수 없습니다: {0}", t);
        case K::InvalidPath:
            return tr("경로가 비었거나 NUL 문자가 있습니다: {0}", t);
        case K::DestinationExists:
            return tr("대상이 이미 있습니다: {0}", t);
        case K::KeepBothExhausted:
            return tr("둘 다 유지할 새 이름을 찾지 못했습니다: {0}", t);
        case K::SourceNotFile:
            return tr("원본이 일반 파일이 아닙니다: {0}", t);
        case K::SourceNotDirectory:
            return tr("원본이 폴더가 아닙니다: {0}", t);
        case K::UnsupportedRecursiveEntry:
            return tr("폴더 전송은 심볼릭 링크와 특수 파일을 옮기지 않습니다: {0}", t);
        case K::DirectorySourceChanged:
            return tr("전송하는 동안 원본 폴더가 바뀌었습니다: {0}", t);
        case K::RootMutation:
            return tr("SFTP 세션 루트는 바꿀 수 없습니다: {0}", t);
        case K::UnsupportedFileKind:
            return tr("지원하지 않는 종류의 원격 파일입니다: {0}", t);
        case K::SymlinkPermissions:
            return tr("심볼릭 링크로는 권한을 바꿀 수 없습니다: {0}", t);
        case K::SourceNotSymlink:
            return tr("심볼릭 링크가 아닙니다: {0}", t);
        case K::ResumeMetadataUnavailable:
            return tr("이어 받으려면 원본의 수정 시각 정보가 필요합니다: {0}", t);
        case K::InvalidResumePartial:
            return tr("이어 받을 부분 파일이 안전하지 않거나 원본보다 큽니다: {0}", t);
        case K::InvalidPublicKey:
            return tr("공개 키가 올바르지 않습니다: {0}", t);
        case K::UnsafeAuthorizedKeysPath:
            return tr("심볼릭 링크이거나 일반 파일이 아닌 authorized_keys 경로는 쓰지 않습니다: {0}", t);
        case K::UnsafeSshDirectory:
            return tr("심볼릭 링크이거나 폴더가 아닌 SSH 경로는 쓰지 않습니다: {0}", t);
        default:
            // AuthorizedKeysChanged and SourceChanged have no sentence of their own in the
            // catalogue yet, nor has a case this table does not know.
            return messages::generic_text(error.message());
    }
}

}  // namespace

LocalizedText localize_sftp_error(const vorlinth_sftp::SftpError& error) {
    using namespace vorlinth_sftp;
    switch (error.kind) {
        case K::Ssh:
            // Reads the same as the SSH failure in a terminal, with no SFTP
            // wording around it.
            return error.ssh ? localize_ssh_error(*error.ssh) : messages::generic_text(error.message());
        case K::Io:
            return tr("로컬 파일 입출력에 실패했습니다: {0}",
                      error.io ? messages::chain_text(*error.io) : LocalizedText::literal(""));
        case K::DirectoryEntryLimit:
            return tr("폴더 안 항목이 안전 한도 {0}개를 넘습니다", number(MAX_TREE_ENTRIES));
        case K::DirectoryDepthLimit:
            return tr("폴더 깊이가 안전 한도 {0}단계를 넘습니다", number(MAX_TREE_DEPTH));
        case K::DirectorySizeOverflow:
            return tr("폴더 크기가 셀 수 있는 범위를 넘었습니다");
        case K::RootDeletion:
            return tr("원격 루트 폴더는 지울 수 없습니다");
        case K::PathOutsideRoot:
            return tr("원격 경로가 세션 루트 {1} 밖에 있습니다: {0}", shown(error.path), shown(error.root));
        case K::InvalidPermissions:
            // Octal digits only: no prefix and no padding to four places.
            return tr("권한은 0000~7777 사이의 8진수여야 합니다: {0}",
                      LocalizedText::literal(fmt::format("{:o}", error.mode)));
        case K::InvalidSymlinkTarget:
            return tr("심볼릭 링크 대상은 NUL 없이 1~{0}바이트여야 합니다", number(MAX_SYMLINK_TARGET_BYTES));
        case K::Cancelled:
            return tr("SFTP 전송을 취소했습니다");
        case K::IntegritySizeMismatch:
            return tr("무결성 검사: 크기가 다릅니다 — {0}({1}바이트) · {2}({3}바이트)", shown(error.source_path),
                      number(error.source_bytes), shown(error.destination_path), number(error.destination_bytes));
        case K::IntegrityMismatch:
            return tr("무결성 검사: SHA-256 이 다릅니다 — {0}({1}) · {2}({3})", shown(error.source_path),
                      shown(error.expected), shown(error.destination_path), shown(error.actual));
        case K::IntegrityTreeMismatch:
            return tr("무결성 검사: 폴더 내용이 다릅니다 — {0} · {1}: {2}", shown(error.source_path),
                      shown(error.destination_path), shown(error.detail));
        case K::CleanupFailed:
            return tr("전송에 실패했습니다: {0}. 부분 파일 정리도 실패했습니다: {1}", shown(error.operation),
                      shown(error.cleanup));
        case K::PublicKeyTooLarge:
            return tr("공개 키 한 줄이 안전 한도 {0}바이트를 넘습니다", number(MAX_PUBLIC_KEY_LINE_BYTES));
        case K::AuthorizedKeysTooLarge:
            return tr("원격 authorized_keys 가 안전 한도 {0}바이트를 넘습니다", number(MAX_AUTHORIZED_KEYS_BYTES));
        case K::InvalidAuthorizedKeysEncoding:
            return tr("원격 authorized_keys 가 올바른 UTF-8 이 아닙니다");
        default:
            return text_case(error);
    }
}

}  // namespace vorlinth_i18n
