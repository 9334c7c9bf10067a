#pragma once

// What the message tables share: building template and literal arguments, the
// generic sentence, and the chain text of a wrapped error.

#include <cstdint>
#include <string_view>
#include <utility>

#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/localized_text.hpp"

namespace vorlinth_i18n::messages {

using Key = LocalizedText::Key;

template <typename... Arguments>
LocalizedText tr(Key key, Arguments&&... arguments) {
    return LocalizedText::of(key, {std::forward<Arguments>(arguments)...});
}

inline LocalizedText text(std::string_view value) {
    return LocalizedText::literal(value);
}

inline LocalizedText number(std::uint64_t value) {
    return tr_number_arg(value);
}

// "The operation could not be completed." and the error's own message: the
// text of an error without a table, and of the few cases that have no
// sentence of their own.
inline LocalizedText generic_text(std::string_view own_message) {
    return tr("작업을 마치지 못했습니다.\n{0}", text(own_message));
}

// The chain text of a wrapped error.
inline LocalizedText chain_text(ErrorView error) {
    return error_chain_message(error);
}

// A case-free key table entry: a fixed text looked up by an error's name.
struct NamedKey {
    std::string_view name;
    Key key;
};

}  // namespace vorlinth_i18n::messages
