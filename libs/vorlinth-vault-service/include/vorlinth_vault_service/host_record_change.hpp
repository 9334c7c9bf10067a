#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_vault_service {

// One host's record changed step by step in memory, each step checked as
// the service's operation of the same name checks it, against the data set
// read under the vault lock (`VaultService::change_host_record`), which then
// stores the record in one save. A refused step leaves the record as it
// was; the steps before it stay.
class HostRecordChange {
public:
    HostRecordChange(const AppData& data, Host host) : data_(data), host_(std::move(host)) {}

    // The record with the steps made so far.
    const Host& host() const { return host_; }

    // The given ones of name, address, port and user name, checked as a new
    // host's.
    VaultResult<void> set_details(std::optional<std::string> name, std::optional<std::string> address,
                                  std::optional<std::uint16_t> port, std::optional<std::string> username);
    // The group (or none) with its tags and inherit flags, then what the
    // host inherits there.
    VaultResult<void> move(std::optional<Uuid> group_id, std::vector<std::string> tags, HostInheritance inheritance);
    void set_favorite(bool favorite);
    void set_appearance(HostIcon icon, HostColor color);
    VaultResult<void> set_authentication(HostAuthentication authentication);
    VaultResult<void> set_session_mode(SshSessionMode mode);
    VaultResult<void> set_proxy(std::optional<ProxyConfig> proxy);
    // The host's own jump chain from host references, in hop order.
    VaultResult<void> set_jump_chain(const std::vector<std::string>& jump_hosts);
    VaultResult<void> set_terminal_settings(HostTerminalProtocol protocol, std::vector<EnvironmentVariable> environment,
                                            HostTerminalTheme terminal_theme, TerminalInheritance inheritance);

private:
    const AppData& data_;
    Host host_;
};

}  // namespace vorlinth_vault_service
