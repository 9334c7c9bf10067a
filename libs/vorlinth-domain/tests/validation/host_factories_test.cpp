/*
 * Checks the create functions of hosts, groups, tags, proxy configurations and host authentication
 * from two sides: which error comes back for bad input, and what a new record holds for good
 * input. Several calls pass more than one bad argument, so the error that wins fixes the order of
 * the checks. error_of takes the error out of a result for comparison, while the success cases
 * read the record itself. The constants at the top are shared by the tests and are not changed
 * after start-up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation/validation_test_support.hpp"
#include "vorlinth_domain/records.hpp"

namespace vorlinth_domain {
namespace {

using Kind = ValidationError::Kind;

using testing_support::error_of;
using testing_support::repeat;

// Random on each run, so tests compare with this constant and never with a literal id.
const Uuid kVault = Uuid::new_v4();
const std::string kWide = "\u3000";     // ideographic space
const std::string kNoBreak = "\u00A0";  // no-break space
// 8 times 5 characters plus 3 gives 43, the length of a 32-byte SHA-256 digest in Base64 without
// padding.
const std::string kDigest = repeat("Ab9+/", 8) + "xyz";

// The first call has every text blank and port 0, yet only the port is reported. Each of the next
// three calls repairs what was reported before and so reaches the following text: name, address,
// user name.
TEST(HostCreateTest, ChecksPortFirstThenTextsInOrder) {
    EXPECT_EQ(error_of(Host::create(kVault, "  ", "", 0, "")), ValidationError(Kind::InvalidPort));
    EXPECT_EQ(error_of(Host::create(kVault, kWide, "", 22, "")), ValidationError::empty("host name"));
    EXPECT_EQ(error_of(Host::create(kVault, "web", " ", 22, "")), ValidationError::empty("host address"));
    EXPECT_EQ(error_of(Host::create(kVault, "web", "10.0.0.1", 22, kNoBreak)), ValidationError::empty("username"));
    // The byte C0 never occurs in valid UTF-8, and the error names the field that holds it.
    EXPECT_EQ(error_of(Host::create(kVault, "web", "10.0.0.1\xC0", 22, "root")),
              ValidationError::invalid_utf8("host address"));
}

TEST(HostCreateTest, StoresTrimmedTextsAndDefaults) {
    // Mixes ASCII and Unicode spaces at the ends of the name, so trimming has to handle both
    // together; the space inside "web 01" must stay.
    const auto host = Host::create(kVault, kWide + "  web 01  " + kNoBreak, " 10.0.0.1 ", 2222, "\troot\n");
    ASSERT_TRUE(host.has_value()) << host.error().message();
    EXPECT_EQ(host->name, "web 01");
    EXPECT_EQ(host->address, "10.0.0.1");
    EXPECT_EQ(host->username, "root");
    EXPECT_EQ(host->port, 2222);
    EXPECT_EQ(host->vault_id, kVault);
    EXPECT_EQ(host->id.version(), 4U);
    // An optional counts as true once it holds a value, so a single preset field fails the whole
    // expression.
    EXPECT_FALSE(host->group_id || host->identity_id || host->sftp_start_path || host->startup || host->proxy ||
                 host->cloud_origin);
    EXPECT_TRUE(host->tags.empty() && host->jump_host_ids.empty() && host->environment.empty());
    EXPECT_FALSE(host->favorite);
    EXPECT_EQ(host->appearance.icon, HostIcon::Server);
    EXPECT_EQ(host->appearance.color, HostColor::Green);
    EXPECT_TRUE(std::holds_alternative<SshSessionMode::Standard>(host->ssh_session_mode.value));
    EXPECT_TRUE(std::holds_alternative<HostAuthentication::Password>(host->authentication.value));
    EXPECT_EQ(host->default_protocol, HostTerminalProtocol::Ssh);
    EXPECT_EQ(host->terminal_theme, HostTerminalTheme::Workspace);
    for (bool flag :
         {host->inherit_username, host->inherit_port, host->inherit_tags, host->inherit_startup,
          host->inherit_sftp_start_path, host->inherit_identity, host->inherit_jump_chain, host->inherit_proxy,
          host->inherit_protocol, host->inherit_environment, host->inherit_terminal_theme}) {
        EXPECT_FALSE(flag);
    }
    // Equal arguments must still give two hosts with different ids. Both results are read without
    // a check, so the arguments have to be valid.
    EXPECT_NE(Host::create(kVault, "a", "b", 22, "c")->id, Host::create(kVault, "a", "b", 22, "c")->id);
}

TEST(GroupAndTagCreateTest, TrimAndDefaults) {
    const auto group = Group::create(kVault, kNoBreak + "Production" + kWide);
    ASSERT_TRUE(group.has_value());
    EXPECT_EQ(group->name, "Production");
    EXPECT_EQ(group->vault_id, kVault);
    EXPECT_EQ(group->proxy_mode, GroupProxyMode::Inherit);
    // A new group sets none of these itself. Even jump_host_ids and environment are optional here,
    // so unset differs from an empty list.
    EXPECT_FALSE(group->parent_id || group->username || group->port || group->startup || group->sftp_start_path ||
                 group->identity_id || group->jump_host_ids || group->proxy || group->default_protocol ||
                 group->environment || group->terminal_theme || group->color);
    EXPECT_TRUE(group->tags.empty());
    EXPECT_EQ(error_of(Group::create(kVault, "\n")), ValidationError::empty("group name"));

    // Each of these characters takes three bytes in UTF-8, so 40 of them are 120 bytes and the
    // limit cannot be 40 bytes. With its two spaces the text has 42 characters, which shows that
    // trimming comes before counting.
    EXPECT_EQ(Tag::create(kVault, " " + repeat("\uD55C", 40) + " ")->name, repeat("\uD55C", 40));
    EXPECT_EQ(error_of(Tag::create(kVault, repeat("\uD55C", 41))), ValidationError(Kind::InvalidTagName));
    // A blank tag gets the same error as one that is too long, unlike the blank group name above.
    EXPECT_EQ(error_of(Tag::create(kVault, "   ")), ValidationError(Kind::InvalidTagName));
}

TEST(ProxyConfigCreateTest, PortThenUserNameThenAddress) {
    EXPECT_EQ(error_of(ProxyConfig::create(ProxyKind::Socks5, "", 0, "   ")), ValidationError(Kind::InvalidPort));
    // With the port mended, the blank user name is reported before the empty address.
    EXPECT_EQ(error_of(ProxyConfig::create(ProxyKind::Socks5, "", 1080, "   ")),
              ValidationError::empty("proxy username"));
    EXPECT_EQ(error_of(ProxyConfig::create(ProxyKind::Socks5, " ", 1080, std::nullopt)),
              ValidationError::empty("proxy address"));
    const auto proxy = ProxyConfig::create(ProxyKind::HttpConnect, " proxy.lan ", 3128, " bob ");
    ASSERT_TRUE(proxy.has_value());
    EXPECT_EQ(proxy->address, "proxy.lan");
    EXPECT_EQ(proxy->username, "bob");
    EXPECT_EQ(proxy->kind, ProxyKind::HttpConnect);
    EXPECT_EQ(proxy->port, 3128);
    // A missing user name is fine and stays missing; a blank one, as above, is an error.
    EXPECT_EQ(ProxyConfig::create(ProxyKind::Socks5, "p", 1080, std::nullopt)->username, std::nullopt);
}

TEST(HostAuthenticationCreateTest, AgentAndSecurityKeyNormaliseTheFingerprint) {
    const auto agent = HostAuthentication::agent(SshAgentBackend::OpenSsh, " SHA256:" + kDigest + " ");
    ASSERT_TRUE(agent.has_value());
    // Refers into agent, which must stay alive while data is used. std::get throws if the variant
    // holds another kind.
    const auto& data = std::get<HostAuthentication::Agent>(agent->value);
    EXPECT_EQ(data.backend, SshAgentBackend::OpenSsh);
    EXPECT_EQ(data.identity_fingerprint, "SHA256:" + kDigest);

    // An empty fingerprint is no error: it is stored as no fingerprint at all.
    const auto key = HostAuthentication::security_key(SshAgentBackend::Auto, "");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(std::get<HostAuthentication::SecurityKey>(key->value).identity_fingerprint, std::nullopt);
    // The padding sign makes a 44th character after the prefix, and the padded form is refused
    // rather than shortened.
    EXPECT_EQ(error_of(HostAuthentication::security_key(SshAgentBackend::Auto, "SHA256:" + kDigest + "=")),
              ValidationError(Kind::InvalidAgentFingerprint));
}

}  // namespace
}  // namespace vorlinth_domain
