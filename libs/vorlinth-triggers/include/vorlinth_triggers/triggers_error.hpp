#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "vorlinth_domain/json/json_error.hpp"
#include "vorlinth_storage/storage_error.hpp"

namespace vorlinth_triggers {

// The error of the trigger files. Its message is one line of English, the
// display text the triggers page shows on its error line.
class TriggersError {
public:
    // "triggers.json" (and its backup) could not be read: the rules shown
    // are not the stored ones until the file is repaired or removed.
    struct Unreadable {
        vorlinth_storage::StorageError error;
    };
    // A save of a trigger file failed.
    struct Storage {
        vorlinth_storage::StorageError error;
    };
    // A rule holds text that is not UTF-8, so its file could not be read back.
    struct Encode {
        vorlinth_domain::JsonError error;
    };
    // A history entry holds text that is not UTF-8.
    struct HistoryEncode {
        vorlinth_domain::JsonError error;
    };

    using Variant = std::variant<Unreadable, Storage, Encode, HistoryEncode>;
    enum class Kind : std::uint8_t { Unreadable, Storage, Encode, HistoryEncode };

    template <typename Case>
    requires std::is_constructible_v<Variant, Case&&> &&
        (!std::is_same_v<std::remove_cvref_t<Case>, TriggersError>)TriggersError(Case&& value)
        : value_(std::forward<Case>(value)) {}  // NOLINT(google-explicit-constructor)

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    const Variant& value() const { return value_; }
    template <typename Case>
    const Case* get_if() const {
        return std::get_if<Case>(&value_);
    }

    // "triggers.json could not be read: …", the storage's own message,
    // "the trigger rules could not be written: …" or "the trigger history
    // could not be written: …".
    std::string message() const;

private:
    Variant value_;
};

}  // namespace vorlinth_triggers
