/*
 * Turns the variant held by an Error into one line of text for people to read.
 */
#include "kestrune_ui_kit/error.hpp"

namespace kestrune_ui_kit {
namespace {

// Joins several lambdas into one callable, so that std::visit picks the one for the held
// alternative.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
// Deduces the bases from the lambdas, whose types cannot be written out.
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

// A new alternative needs a lambda here or the visit does not compile. All must return
// std::string, hence the explicit conversion of the plain literal.
std::string Error::message() const {
    return std::visit(
        Overload{
            [](const Syntax& e) { return "invalid JSON: " + e.detail; },
            [](const MissingKey& e) { return "missing field `" + e.key + "`"; },
            [](const DuplicateKey& e) { return "duplicate field `" + e.key + "`"; },
            [](const InvalidLength& e) {
                return "invalid length " + std::to_string(e.length) + ", expected " + e.expected;
            },
            [](const WrongType& e) { return "invalid type of field `" + e.key + "`, expected " + e.expected; },
            [](const BadColor& e) {
                return "invalid colour \"" + e.text + "\", expected # and six hexadecimal digits";
            },
            [](const DigestMismatch&) { return std::string("the theme's SHA-256 digest does not match its payload"); },
            [](const Write& e) { return "could not write JSON: " + e.detail; },
            [](const Preferences& e) { return e.text; },
        },
        error);
}

}  // namespace kestrune_ui_kit
