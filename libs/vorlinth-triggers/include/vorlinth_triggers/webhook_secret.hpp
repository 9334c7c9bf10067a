#pragma once

#include <optional>
#include <string>
#include <string_view>


// The credentials a webhook address may carry (the user and password before
// the host, the query with its token) live in the credential store, as every
// other secret of the program does. "triggers.json" and the editor hold the
// address with each of those parts replaced by a mask, and the rule names
// the store's entry (`Actions::webhook_secret`). The full address exists only
// in memory, on the way to the request.
namespace vorlinth_triggers {

// What stands in for a secret part of an address.
inline constexpr std::string_view kWebhookSecretMask = "\u2022\u2022\u2022";

// The secret parts of one address; either may be empty.
struct WebhookSecret {
    std::string userinfo;  // between "//" and "@", without the "@"
    std::string query;     // after "?", without it, up to "#"
    friend bool operator==(const WebhookSecret&, const WebhookSecret&) = default;
};

// The parts of `address` that are secrets written out (not masks), or none
// when it has none.
std::optional<WebhookSecret> webhook_secret_in(std::string_view address);
// Whether `address` holds a mask, so that it needs its stored secret.
bool webhook_address_masked(std::string_view address);
// The address with each part that is present replaced by the mask.
std::string masked_webhook_address(std::string_view address);
// Each mask of `address` replaced by the matching part of `secret`; none
// when a mask stands where the secret has nothing.
std::optional<std::string> unmasked_webhook_address(std::string_view address, const WebhookSecret& secret);
// An edit of the masked text: a mask left as it was keeps the part that
// `before` (the address as the rule holds it) has there; anything typed is
// taken as typed.
std::string edited_webhook_address(std::string_view edited, std::string_view before);

// The entry's text (under `vorlinth_secrets::trigger_webhook_account`): the
// user part, a line break, the query; a line break inside either is written
// "%0A", as an address carries it.
std::string encode_webhook_secret(const WebhookSecret& secret);
std::optional<WebhookSecret> decode_webhook_secret(std::string_view text);

}  // namespace vorlinth_triggers
