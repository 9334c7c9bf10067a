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

// What stands in for a secret part of an address, and its one character,
// which no secret kept and no address sent ever holds.
inline constexpr std::string_view kWebhookMaskDot = "\u2022";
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

// The parts of `address` that are secrets written out, or none when it has
// none. A mask, or a part holding any of its dots, is never a secret: the
// mask's dots never reach the credential store.
std::optional<WebhookSecret> webhook_secret_in(std::string_view address);
// An address being edited for the rule `rule`: the text the field shows
// while it has the focus, and what it showed when it took it (the whole
// address, secrets and all, when they could be had; else the masked one).
struct WebhookDraft {
    vorlinth_domain::Uuid rule;
    std::string text;
    std::string from;
};

// Whether `address` holds a mask (alone in its part, or with text typed
// beside it), so that it needs its stored secret.
bool webhook_address_masked(std::string_view address);
// The address with each part that is present replaced by the mask.
std::string masked_webhook_address(std::string_view address);
// Each mask of `address` (alone in its part, or with text typed beside it)
// replaced by the matching part of `secret`; none when a mask stands where
// the secret has nothing.
std::optional<std::string> unmasked_webhook_address(std::string_view address, const WebhookSecret& secret);
// An edit of the masked text: a mask left standing in a part, alone or with
// text typed beside it, stands for what `before` (the address as the rule
// holds it) has in that part; anything typed is taken as typed.
std::string edited_webhook_address(std::string_view edited, std::string_view before);
// Where byte `offset` of the masked text `masked` lies in `whole`, the
// address it masks: the same place outside the masks, and the end of what a
// mask stands for inside one.
std::size_t unmasked_webhook_offset(std::string_view masked, std::string_view whole, std::size_t offset);
// Whether `address` holds the mask's dot anywhere but in a whole mask: a
// mask broken by an edit, which stands for nothing.
bool webhook_address_has_stray_mask(std::string_view address);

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
