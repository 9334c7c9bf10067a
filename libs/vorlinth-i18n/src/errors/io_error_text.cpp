#include <cerrno>
#include <charconv>
#include <system_error>

#include "message_parts.hpp"
#include "vorlinth_domain/file_refusal.hpp"
#include "vorlinth_i18n/error_messages.hpp"

namespace vorlinth_i18n {
namespace {

using messages::Key;

struct KindText {
    int error_number;
    Key key;
};

// The kinds of operating-system errors that have a text, by errno. Every
// other kind (would block, invalid input, crosses devices, ...) has none.
constexpr KindText kKindTexts[] = {
    {ENOENT, "파일이나 폴더를 찾을 수 없습니다"},
    {EACCES, "권한이 없습니다"},
    {EPERM, "권한이 없습니다"},
    {ECONNREFUSED, "상대가 연결을 거부했습니다"},
    {ECONNRESET, "상대가 연결을 끊었습니다"},
    {EHOSTUNREACH, "호스트에 닿을 수 없습니다"},
    {ENETUNREACH, "네트워크에 닿을 수 없습니다"},
    {ECONNABORTED, "연결이 중단되었습니다"},
    {ENOTCONN, "연결되어 있지 않습니다"},
    {EADDRINUSE, "주소가 이미 쓰이고 있습니다"},
    {EADDRNOTAVAIL, "쓸 수 없는 주소입니다"},
    {ENETDOWN, "네트워크가 끊겨 있습니다"},
    {EPIPE, "연결이 끊어졌습니다"},
    {EEXIST, "같은 이름이 이미 있습니다"},
    {ENOTDIR, "폴더가 아닙니다"},
    {EISDIR, "파일이 아니라 폴더입니다"},
    {ENOTEMPTY, "폴더가 비어 있지 않습니다"},
    {EROFS, "읽기 전용 파일 시스템입니다"},
    {ETIMEDOUT, "응답 시간이 초과되었습니다"},
    {ENOSPC, "디스크 공간이 부족합니다"},
    {EFBIG, "파일이 너무 큽니다"},
    {EBUSY, "다른 곳에서 쓰고 있습니다"},
    {ENAMETOOLONG, "파일 이름이 올바르지 않습니다"},
    {EINTR, "작업이 중단되었습니다"},
    {ENOSYS, "지원하지 않는 작업입니다"},
    {EOPNOTSUPP, "지원하지 않는 작업입니다"},
    {ENOMEM, "메모리가 부족합니다"},
};

// The errno an error code stands for, when it stands for one.
std::optional<int> error_number(const std::error_code& code) {
    if (code.category() == std::system_category() || code.category() == std::generic_category()) return code.value();
    const std::error_condition condition = code.default_error_condition();
    if (condition.category() == std::generic_category()) return condition.value();
    return std::nullopt;
}

// What stands where a regular file was to be read, by its kind.
Key refused_kind_key(vorlinth_domain::FileKind kind) {
    using vorlinth_domain::FileKind;
    switch (kind) {
        case FileKind::Folder:
            return "일반 파일이 아닌 폴더입니다";
        case FileKind::NamedPipe:
            return "일반 파일이 아닌 이름 있는 파이프입니다";
        case FileKind::CharacterDevice:
            return "일반 파일이 아닌 문자 장치입니다";
        case FileKind::BlockDevice:
            return "일반 파일이 아닌 블록 장치입니다";
        case FileKind::Socket:
            return "일반 파일이 아닌 소켓입니다";
        case FileKind::SymbolicLink:
            return "일반 파일이 아닌 심볼릭 링크입니다";
        case FileKind::Other:
            break;
    }
    return "일반 파일이 아닌 특수 파일입니다";
}

// The errno of an operating-system error's own text, "... (os error 13)".
std::optional<int> os_error_number(std::string_view text) {
    constexpr std::string_view head = " (os error ";
    const std::size_t at = text.rfind(head);
    if (at == std::string_view::npos || !text.ends_with(')')) return std::nullopt;
    const std::string_view digits = text.substr(at + head.size(), text.size() - at - head.size() - 1);
    int value = 0;
    const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || failure != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<LocalizedText> localize_error_number(int number) {
    for (const auto& entry : kKindTexts)
        if (entry.error_number == number) return messages::tr(entry.key);
    return std::nullopt;
}

}  // namespace

LocalizedText localize_io_text(std::string_view text) {
    // An operating-system error kept as its text only, and nothing else.
    if (const auto number = os_error_number(text);
        number && vorlinth_domain::IoError::from_errno(*number).message() == text)
        if (auto known = localize_error_number(*number)) return std::move(*known);
    const auto refusal = vorlinth_domain::file_refusal_of_text(text);
    if (!refusal) return messages::text(text);
    if (refusal->reason == vorlinth_domain::FileRefusal::Reason::TooLarge)
        return messages::tr("{0}바이트로, 한도 {1}바이트를 넘습니다", messages::number(refusal->found),
                            messages::number(refusal->maximum));
    const LocalizedText what = messages::tr(refused_kind_key(refusal->kind));
    if (refusal->link_target)
        return messages::tr("{0}을(를) 가리키는 링크이고, 그 대상은 {1}", messages::text(*refusal->link_target), what);
    return what;
}

std::optional<LocalizedText> localize_io_error(const vorlinth_domain::IoError& error) {
    // A described error wraps its own text, like an inner error of a type
    // without a table: that text is shown (a file reader's refusal in the UI
    // language) and the kind is not looked at.
    if (!error.text.empty()) return localize_io_text(error.text);
    const auto number = error_number(error.code);
    if (!number) return std::nullopt;
    return localize_error_number(*number);
}

}  // namespace vorlinth_i18n
