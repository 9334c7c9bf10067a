#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_i18n {

// A message that is turned into text only when it is shown, in the language
// of that moment: either a literal, shown as it is in every language, or a
// Korean template (its own translation key) whose places "{0}", "{1}", ... are
// filled with further LocalizedText values.
class LocalizedText {
public:
    // A template key: only a text fixed at compile time can be one, so a key
    // is never built from outside text.
    struct Key {
        consteval Key(const char* text) : text(text) {}  // NOLINT(google-explicit-constructor)
        std::string_view text;
    };

    static LocalizedText literal(std::string_view text);
    // The decimal digits, the same in every language: no sign, grouping or padding.
    static LocalizedText from_u16(std::uint16_t number);
    static LocalizedText from_u32(std::uint32_t number);
    static LocalizedText from_u64(std::uint64_t number);
    static LocalizedText of(Key key, std::vector<LocalizedText> arguments = {});

    bool is_literal() const { return literal_; }
    // The literal's text, or the template's key.
    std::string_view text() const { return literal_ ? std::string_view(text_) : key_; }
    std::span<const LocalizedText> arguments() const { return arguments_; }

    // The text in `language`; a value outside the 25 languages renders
    // Korean. Arguments render in the same language and are put in in one
    // pass, so a place written inside an argument (a file named "{1}")
    // stays as it is.
    std::string render(UiLanguage language) const;

    friend bool operator==(const LocalizedText&, const LocalizedText&) = default;

private:
    LocalizedText() = default;

    bool literal_ = true;
    std::string text_;
    std::string_view key_;
    std::vector<LocalizedText> arguments_;
};

// The unsigned 64-bit form of the number constructors.
inline LocalizedText tr_number_arg(std::uint64_t number) {
    return LocalizedText::from_u64(number);
}

}  // namespace vorlinth_i18n
