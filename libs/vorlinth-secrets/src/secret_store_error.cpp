/*
 * Turns a credential store error into text: message() gives a sentence with the description as it
 * stands, debug() the kind's name around the description in escaped quotes.
 */
#include <fmt/format.h>

#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_secrets {
namespace {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(c));
        } else {
            // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text whole.
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace

std::string SecretStoreError::message() const {
    return fmt::format("OS credential store operation failed: {}", keyring_.description);
}

std::string SecretStoreError::debug() const {
    // A kind other than the two tested below prints under this name.
    std::string_view name = "Keyring";
    if (kind_ == Kind::Unavailable) name = "Unavailable";
    if (kind_ == Kind::Locked) name = "Locked";
    return fmt::format("{}({})", name, quoted(keyring_.description));
}

}  // namespace vorlinth_secrets
