#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "vorlinth_domain/json/json_error.hpp"
#include "vorlinth_storage/storage_error.hpp"

namespace vorlinth_desktop_prefs {

// Why the preferences could not be saved, or why a settings file was refused.
class PrefsError {
public:
    // Neither VORLINTH_CONFIG_DIR nor a data folder names a place for "ui.json".
    struct PathUnavailable {};
    // The record holds text that is not UTF-8.
    struct Serialize {
        vorlinth_domain::JsonError error;
    };
    struct Storage {
        vorlinth_storage::StorageError error;
    };
    // A settings file that cannot be read as one: unreadable, not JSON, or
    // not of the settings format.
    struct Damaged {};
    // A settings file above 1 MiB.
    struct TooLarge {};
    // A settings file made by another product, named in upper case.
    struct OtherProduct {
        std::string product;
    };

    using Variant = std::variant<PathUnavailable, Serialize, Storage, Damaged, TooLarge, OtherProduct>;
    enum class Kind : std::uint8_t { PathUnavailable, Serialize, Storage, Damaged, TooLarge, OtherProduct };

    template <typename Case>
    requires std::is_constructible_v<Variant, Case&&> &&
        (!std::is_same_v<std::remove_cvref_t<Case>, PrefsError>)PrefsError(Case&& value)
        : value_(std::forward<Case>(value)) {}  // NOLINT(google-explicit-constructor)

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    const Variant& value() const { return value_; }
    template <typename Case>
    const Case* get_if() const {
        return std::get_if<Case>(&value_);
    }

    // English: "Settings path unavailable", the writer's or the storage's own
    // message, "the settings file is damaged", ...
    std::string message() const;

private:
    Variant value_;
};

// The text the user reads: a storage failure in the interface language
// (the folder, the disk), the others in English.
std::string prefs_error_user_text(const PrefsError& error);

}  // namespace vorlinth_desktop_prefs
