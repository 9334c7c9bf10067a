#include "vorlinth_triggers/event_json.hpp"

#include <ctime>

#include <fmt/format.h>

#include "vorlinth_domain/json/writer.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_triggers {

namespace {

void event_json_string(vorlinth_domain::json::Writer& out, std::string_view key, std::string_view text) {
    out.key(key);
    // Terminal output may hold broken UTF-8; the event is still sent.
    out.string(vorlinth_domain::lossy_utf8(text));
}

void event_json_host(vorlinth_domain::json::Writer& out, const TriggerContext& context) {
    out.key("host_id");
    if (context.host_id)
        out.string(context.host_id->hyphenated());
    else
        out.null();
}

}  // namespace

std::string local_rfc3339(WallTime at) {
    using namespace std::chrono;
    const auto since = at.time_since_epoch();
    auto secs = duration_cast<seconds>(since);
    auto nanos = duration_cast<nanoseconds>(since - secs).count();
    if (nanos < 0) {
        secs -= seconds(1);
        nanos += 1'000'000'000;
    }
    const std::time_t whole = static_cast<std::time_t>(secs.count());
    std::tm local{};
    if (::localtime_r(&whole, &local) == nullptr) return {};
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1,
                                   local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (nanos != 0) {
        if (nanos % 1'000'000 == 0)
            text += fmt::format(".{:03}", nanos / 1'000'000);
        else if (nanos % 1'000 == 0)
            text += fmt::format(".{:06}", nanos / 1'000);
        else
            text += fmt::format(".{:09}", nanos);
    }
    const long offset_minutes = local.tm_gmtoff / 60;
    const long magnitude = offset_minutes < 0 ? -offset_minutes : offset_minutes;
    text += fmt::format("{}{:02}:{:02}", offset_minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

std::string build_script_event_json(const Trigger& rule, const TriggerFiring& firing, const TriggerContext& context,
                                    WallTime at) {
    std::string text;
    vorlinth_domain::json::Writer out(text, vorlinth_domain::json::Layout::Compact);
    out.begin_object();
    event_json_string(out, "at", local_rfc3339(at));
    event_json_string(out, "detail", firing.detail);
    event_json_string(out, "endpoint", context.endpoint);
    event_json_string(out, "event", firing.event);
    event_json_host(out, context);
    event_json_string(out, "terminal", context.terminal_title);
    event_json_string(out, "trigger", rule.name);
    out.end_object();
    return text;
}

std::string build_webhook_payload(const Trigger& rule, const TriggerFiring& firing, const TriggerContext& context,
                                  std::string_view summary, WallTime at) {
    const bool with_detail = rule.actions.webhook_detail;
    std::string message = "[VORLINTH] " + rule.name + " · " + std::string(summary);
    if (with_detail && !firing.detail.empty()) message += " · " + firing.detail;
    std::string text;
    vorlinth_domain::json::Writer out(text, vorlinth_domain::json::Layout::Compact);
    out.begin_object();
    event_json_string(out, "at", local_rfc3339(at));
    event_json_string(out, "content", message);
    if (with_detail) {
        event_json_string(out, "detail", firing.detail);
    } else {
        out.key("detail");
        out.null();
    }
    event_json_string(out, "event", firing.event);
    event_json_host(out, context);
    event_json_string(out, "terminal", context.terminal_title);
    event_json_string(out, "text", message);
    event_json_string(out, "trigger", rule.name);
    out.end_object();
    return text;
}

}  // namespace vorlinth_triggers
