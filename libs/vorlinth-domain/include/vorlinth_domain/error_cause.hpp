#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace vorlinth_domain {

struct IoError;
struct JsonError;
class WorkspaceError;
class ValidationError;

class ErrorView;

namespace detail {

// An error's English message: its `message()` member, or a free `message()`
// found by argument lookup (for errors that are plain enums).
template <typename E>
concept HasMemberMessage = requires(const E& error) {
    std::string(error.message());
};
template <typename E>
concept HasFreeMessage = requires(const E& error) {
    std::string(message(error));
};

template <typename E>
std::string message_of(const void* error) {
    const E& e = *static_cast<const E*>(error);
    if constexpr (HasMemberMessage<E>)
        return std::string(e.message());
    else
        return std::string(message(e));
}

}  // namespace detail

// A view of an error of any library: its English message, the cause it
// reports and its concrete type. The domain cannot name the errors of the
// libraries above it, yet the layers that turn errors into texts of their own
// must walk a chain of causes that crosses libraries; this view is how an
// error of an upper library reports its cause. Non-owning: valid while the
// viewed error lives.
class ErrorView {
public:
    // Any error with a message; its `cause()`, when it has one, is followed.
    template <typename E>
    requires(!std::same_as<E, ErrorView> && (detail::HasMemberMessage<E> || detail::HasFreeMessage<E>))
        ErrorView(const E& error)  // NOLINT(google-explicit-constructor)
        : error_(&error), type_(&type_of<E>) {}

    std::string message() const { return type_->message(error_); }
    std::optional<ErrorView> cause() const { return type_->cause(error_); }

    // The error, when it is exactly of type `E`; null otherwise.
    template <typename E>
    const E* get_if() const {
        return type_ == &type_of<E> ? static_cast<const E*>(error_) : nullptr;
    }

private:
    struct Type {
        std::string (*message)(const void*);
        std::optional<ErrorView> (*cause)(const void*);
    };

    template <typename T>
    static ErrorView view_of(const T* error) {
        return ErrorView(*error);
    }
    static ErrorView view_of(const ErrorView& view) { return view; }
    template <typename... Alternatives>
    static ErrorView view_of(const std::variant<Alternatives...>& cause) {
        return std::visit([](const auto& alternative) { return view_of(alternative); }, cause);
    }

    template <typename E>
    static std::optional<ErrorView> cause_of(const void* error) {
        const E& e = *static_cast<const E*>(error);
        if constexpr (requires { e.cause(); }) {
            const auto cause = e.cause();
            if (!cause) return std::nullopt;
            return view_of(*cause);
        } else {
            return std::nullopt;
        }
    }

    // One per error type; its address is the type's identity.
    template <typename E>
    static constexpr Type type_of{&detail::message_of<E>, &cause_of<E>};

    const void* error_;
    const Type* type_;
};

// The underlying cause that an error reports: a non-owning view of an error
// held inside it, valid while the owner lives. The domain's own errors are
// named; an error of a library above the domain is reported as an ErrorView.
// Callers that map errors to texts of their own walk these views down the
// chain.
using ErrorCause =
    std::variant<const IoError*, const JsonError*, const WorkspaceError*, const ValidationError*, ErrorView>;

}  // namespace vorlinth_domain

// Following a cause needs the named errors complete; their headers include
// this one first, so they come last.
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/json/json_error.hpp"
#include "vorlinth_domain/validation_error.hpp"
#include "vorlinth_domain/workspace_error.hpp"
