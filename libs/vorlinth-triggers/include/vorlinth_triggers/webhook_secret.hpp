#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/uuid.hpp"

// The credentials a webhook address may carry (the user and password before
// the host, the path's tokens, the query with its token) live in the
// credential store, as every other secret of the program does. "triggers.json" and the editor hold the
// address with each of those parts replaced by a mask, and the rule names
// the store's entry (`Actions::webhook_secret`). The full address exists only
// in memory, on the way to the request.
namespace vorlinth_triggers {

// What stands in for a secret part of an address.
inline constexpr std::string_view kWebhookSecretMask = "\u2022\u2022\u2022";

// The secret parts of one address; any may be empty. A path segment is
// taken for a secret when it reads as a token or an id, not a word: 16 bytes
// or more, or 8 or more with a digit (a chat service's
// "/services/T0AB12CD3/B0AB12CD3/<key>" has three), so "services", "api",
// "v1" or "hook" stay as they are.
struct WebhookSecret {
    std::string userinfo;  // between "//" and "@", without the "@"
    std::string query;     // after "?", without it, up to "#"
    // The path's secret segments in their order; one that was a mask where
    // the secret was read from is empty.
    std::vector<std::string> path;
    friend bool operator==(const WebhookSecret&, const WebhookSecret&) = default;
};

// The parts of `address` that are secrets written out (not masks), or none
// when it has none.
std::optional<WebhookSecret> webhook_secret_in(std::string_view address);
// An address being typed for the rule `rule`.
struct WebhookDraft {
    vorlinth_domain::Uuid rule;
    std::string text;
};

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

// `text` (a client's error, say) with every secret part of `address`
// written out in it replaced by the mask.
std::string scrubbed_webhook_text(std::string_view text, std::string_view address);

// The entry's text (under `vorlinth_secrets::trigger_webhook_account`): the
// user part, a line break, the query, and, when the path has secret
// segments, a line break and those segments joined by "/" (entries written
// before the path's tokens were secrets have two lines); a line break inside
// a part is written "%0A", as an address carries it.
std::string encode_webhook_secret(const WebhookSecret& secret);
std::optional<WebhookSecret> decode_webhook_secret(std::string_view text);

}  // namespace vorlinth_triggers
