#include "vorlinth_triggers/webhook_secret.hpp"

#include <utility>

namespace vorlinth_triggers {

namespace {

// Where the two secret parts of an address lie, as [begin, end) of the
// text; an empty part counts as none.
struct WebhookSpans {
    std::optional<std::pair<std::size_t, std::size_t>> userinfo;
    std::optional<std::pair<std::size_t, std::size_t>> query;
};

WebhookSpans webhook_spans(std::string_view address) {
    WebhookSpans spans;
    const std::size_t scheme = address.find("://");
    const std::size_t authority = scheme == std::string_view::npos ? 0 : scheme + 3;
    if (scheme != std::string_view::npos) {
        const std::size_t end = std::min(address.find_first_of("/?#", authority), address.size());
        const std::size_t at = address.substr(authority, end - authority).rfind('@');
        if (at != std::string_view::npos && at > 0) spans.userinfo = std::pair{authority, authority + at};
    }
    const std::size_t question = address.find('?', authority);
    const std::size_t hash = address.find('#', authority);
    if (question != std::string_view::npos && (hash == std::string_view::npos || question < hash)) {
        const std::size_t end = hash == std::string_view::npos ? address.size() : hash;
        if (end > question + 1) spans.query = std::pair{question + 1, end};
    }
    return spans;
}

std::string_view span_text(std::string_view address, const std::pair<std::size_t, std::size_t>& span) {
    return address.substr(span.first, span.second - span.first);
}

// The address with the query's span and then the user's replaced (the later
// span first, so the earlier one's place stands).
std::string replaced_spans(std::string_view address, const WebhookSpans& spans, std::string_view userinfo,
                           std::string_view query) {
    std::string out(address);
    if (spans.query) out.replace(spans.query->first, spans.query->second - spans.query->first, query);
    if (spans.userinfo) out.replace(spans.userinfo->first, spans.userinfo->second - spans.userinfo->first, userinfo);
    return out;
}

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

std::optional<WebhookSecret> webhook_secret_in(std::string_view address) {
    const WebhookSpans spans = webhook_spans(address);
    WebhookSecret secret;
    if (spans.userinfo && span_text(address, *spans.userinfo) != kWebhookSecretMask)
        secret.userinfo = span_text(address, *spans.userinfo);
    if (spans.query && span_text(address, *spans.query) != kWebhookSecretMask)
        secret.query = span_text(address, *spans.query);
    if (secret.userinfo.empty() && secret.query.empty()) return std::nullopt;
    return secret;
}

bool webhook_address_masked(std::string_view address) {
    const WebhookSpans spans = webhook_spans(address);
    return (spans.userinfo && span_text(address, *spans.userinfo) == kWebhookSecretMask) ||
           (spans.query && span_text(address, *spans.query) == kWebhookSecretMask);
}

std::string masked_webhook_address(std::string_view address) {
    return replaced_spans(address, webhook_spans(address), kWebhookSecretMask, kWebhookSecretMask);
}

std::optional<std::string> unmasked_webhook_address(std::string_view address, const WebhookSecret& secret) {
    const WebhookSpans spans = webhook_spans(address);
    std::string userinfo = spans.userinfo ? std::string(span_text(address, *spans.userinfo)) : std::string();
    std::string query = spans.query ? std::string(span_text(address, *spans.query)) : std::string();
    if (userinfo == kWebhookSecretMask) {
        if (secret.userinfo.empty()) return std::nullopt;
        userinfo = secret.userinfo;
    }
    if (query == kWebhookSecretMask) {
        if (secret.query.empty()) return std::nullopt;
        query = secret.query;
    }
    return replaced_spans(address, spans, userinfo, query);
}

std::string edited_webhook_address(std::string_view edited, std::string_view before) {
    const WebhookSpans now = webhook_spans(edited);
    const WebhookSpans was = webhook_spans(before);
    const auto kept = [&](const auto& span_now, const auto& span_was) -> std::string {
        if (!span_now) return {};
        const std::string_view text = span_text(edited, *span_now);
        if (text == kWebhookSecretMask && span_was) return std::string(span_text(before, *span_was));
        return std::string(text);
    };
    return replaced_spans(edited, now, kept(now.userinfo, was.userinfo), kept(now.query, was.query));
}

std::string encode_webhook_secret(const WebhookSecret& secret) {
    return escaped_line_breaks(secret.userinfo) + "\n" + escaped_line_breaks(secret.query);
}

std::optional<WebhookSecret> decode_webhook_secret(std::string_view text) {
    const std::size_t line_break = text.find('\n');
    if (line_break == std::string_view::npos || text.find('\n', line_break + 1) != std::string_view::npos)
        return std::nullopt;
    return WebhookSecret{.userinfo = std::string(text.substr(0, line_break)),
                         .query = std::string(text.substr(line_break + 1))};
}

}  // namespace vorlinth_triggers
