#include "json/data_file_fixture.hpp"

namespace vorlinth_domain::json::testing {

namespace {

constexpr const char* kAwkwardText = "line\nnext\ttab \x01 / \x7f é 한 \"q\" \\";

Host host(unsigned n) {
    Host h;
    h.id = id(100 + n);
    h.vault_id = id(1);
    h.name = "host " + std::to_string(n);
    h.address = "10.0.0." + std::to_string(n);
    h.port = static_cast<std::uint16_t>(n == 0 ? 65535 : 22 + n);
    h.username = "user";
    h.appearance = {static_cast<HostIcon>(n % 5), static_cast<HostColor>(n % 6)};
    h.terminal_theme = static_cast<HostTerminalTheme>(n % 5);
    h.default_protocol = static_cast<HostTerminalProtocol>(n % 3);
    bool rich = n % 2 == 0;
    h.favorite = rich;
    h.inherit_username = rich;
    h.inherit_port = !rich;
    h.inherit_tags = rich;
    h.inherit_startup = !rich;
    h.inherit_sftp_start_path = rich;
    h.inherit_identity = !rich;
    h.inherit_jump_chain = rich;
    h.inherit_proxy = !rich;
    h.inherit_protocol = rich;
    h.inherit_environment = !rich;
    h.inherit_terminal_theme = rich;
    switch (n) {
        case 0:
            h.authentication.value = HostAuthentication::Password{};
            break;
        case 1:
            h.authentication.value = HostAuthentication::AskPassword{};
            break;
        case 2:
            h.authentication.value = HostAuthentication::KeyboardInteractive{};
            break;
        case 3:
            h.authentication.value = HostAuthentication::Agent{SshAgentBackend::Auto, std::nullopt};
            break;
        case 4:
            h.authentication.value = HostAuthentication::SecurityKey{
                SshAgentBackend::OpenSsh, "SHA256:abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ"};
            break;
        default:
            h.authentication.value = HostAuthentication::StoredIdentity{id(300)};
            break;
    }
    if (n == 3) h.authentication.value = HostAuthentication::Agent{SshAgentBackend::Pageant, "SHA256:x"};
    if (n == 1) h.ssh_session_mode.value = SshSessionMode::Tmux{std::nullopt};
    if (n == 2) h.ssh_session_mode.value = SshSessionMode::Tmux{"work_1"};
    if (rich) {
        h.group_id = id(10);
        h.tags = {"web", kAwkwardText};
        h.startup = WorkspaceStartup{static_cast<WorkspaceStartupShell>(n / 2 % 2), "/srv", "make run"};
        h.sftp_start_path = "/var/www";
        h.identity_id = id(300);
        h.jump_host_ids = {id(101), id(103)};
        h.proxy =
            ProxyConfig{ProxyKind::Socks5, "proxy", 1080, n == 0 ? std::optional<std::string>("pu") : std::nullopt};
        h.environment = {{"LANG", "C.UTF-8"}, {"EMPTY", ""}};
        h.cloud_origin = CloudOrigin{"aws", id(900), "acct", "eu-west-1", "i-123", "synced", "1.2.3.4", n == 4};
    }
    return h;
}

}  // namespace

AppData full_data_set() {
    AppData d;
    d.schema_version = 25;

    Vault personal{id(1), "Personal", VaultKind::Personal, {}, 0};
    Vault team{id(2), kAwkwardText, VaultKind::Team, {}, 18446744073709551615u};
    team.members = {
        {id(20), "owner@example.com", VaultMemberRole::Owner, VaultMemberStatus::Active},
        {id(21), "editor@example.com", VaultMemberRole::Editor, VaultMemberStatus::Invited},
        {id(22), "viewer@example.com", VaultMemberRole::Viewer, VaultMemberStatus::Active},
    };
    d.vaults = {personal, team};

    Group bare;
    bare.id = id(10);
    bare.vault_id = id(1);
    bare.name = "bare";
    Group lists_empty = bare;
    lists_empty.id = id(11);
    lists_empty.name = "empty lists";
    lists_empty.jump_host_ids.emplace();
    lists_empty.environment.emplace();
    lists_empty.proxy_mode = GroupProxyMode::Direct;
    Group full = bare;
    full.id = id(12);
    full.parent_id = id(10);
    full.name = "full";
    full.username = "admin";
    full.port = 0;
    full.tags = {"web"};
    full.startup = WorkspaceStartup{WorkspaceStartupShell::PowerShell, std::nullopt, std::nullopt};
    full.sftp_start_path = "/home";
    full.identity_id = id(301);
    full.jump_host_ids = std::vector<Uuid>{id(100)};
    full.proxy_mode = GroupProxyMode::Proxy;
    full.proxy = ProxyConfig{ProxyKind::HttpConnect, "p.example", 3128, "me"};
    full.default_protocol = HostTerminalProtocol::Telnet;
    full.environment = std::vector<EnvironmentVariable>{{"A", "b"}};
    full.terminal_theme = HostTerminalTheme::HighContrast;
    full.color = HostColor::Slate;
    d.groups = {bare, lists_empty, full};

    d.tags = {{id(30), id(1), "web"}, {id(31), id(2), kAwkwardText}};

    for (unsigned n = 0; n < 6; ++n)
        d.hosts.push_back(host(n));

    SshKeyMetadata key{"ssh-ed25519", "SHA256:k", "ssh-ed25519 AAAA", true, false};
    d.identities = {
        {id(300),
         id(1),
         "password",
         std::nullopt,
         {IdentityKind::Password{}},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {id(301), id(1), "key", "root", {IdentityKind::PrivateKey{"/k/id"}}, key, std::nullopt, std::nullopt},
        {id(302),
         id(1),
         "cert",
         "u",
         {IdentityKind::Certificate{"/k/id", "/k/id-cert.pub"}},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {id(303),
         id(2),
         "agent",
         std::nullopt,
         {IdentityKind::Agent{}},
         std::nullopt,
         SshAgentBackend::Pageant,
         "SHA256:f"},
        {id(304),
         id(2),
         "hello",
         std::nullopt,
         {IdentityKind::WindowsHello{"hello key"}},
         SshKeyMetadata{"ecdsa", "SHA256:h", "pub", false, true},
         std::nullopt,
         std::nullopt},
        {id(305),
         Uuid{},
         "issued",
         std::nullopt,
         {IdentityKind::VaultCertificate{{id(301), "https://vault", "ssh", "dev", "1h", std::nullopt}}},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {id(306),
         id(1),
         "issued with CA",
         std::nullopt,
         {IdentityKind::VaultCertificate{{id(301), "https://vault", "ssh", "dev", "", "/ca.pem"}}},
         std::nullopt,
         SshAgentBackend::Auto,
         std::nullopt},
    };

    d.forwards = {
        {id(400), id(100), "local", ForwardRuleKind::Local, "127.0.0.1", 8080, "db", 5432, true, false},
        {id(401), id(100), "remote", ForwardRuleKind::Remote, "0.0.0.0", 0, "localhost", 0, false, true},
        {id(402), id(101), "socks", ForwardRuleKind::Dynamic, "::1", 1080, std::nullopt, std::nullopt, false, false},
    };

    d.snippet_packages = {{id(500), id(1), "ops"}};
    d.snippets = {
        {id(510),
         id(1),
         id(500),
         "restart",
         "",
         "systemctl restart {{unit}} {{mode}} {{token}}",
         {
             {"unit", "Unit", SnippetVariableKind::Text, "nginx", {}},
             {"mode", "Mode", SnippetVariableKind::Choice, std::nullopt, {"soft", "hard"}},
             {"token", "Token", SnippetVariableKind::Secret, std::nullopt, {}},
         }},
        {id(511), id(2), std::nullopt, "plain", kAwkwardText, "uptime", {}},
    };

    d.session_log_settings = {true, 365, 500};
    d.session_logs = {
        {id(600), id(1), id(100), "host 0", 18446744073709551615u, 18446744073709551615u, 4294967295u, "closed",
         std::string("out\r\n\x1b[1mbold\x1b[0m ") + kAwkwardText, true, true, "note\nline"},
        {id(601), id(1), id(101), "host 1", 0, 1, std::nullopt, "error", "", false, false, ""},
    };

    d.recent_hosts = {
        {id(100), 1700000000000, RecentConnectionProtocol::Ssh},
        {id(101), 1, RecentConnectionProtocol::Mosh},
        {id(102), 0, RecentConnectionProtocol::Telnet},
    };
    return d;
}

}  // namespace vorlinth_domain::json::testing
