#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace kestrune_ui_kit {

// Errors of the UI kit's readers and writers; each case carries its data.
struct Error {
    // The text is not JSON (the parser's description).
    struct Syntax {
        std::string detail{};
    };
    // A required key of a record is missing.
    struct MissingKey {
        std::string key{};
    };
    // A key occurs twice in one record.
    struct DuplicateKey {
        std::string key{};
    };
    // The array form has too few elements.
    struct InvalidLength {
        std::size_t length = 0;
        std::string expected{};
    };
    // A value has the wrong JSON type.
    struct WrongType {
        std::string key{};
        std::string expected{};
    };
    // A colour text is not "#" followed by six hexadecimal digits.
    struct BadColor {
        std::string text{};
    };
    // The stored digest does not match the payload.
    struct DigestMismatch {};
    // The JSON writer refused a value (text that is not UTF-8).
    struct Write {
        std::string detail{};
    };
    // The shared preferences store, the theme package reader, the header
    // brand and the installed library themes: a category and a text shown as
    // it stands (an operating-system or JSON reader's message, or one of the
    // fixed sentences such as "Invalid theme package").
    struct Preferences {
        // UnexpectedEof: the text ended inside a document; Other: a fixed
        // refusal of the reader's own (a file too large, a version unknown).
        enum class Category : std::uint8_t {
            NotFound,
            InvalidInput,
            InvalidData,
            AlreadyExists,
            WouldBlock,
            System,
            UnexpectedEof,
            Other
        };
        Category category = Category::System;
        std::string text{};
    };
    using Case = std::variant<Syntax, MissingKey, DuplicateKey, InvalidLength, WrongType, BadColor, DigestMismatch,
                              Write, Preferences>;
    Case error;

    std::string message() const;
};

}  // namespace kestrune_ui_kit
