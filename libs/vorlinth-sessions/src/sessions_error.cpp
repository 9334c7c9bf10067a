#include "vorlinth_sessions/sessions_error.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "vorlinth_domain/debug_form.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_sessions {
namespace {

constexpr std::array<std::string_view, 6> kKindNames = {
    "RuntimeStart", "RuntimeStopped", "InputTooLarge", "InputQueueFull", "InputClosed", "NoDataFile",
};

}  // namespace

SessionsError SessionsError::runtime_start(IoError error) {
    SessionsError result(Kind::RuntimeStart);
    result.io_ = std::move(error);
    return result;
}

SessionsError SessionsError::input_too_large(std::size_t size) {
    SessionsError result(Kind::InputTooLarge);
    result.size_ = size;
    return result;
}

SessionsError SessionsError::of(Kind kind) {
    return SessionsError(kind);
}

std::string SessionsError::message() const {
    switch (kind_) {
        case Kind::RuntimeStart:
            // The text the program stops with; the cause is in the debug form.
            return "native SSH runtime must initialize";
        case Kind::RuntimeStopped:
            return "native runtime used after shutdown";
        case Kind::InputTooLarge:
            return fmt::format("input of {} bytes is too large; paste it in pieces of 4 MiB or less", size_);
        case Kind::InputQueueFull:
            return "the input queue is full; nothing was sent, try again shortly";
        case Kind::InputClosed:
            return "the terminal session no longer accepts input";
        case Kind::NoDataFile:
            return "no data file to read the host from";
    }
    return {};
}

std::string SessionsError::user_text() const {
    const auto language = vorlinth_i18n::current_language();
    switch (kind_) {
        case Kind::InputTooLarge:
            return std::string(
                vorlinth_i18n::translate(language, "입력이 너무 큽니다. 4 MiB 이하로 나누어 붙여넣으세요."));
        case Kind::InputQueueFull:
            return std::string(vorlinth_i18n::translate(
                language, "입력 대기열이 가득 찼습니다. 입력을 보내지 않았으니 잠시 후 다시 시도하세요."));
        case Kind::InputClosed:
            return std::string(vorlinth_i18n::translate(language, "터미널 세션이 더는 입력을 받지 않습니다"));
        case Kind::RuntimeStart:
        case Kind::RuntimeStopped:
        case Kind::NoDataFile:
            break;
    }
    return message();
}

std::string SessionsError::debug(bool alternate) const {
    const auto name = kKindNames[static_cast<std::size_t>(kind_)];
    switch (kind_) {
        case Kind::RuntimeStart:
            if (io_) return vorlinth_domain::debug_form::Tuple(name, alternate).field(*io_).finish();
            break;
        case Kind::InputTooLarge:
            return vorlinth_domain::debug_form::Tuple(name, alternate).field(size_).finish();
        default:
            break;
    }
    return std::string(name);
}

std::optional<vorlinth_domain::ErrorCause> SessionsError::cause() const {
    if (io_) return vorlinth_domain::ErrorCause(&*io_);
    return std::nullopt;
}

}  // namespace vorlinth_sessions
