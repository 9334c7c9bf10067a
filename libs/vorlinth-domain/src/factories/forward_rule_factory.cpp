/*
 * Builds a port forwarding rule from caller input and returns the first validation error instead
 * of a partly filled rule. What counts as a valid target depends on the kind, so host, port and
 * kind are judged together.
 */
#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/records/vault_records.hpp"

namespace vorlinth_domain {

using Kind = ValidationError::Kind;

std::expected<ForwardRule, ValidationError> ForwardRule::create(Uuid host_id, std::string name, ForwardRuleKind kind,
                                                                std::string bind_host, std::uint16_t bind_port,
                                                                std::optional<std::string> target_host,
                                                                std::optional<std::uint16_t> target_port,
                                                                bool auto_start, bool allow_non_loopback) {
    ForwardRule rule;
    // The target is checked before the kind and the name.
    if (target_host) {
        rule.target_host = VL_TRY(require_non_empty(std::move(*target_host), labels::kForwardTargetHost));
    }
    // A dynamic rule must have neither target host nor target port, so a port alone is refused.
    // Other kinds need both, and a target port of 0 counts as missing.
    const bool target_fits = kind == ForwardRuleKind::Dynamic ? !rule.target_host && !target_port
                                                              : rule.target_host && target_port && *target_port != 0;
    if (!target_fits) return std::unexpected(ValidationError(Kind::InvalidForwardTarget));
    rule.name = VL_TRY(require_non_empty(std::move(name), labels::kForwardName));
    rule.bind_host = VL_TRY(require_non_empty(std::move(bind_host), labels::kForwardBindHost));
    rule.id = Uuid::new_v4();
    rule.host_id = host_id;
    rule.kind = kind;
    // The bind port is stored as given, so 0 is accepted here, unlike for the target.
    rule.bind_port = bind_port;
    rule.target_port = target_port;
    rule.auto_start = auto_start;
    rule.allow_non_loopback = allow_non_loopback;
    return rule;
}

}  // namespace vorlinth_domain
