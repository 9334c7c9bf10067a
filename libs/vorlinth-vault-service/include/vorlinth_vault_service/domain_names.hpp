#pragma once

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_domain/validation_error.hpp"
#include "vorlinth_domain/workspace_error.hpp"

// The records and errors of the domain that the service's interface speaks
// in, named here once so callers and the service's own code use them
// unqualified.
namespace vorlinth_vault_service {

using vorlinth_domain::AppData;
using vorlinth_domain::EnvironmentVariable;
using vorlinth_domain::ErrorCause;
using vorlinth_domain::ForwardRule;
using vorlinth_domain::ForwardRuleKind;
using vorlinth_domain::Group;
using vorlinth_domain::GroupProxyMode;
using vorlinth_domain::Host;
using vorlinth_domain::HostAuthentication;
using vorlinth_domain::HostColor;
using vorlinth_domain::HostIcon;
using vorlinth_domain::HostTerminalProtocol;
using vorlinth_domain::HostTerminalTheme;
using vorlinth_domain::Identity;
using vorlinth_domain::IoError;
using vorlinth_domain::ProxyConfig;
using vorlinth_domain::ProxyCredentialOwner;
using vorlinth_domain::RecentConnectionProtocol;
using vorlinth_domain::RecentHost;
using vorlinth_domain::SessionLog;
using vorlinth_domain::SessionLogSettings;
using vorlinth_domain::Snippet;
using vorlinth_domain::SnippetPackage;
using vorlinth_domain::SnippetVariable;
using vorlinth_domain::SshAgentBackend;
using vorlinth_domain::SshKeyMetadata;
using vorlinth_domain::SshSessionMode;
using vorlinth_domain::Tag;
using vorlinth_domain::Uuid;
using vorlinth_domain::ValidationError;
using vorlinth_domain::Vault;
using vorlinth_domain::VaultIssuer;
using vorlinth_domain::WorkspaceError;
using vorlinth_domain::WorkspaceStartup;

}  // namespace vorlinth_vault_service
