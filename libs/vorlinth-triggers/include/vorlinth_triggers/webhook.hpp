#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/action_runners.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_triggers {

enum class WebhookStart : std::uint8_t { Started, Refused, Busy };

// The note the dispatch records for a refusal (the Korean key); empty for
// `Started`.
std::string_view webhook_refusal_note(WebhookStart answer);

inline constexpr std::string_view kWebhookUserAgent = "VORLINTH/0.3.15";

// What a webhook's result leaves in the history (catalogue keys; the sent
// one takes the status code).
inline constexpr std::string_view kWebhookSentNote = "웹훅 보냄: {0}";
inline constexpr std::string_view kWebhookFailedNote = "웹훅 실패";

// The address trimmed of white space, when it is at most 2,000 bytes and
// starts with "https://" or "http://" in lower case; none otherwise.
std::optional<std::string> accepted_webhook_address(std::string_view address);

// What a webhook whose stored secret cannot be found fails with (a catalogue
// key, translated where the result is shown).
inline constexpr std::string_view kWebhookSecretMissing = "웹훅 자격 증명을 찾을 수 없습니다.";

// On the GUI thread: refused or busy, or a thread posts the body and sends
// its `WebhookCompletion`. An address with masked parts gets them back from
// the secret known in this run or, on the sender's thread, from the
// credential store's entry `secret`.
WebhookStart spawn_trigger_webhook(TriggerState& state, const vorlinth_domain::Uuid& rule, std::string_view address,
                                   std::string body, const std::optional<vorlinth_domain::Uuid>& secret = std::nullopt);

// One POST of the JSON body, http and https only, no redirect followed, TLS
// checked, no retry: the status of a 2xx answer, "HTTP <code>" for any other,
// or the client's error text. Blocks; called on the sender's thread.
std::expected<std::uint16_t, std::string> send_trigger_webhook(const std::string& address, const std::string& body,
                                                               const WebhookLimits& limits);

}  // namespace vorlinth_triggers
