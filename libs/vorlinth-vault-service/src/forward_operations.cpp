#include <utility>

#include "service_support.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// Forward rules are not unique in any way and their vault plays no part; the
// service only ties each rule to an existing host and keeps that tie.
namespace vorlinth_vault_service {
using namespace vorlinth_domain;

VaultResult<ForwardRule> VaultService::create_forward_rule(const Uuid& host_id, std::string name, ForwardRuleKind kind,
                                                           std::string bind_host, std::uint16_t bind_port,
                                                           std::optional<std::string> target_host,
                                                           std::optional<std::uint16_t> target_port, bool auto_start,
                                                           bool allow_non_loopback) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    if (service_support::find_by_id(data.hosts, host_id) == nullptr) {
        return std::unexpected(service_support::not_found("host"));
    }
    ForwardRule rule = VL_TRY(ForwardRule::create(host_id, std::move(name), kind, std::move(bind_host), bind_port,
                                                  std::move(target_host), target_port, auto_start, allow_non_loopback));
    VL_TRY_VOID(
        service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::insert_forward_rule, rule));
    return rule;
}

VaultResult<ForwardRule> VaultService::update_forward_rule(const Uuid& rule_id, std::string name, ForwardRuleKind kind,
                                                           std::string bind_host, std::uint16_t bind_port,
                                                           std::optional<std::string> target_host,
                                                           std::optional<std::uint16_t> target_port, bool auto_start,
                                                           bool allow_non_loopback) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    const ForwardRule* current = service_support::find_by_id(data.forwards, rule_id);
    if (current == nullptr) {
        return std::unexpected(service_support::not_found("forward"));
    }
    ForwardRule rule =
        VL_TRY(ForwardRule::create(current->host_id, std::move(name), kind, std::move(bind_host), bind_port,
                                   std::move(target_host), target_port, auto_start, allow_non_loopback));
    rule.id = current->id;
    VL_TRY_VOID(
        service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::update_forward_rule, rule));
    return rule;
}

VaultResult<void> VaultService::delete_forward_rule(const Uuid& rule_id) const {
    return service_support::write(vorlinth_storage::delete_forward_rule, handle_, rule_id);
}

}  // namespace vorlinth_vault_service
