/*
 * Finds the secret parts of a webhook address and swaps them for masks and back. Everything rests
 * on webhook_spans, which cuts out the user part, the token-like path segments and the query;
 * replaced_spans rebuilds the address with other text in those places. A path secret is tied to
 * its segment only by its index among the secret segments, so masking, filling in and editing must
 * all cut an address by the same rules. encode_webhook_secret and decode_webhook_secret carry the
 * parts to and from the store's text. No state is kept between calls.
 */
#include "vorlinth_triggers/webhook_secret.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace vorlinth_triggers {

namespace {

// The parts of an address that are secrets, by kind: the user part, the
// path's secret segments in order, the query.
enum class SpanKind : std::uint8_t { Userinfo, Segment, Query };

// One secret part of an address, as [begin, end) of the text.
struct WebhookSpan {
    SpanKind kind;
    std::size_t begin;
    std::size_t end;
};

// A path segment that reads as a token or an id rather than a word: long, or
// of some length with a digit in it ("T0AB12CD3", a hook's key, a UUID).
// "services", "api", "v1", "hook" and "200" stay as they are.
constexpr std::size_t kTokenSegmentBytes = 16;
// Both bounds are inclusive: "services" has 8 bytes but no digit and stays open, while "service1"
// counts as a secret. Lowering a bound can make an open segment count, which shifts the index of
// the masks after it in addresses already masked.
constexpr std::size_t kNumberedSegmentBytes = 8;

// One dot is enough here, so a mask broken by an edit is found too; holds_mask needs the mask
// whole.
bool holds_mask_dot(std::string_view text) {
    return text.find(kWebhookMaskDot) != std::string_view::npos;
}

bool holds_mask(std::string_view text) {
    return text.find(kWebhookSecretMask) != std::string_view::npos;
}

bool secret_segment(std::string_view segment) {
    // A mask, or one with text typed beside it, stands for a secret.
    if (holds_mask(segment)) return true;
    if (segment.size() >= kTokenSegmentBytes) return true;
    return segment.size() >= kNumberedSegmentBytes &&
           std::ranges::any_of(segment, [](char c) { return c >= '0' && c <= '9'; });
}

// The secret parts in the order they appear; an empty part counts as none.
std::vector<WebhookSpan> webhook_spans(std::string_view address) {
    std::vector<WebhookSpan> spans;
    const std::size_t scheme = address.find("://");
    const std::size_t authority = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t question = address.find('?', authority);
    const std::size_t hash = address.find('#', authority);
    // A '?' after the '#' belongs to the fragment and starts no query.
    const bool query_before_hash =
        question != std::string_view::npos && (hash == std::string_view::npos || question < hash);
    // npos is the largest size_t, so a mark that is absent drops out of the minimum.
    const std::size_t path_end = std::min({question, hash, address.size()});
    // Staying at path_end keeps the loop below from running: so it is without a scheme, or when no
    // '/' follows the host.
    std::size_t path = path_end;
    if (scheme != std::string_view::npos) {
        const std::size_t end = std::min(address.find_first_of("/?#", authority), address.size());
        // The last '@' ends the user part, so a password may hold one itself: "a@b@host" gives
        // "a@b".
        const std::size_t at = address.substr(authority, end - authority).rfind('@');
        if (at != std::string_view::npos && at > 0) spans.push_back({SpanKind::Userinfo, authority, authority + at});
        if (end < path_end && address[end] == '/') path = end;
    }
    // begin stands on a '/' and moves to the next one or to path_end. An empty segment, as in
    // "//", yields no span and uses up no index.
    for (std::size_t begin = path; begin < path_end;) {
        const std::size_t slash = address.find('/', begin + 1);
        const std::size_t end = std::min(slash, path_end);
        const std::size_t first = begin + 1;
        if (end > first && secret_segment(address.substr(first, end - first)))
            spans.push_back({SpanKind::Segment, first, end});
        begin = end;
    }
    if (query_before_hash) {
        const std::size_t end = hash == std::string_view::npos ? address.size() : hash;
        if (end > question + 1) spans.push_back({SpanKind::Query, question + 1, end});
    }
    return spans;
}

std::string_view span_text(std::string_view address, const WebhookSpan& span) {
    return address.substr(span.begin, span.end - span.begin);
}

// The address with each span replaced by `text_of(span, index among its
// kind)`, from the last span back so that the earlier ones keep their place.
template <class TextOf>
std::string replaced_spans(std::string_view address, const std::vector<WebhookSpan>& spans, TextOf text_of) {
    std::vector<std::string> texts;
    // Counts segments alone; the user part and the query occur at most once, so their index is 0.
    std::size_t segments = 0;
    for (const WebhookSpan& span : spans)
        texts.push_back(text_of(span, span.kind == SpanKind::Segment ? segments++ : 0));
    std::string out(address);
    for (std::size_t i = spans.size(); i-- > 0;)
        out.replace(spans[i].begin, spans[i].end - spans[i].begin, texts[i]);
    return out;
}

// The line break separates the parts in the stored text, so a raw one would split a part in two.
// Decoding leaves the "%0A" as it is.
std::string escaped_line_breaks(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += "%0A";
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

// None means there is nothing new to keep: no secret parts, or masked ones only. A mask followed
// by "T0AB12CD3" gives the path {"", "T0AB12CD3"}, where the empty text holds the first place.
std::optional<WebhookSecret> webhook_secret_in(std::string_view address) {
    WebhookSecret secret;
    bool any = false;
    for (const WebhookSpan& span : webhook_spans(address)) {
        const std::string_view text = span_text(address, span);
        const bool mask = holds_mask_dot(text);
        any = any || !mask;
        switch (span.kind) {
            case SpanKind::Userinfo:
                if (!mask) secret.userinfo = text;
                break;
            case SpanKind::Query:
                if (!mask) secret.query = text;
                break;
            case SpanKind::Segment:
                // Kept by place, a mask too: the n-th segment stands for the
                // n-th one of the secret.
                secret.path.emplace_back(mask ? std::string_view() : text);
                break;
        }
    }
    if (!any) return std::nullopt;
    return secret;
}

// Looks inside the secret parts only and for a whole mask; webhook_address_has_stray_mask finds
// the dots this passes over.
bool webhook_address_masked(std::string_view address) {
    return std::ranges::any_of(webhook_spans(address),
                               [&](const WebhookSpan& span) { return holds_mask(span_text(address, span)); });
}

// Also takes an address that is partly masked: a masked segment still counts as secret, so the
// others keep their index.
std::string masked_webhook_address(std::string_view address) {
    return replaced_spans(address, webhook_spans(address),
                          [](const WebhookSpan&, std::size_t) { return std::string(kWebhookSecretMask); });
}

// All or nothing: one mask without a stored part gives none rather than a half-filled address.
// Parts typed in clear pass through but still count, so with a typed token before a mask and the
// path {"x", "y"}, the mask has index 1 and becomes "y".
std::optional<std::string> unmasked_webhook_address(std::string_view address, const WebhookSecret& secret) {
    bool missing = false;
    std::string full = replaced_spans(address, webhook_spans(address), [&](const WebhookSpan& span, std::size_t index) {
        std::string text(span_text(address, span));
        const std::size_t mask = text.find(kWebhookSecretMask);
        if (mask == std::string::npos) return text;
        const std::string* part = nullptr;
        if (span.kind == SpanKind::Userinfo) part = &secret.userinfo;
        if (span.kind == SpanKind::Query) part = &secret.query;
        if (span.kind == SpanKind::Segment && index < secret.path.size()) part = &secret.path[index];
        // An empty part is how webhook_secret_in records a mask, so it counts as unknown, like an
        // index past the end.
        if (part == nullptr || part->empty()) {
            missing = true;
            return text;
        }
        // Text typed beside the mask stays beside what it stands for.
        return text.replace(mask, kWebhookSecretMask.size(), *part);
    });
    if (missing) return std::nullopt;
    return full;
}

// Merges an edit made on the masked text with the address held before it. A mask left in place
// takes the old part of the same kind and index, and text typed over a mask wins.
std::string edited_webhook_address(std::string_view edited, std::string_view before) {
    const std::vector<WebhookSpan> was = webhook_spans(before);
    // Gives none when the old address has fewer parts of that kind, and the edited text then stays
    // as typed.
    const auto held = [&](SpanKind kind, std::size_t index) -> std::optional<std::string_view> {
        std::size_t seen = 0;
        for (const WebhookSpan& span : was) {
            if (span.kind != kind) continue;
            if (seen++ == index) return span_text(before, span);
        }
        return std::nullopt;
    };
    return replaced_spans(edited, webhook_spans(edited), [&](const WebhookSpan& span, std::size_t index) {
        std::string text(span_text(edited, span));
        const std::size_t mask = text.find(kWebhookSecretMask);
        const auto part = held(span.kind, index);
        // What the rule holds there may be a mask itself (its secret in the
        // store): then it stays one, for the save to fill in.
        if (mask == std::string::npos || !part) return text;
        if (text == kWebhookSecretMask) return std::string(*part);
        if (holds_mask_dot(*part)) return text;
        return text.replace(mask, kWebhookSecretMask.size(), *part);
    });
}

// Maps a position in the masked text to one in the whole address. With a mask at [10, 14) for a
// secret at [10, 19), offset 10 stays 10, offset 12 inside the mask goes to the secret's end at
// 19, and offset 20 becomes 20 - 4 + 9 = 25.
std::size_t unmasked_webhook_offset(std::string_view masked, std::string_view whole, std::size_t offset) {
    const std::vector<WebhookSpan> shown = webhook_spans(masked);
    const std::vector<WebhookSpan> full = webhook_spans(whole);
    offset = std::min(offset, masked.size());
    // Addresses whose parts do not pair up have no common positions, so the end is given.
    if (shown.size() != full.size()) return whole.size();
    std::size_t at = offset;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].kind != full[i].kind) return whole.size();
        if (offset <= shown[i].begin) break;
        if (offset < shown[i].end) return full[i].end;
        at = at - (shown[i].end - shown[i].begin) + (full[i].end - full[i].begin);
    }
    return std::min(at, whole.size());
}

// True when a mask's dot stands where no secret would replace it: outside the secret parts, as in
// the host, or left over from a broken mask. One whole mask in each part is allowed.
bool webhook_address_has_stray_mask(std::string_view address) {
    // What is left once each part's mask is taken out.
    std::string rest(address);
    const std::vector<WebhookSpan> spans = webhook_spans(address);
    // Erasing from the back keeps the spans, measured on the full address, valid for what is left.
    for (std::size_t i = spans.size(); i-- > 0;) {
        const std::size_t mask = span_text(address, spans[i]).find(kWebhookSecretMask);
        if (mask != std::string_view::npos) rest.erase(spans[i].begin + mask, kWebhookSecretMask.size());
    }
    return holds_mask_dot(rest);
}

std::string scrubbed_webhook_text(std::string_view text, std::string_view address) {
    std::string out(text);
    const auto secret = webhook_secret_in(address);
    if (!secret) return out;
    // The views point into secret, which lives until the return.
    std::vector<std::string_view> parts{secret->userinfo, secret->query};
    for (const std::string& segment : secret->path)
        parts.push_back(segment);
    for (const std::string_view part : parts) {
        // An empty part would be found at every position, and the loop would insert masks without
        // end.
        if (part.empty()) continue;
        // The search goes on behind the mask just put in, so a part that occurs in the mask itself
        // cannot match again and again.
        for (std::size_t at = out.find(part); at != std::string::npos;
             at = out.find(part, at + kWebhookSecretMask.size()))
            out.replace(at, part.size(), kWebhookSecretMask);
    }
    return out;
}

// Writes the user part, the query and, if there is a path, its segments joined by '/', each on a
// line of its own. A '/' can separate them because webhook_spans cuts segments at it.
std::string encode_webhook_secret(const WebhookSecret& secret) {
    std::string text = escaped_line_breaks(secret.userinfo) + "\n" + escaped_line_breaks(secret.query);
    if (secret.path.empty()) return text;
    // Written even when the path is one empty segment: the empty third line decodes to that
    // segment again, and its place is kept.
    text += '\n';
    for (std::size_t i = 0; i < secret.path.size(); ++i) {
        if (i > 0) text += '/';
        text += escaped_line_breaks(secret.path[i]);
    }
    return text;
}

std::optional<WebhookSecret> decode_webhook_secret(std::string_view text) {
    const std::size_t first = text.find('\n');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = text.find('\n', first + 1);
    // Two lines mean no path and three mean one; any other number is not this format and gives
    // none.
    if (second != std::string_view::npos && text.find('\n', second + 1) != std::string_view::npos) return std::nullopt;
    WebhookSecret secret{.userinfo = std::string(text.substr(0, first)), .query = {}, .path = {}};
    if (second == std::string_view::npos) {
        secret.query = std::string(text.substr(first + 1));
        return secret;
    }
    secret.query = std::string(text.substr(first + 1, second - first - 1));
    // Empty pieces are kept, since a segment's place gives it its meaning: "a//b" becomes {"a",
    // "", "b"}.
    for (std::string_view rest = text.substr(second + 1);;) {
        const std::size_t slash = rest.find('/');
        secret.path.emplace_back(rest.substr(0, slash));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return secret;
}

}  // namespace vorlinth_triggers
