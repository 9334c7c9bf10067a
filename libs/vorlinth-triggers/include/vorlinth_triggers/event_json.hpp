#pragma once

#include <string>
#include <string_view>

#include "vorlinth_triggers/trigger.hpp"
#include "vorlinth_triggers/trigger_clock.hpp"
#include "vorlinth_triggers/trigger_context.hpp"

namespace vorlinth_triggers {

// RFC 3339 in local time with the offset as "+09:00" (never "Z"); the
// seconds carry a fraction of 3, 6 or 9 digits only when it is not zero.
std::string local_rfc3339(WallTime at);

// The event a script reads on its standard input, compact, keys in this
// order: "at", "detail", "endpoint", "event", "host_id", "terminal",
// "trigger" (the rule's name). Text that is not UTF-8 is written with
// U+FFFD in its place.
std::string build_script_event_json(const Trigger& rule, const TriggerFiring& firing, const TriggerContext& context,
                                    WallTime at);

// The webhook's body, compact: "at", "content", "detail" (null unless the
// rule sends the detail), "event", "host_id", "terminal", "text", "trigger".
// The message text, under "content" and "text", is "[VORLINTH] <name> ·
// <summary>", with " · <detail>" when the detail is sent and not empty.
std::string build_webhook_payload(const Trigger& rule, const TriggerFiring& firing, const TriggerContext& context,
                                  std::string_view summary, WallTime at);

}  // namespace vorlinth_triggers
