#pragma once

#include <optional>
#include <string>
#include <string_view>

// The approval page a device-code answer names: the browser is only ever
// sent to the account service's own "/device" page, with the code to
// confirm in its query.
namespace kestrune_ui_kit::account {

// The link to open, or none when it breaks a rule: `complete` (when given)
// or `uri` must have the origin of `base_address` (scheme, host, port, the
// default port counting as none), no user name or password and the path
// "/device"; without `complete`, "user_code=<code>" is appended to the
// query; the query must then hold a `user_code` pair decoding to the code.
std::optional<std::string> verification_link(std::string_view base_address, std::optional<std::string_view> complete,
                                             std::string_view uri, std::string_view user_code);

// The query-string form of one byte string: letters, digits and "*-._"
// kept, a space as "+", any other byte as "%XX".
std::string form_encode(std::string_view text);
// The decoded value of a form-encoded text: "+" is a space, "%XX" a byte
// (a "%" without two hexadecimal digits stays as it is).
std::string form_decode(std::string_view text);

}  // namespace kestrune_ui_kit::account
