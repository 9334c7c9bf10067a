/*
 * Turns a preference error into text, either plain through message() or worded for the user. The
 * user form differs only for storage errors, which go through the i18n library.
 */
#include "vorlinth_desktop_prefs/prefs_error.hpp"

#include <fmt/format.h>

#include "vorlinth_i18n/error_text.hpp"

namespace vorlinth_desktop_prefs {

std::string PrefsError::message() const {
    // There is no catch-all overload, so a new alternative in the variant does not compile until
    // it has a text here.
    struct Visitor {
        std::string operator()(const PathUnavailable&) const { return "Settings path unavailable"; }
        std::string operator()(const Serialize& e) const { return e.error.message(); }
        std::string operator()(const Storage& e) const { return e.error.message(); }
        std::string operator()(const Damaged&) const { return "the settings file is damaged"; }
        std::string operator()(const TooLarge&) const { return "the settings file is too large"; }
        std::string operator()(const OtherProduct& e) const {
            return fmt::format("the settings file was made by another product ({})", e.product);
        }
    };
    return std::visit(Visitor{}, value_);
}

std::string prefs_error_user_text(const PrefsError& error) {
    // Storage has to be picked out first, because message() would give the storage error's own
    // text.
    if (const auto* storage = error.get_if<PrefsError::Storage>())
        return vorlinth_i18n::user_error_text(storage->error);
    return error.message();
}

}  // namespace vorlinth_desktop_prefs
