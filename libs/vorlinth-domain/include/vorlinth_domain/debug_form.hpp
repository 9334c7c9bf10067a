#pragma once

#include <fmt/format.h>

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The diagnostic form that every error type of the libraries offers beside
// its message: `Name`, `Name(a, b)` or `Name { field: value }`, and, when the
// alternate form is asked for, one datum per line:
//
//     Name {
//         field: value,
//     }
//
// A nested value is rendered in the same mode and its continuation lines are
// indented along with it.
namespace vorlinth_domain::debug_form {

// A text as a quoted literal: \" \\ \n \r \t \0 escaped, other control
// characters (C0, DEL, C1) as \u{hex}, bytes that are not UTF-8 as \x{hex}.
std::string quote(std::string_view text);

template <typename T>
concept HasDebugForm = requires(const T& value, bool alternate) {
    { value.debug(alternate) } -> std::convertible_to<std::string>;
};

// The debug form of one datum: texts quoted, numbers in plain decimal, flags
// as true/false, paths as quoted texts, optionals as None or Some(..), and
// anything with a debug(bool) member (errors, identifiers) through it.
template <typename T>
std::string render(const T& value, bool alternate);

// Indents every line after the first by four spaces, for a nested value.
std::string indent_nested(std::string_view rendered);

class Tuple {
public:
    Tuple(std::string_view name, bool alternate) : out_(name), alternate_(alternate) {}

    Tuple& field_rendered(std::string_view rendered);
    template <typename T>
    Tuple& field(const T& value) {
        return field_rendered(render(value, alternate_));
    }
    std::string finish();

private:
    std::string out_;
    bool alternate_;
    bool any_ = false;
};

class Struct {
public:
    Struct(std::string_view name, bool alternate) : out_(name), alternate_(alternate) {}

    Struct& field_rendered(std::string_view name, std::string_view rendered);
    template <typename T>
    Struct& field(std::string_view name, const T& value) {
        return field_rendered(name, render(value, alternate_));
    }
    std::string finish();

private:
    std::string out_;
    bool alternate_;
    bool any_ = false;
};

template <typename T>
std::string render(const T& value, bool alternate) {
    using V = std::remove_cvref_t<T>;
    if constexpr (HasDebugForm<V>) {
        return value.debug(alternate);
    } else if constexpr (std::same_as<V, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<V>) {
        return fmt::format("{}", value);
    } else if constexpr (std::same_as<V, std::filesystem::path>) {
        return debug_form::quote(value.string());
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        return debug_form::quote(std::string_view(value));
    } else if constexpr (requires {
                             value.has_value();
                             *value;
                         }) {
        if (!value.has_value()) return "None";
        return Tuple("Some", alternate).field(*value).finish();
    } else {
        static_assert(sizeof(V) == 0, "no debug form for this type");
    }
}

}  // namespace vorlinth_domain::debug_form
