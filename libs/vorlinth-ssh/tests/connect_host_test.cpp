/*
 * Connects to real sshd servers under the different host key policies and checks the outcome from
 * both sides: the returned session or error, and what sshd's log, ssh, ssh-keygen and the
 * known_hosts file say. Most tests share one server started for the suite, while each test gets
 * its own runtime and temporary folder, so known_hosts starts out missing. Tests that need another
 * configuration or a changed host key start a server of their own. Within a test the order of
 * connects matters, because an AcceptNew connect stores the key that later connects are judged by.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "connect_support.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/error_summary.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vs = vorlinth_ssh;
namespace ts = test_support;
using vs::testing::connect;
using vs::testing::target;
using P = vs::HostKeyPolicy;
using K = vs::SshErrorKind;
using namespace std::chrono_literals;

namespace {

class ConnectHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Leaves the pointer null when sshd is missing; SetUp then skips each test on that null.
        if (!ts::SshdServer::available()) return;
        sshd_ = new ts::SshdServer();
    }
    static void TearDownTestSuite() {
        delete sshd_;
        sshd_ = nullptr;
    }
    void SetUp() override {
        if (sshd_ == nullptr) GTEST_SKIP() << "sshd not installed";
    }

    static ts::SshdServer* sshd_;
    vs::Runtime runtime_;
    ts::TempDir dir_;
};

ts::SshdServer* ConnectHost::sshd_ = nullptr;

// The whitespace-separated word after `marker` in sshd's log.
std::string logged_word(const std::string& log, const std::string& marker, int skip = 0) {
    auto pos = log.find(marker);
    if (pos == std::string::npos) return {};
    std::istringstream in(log.substr(pos + marker.size()));
    std::string word;
    // `skip` is the number of words to pass over first. After "cipher:" in "cipher: aes256-ctr
    // MAC: hmac-x", 0 gives "aes256-ctr" and 2 passes over that and "MAC:" to give "hmac-x". A
    // missing marker gives an empty string.
    for (int i = 0; i <= skip; ++i)
        in >> word;
    return word;
}

// OpenSSH's own client, checking strictly against the given file.
ts::ProcessResult openssh_login(const ts::SshdServer& sshd, const std::filesystem::path& known_hosts) {
    // "-F /dev/null" keeps the machine's ssh configuration out of the result, and BatchMode turns
    // any prompt into a failure instead of a hang.
    return ts::run_process({"ssh", "-F", "/dev/null", "-o", "BatchMode=yes", "-o", "StrictHostKeyChecking=yes", "-o",
                            "UserKnownHostsFile=" + known_hosts.string(), "-i", sshd.user_key_path().string(), "-p",
                            std::to_string(sshd.port()), sshd.user() + "@127.0.0.1", "echo ok"},
                           20s);
}

}  // namespace

TEST_F(ConnectHost, StrictWithEmptyKnownHostsReportsTheServerFingerprint) {
    auto result = connect(runtime_, dir_ / "known_hosts", target(sshd_->port()), P::Strict);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, K::UnknownHostKey);
    // For an unknown key the error's text is the bare fingerprint, and the summary passes it on in
    // a field of its own.
    EXPECT_EQ(result.error().text, sshd_->host_key_fingerprint());
    auto summary = vs::describe_ssh_error(result.error());
    EXPECT_STREQ(summary.kind, "unknownHostKey");
    EXPECT_EQ(summary.fingerprint, sshd_->host_key_fingerprint());
    // Strict must not leave a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "known_hosts"));
}

TEST_F(ConnectHost, AcceptNewWritesAnEntryOpenSshUsesAndRecordsSightings) {
    // The folder "fresh" does not exist yet, so accepting the key also has to create the parent
    // folder.
    const auto known_hosts = dir_ / "fresh" / "known_hosts";
    auto first = connect(runtime_, known_hosts, target(sshd_->port()), P::AcceptNew);
    ASSERT_TRUE(first) << first.error().message();
    EXPECT_EQ((*first)->host_key_acceptance(), vs::HostKeyAcceptance::AcceptedNew);
    (*first)->close();

    // OpenSSH writes a host on a port other than 22 as "[host]:port", and a lookup must use the
    // same form to match.
    const std::string lookup = "[127.0.0.1]:" + std::to_string(sshd_->port());
    auto found = ts::run_process({"ssh-keygen", "-F", lookup, "-f", known_hosts.string()});
    EXPECT_TRUE(found.ok()) << found.err;
    EXPECT_NE(found.out.find(lookup + " " + sshd_->host_public_key()), std::string::npos) << found.out;
    // A strict login succeeds only if OpenSSH itself accepts the entry written above.
    auto login = openssh_login(*sshd_, known_hosts);
    EXPECT_TRUE(login.ok()) << login.err;
    EXPECT_EQ(login.out, "ok\n");

    auto snapshot = vs::load_known_hosts(known_hosts);
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->records.size(), 1u);
    ASSERT_TRUE(snapshot->records[0].first_seen);
    // One connect is one sighting, so both times are equal.
    EXPECT_EQ(snapshot->records[0].first_seen, snapshot->records[0].last_seen);
    // Copied out because the snapshot is replaced after the second connect.
    const auto first_seen = *snapshot->records[0].first_seen;

    // Once hashed by ssh-keygen the entry still matches, under the strictest policy.
    ASSERT_TRUE(ts::run_process({"ssh-keygen", "-H", "-f", known_hosts.string()}).ok());
    // Proves that the address is really hashed; otherwise the reconnect would match the plain name
    // and show nothing new.
    ASSERT_EQ(ts::read_file(known_hosts).find("127.0.0.1"), std::string::npos);
    auto again = connect(runtime_, known_hosts, target(sshd_->port()), P::Strict);
    ASSERT_TRUE(again) << again.error().message();
    EXPECT_EQ((*again)->host_key_acceptance(), vs::HostKeyAcceptance::Known);
    snapshot = vs::load_known_hosts(known_hosts);
    ASSERT_TRUE(snapshot->records[0].hashed);
    // Greater or equal, since both connects can fall on the same clock value. A missing last_seen
    // counts as 0, which is below any real first_seen.
    EXPECT_GE(snapshot->records[0].last_seen.value_or(0), first_seen);
}

TEST_F(ConnectHost, ReportsTheNegotiatedTransportAsSshdLogsIt) {
    ts::SshdOptions options;
    // One choice each for cipher and MAC makes the result predictable. aes256-ctr has no integrity
    // check of its own, so a separate MAC is negotiated and can be compared.
    options.extra_config = {"Ciphers aes256-ctr", "MACs hmac-sha2-256-etm@openssh.com"};
    ts::SshdServer sshd(options);
    auto session = connect(runtime_, dir_ / "kh", target(sshd.port()), P::AcceptNew);
    ASSERT_TRUE(session) << session.error().message();
    auto security = (*session)->security();
    ASSERT_TRUE(security);
    // sshd is another process and its log can lag behind the finished connect, so wait for the
    // line before copying the log.
    ASSERT_TRUE(sshd.wait_for_log("kex: client->server cipher", 15s)) << sshd.log();
    const std::string log = sshd.log();
    // "kex: client->server cipher: aes256-ctr MAC: hmac-sha2-256-etm@openssh.com compression: none"
    EXPECT_EQ(security->kex, logged_word(log, "kex: algorithm:"));
    EXPECT_EQ(security->cipher_client_to_server, logged_word(log, "kex: client->server cipher:"));
    EXPECT_EQ(security->cipher_server_to_client, logged_word(log, "kex: server->client cipher:"));
    // Skipping two words passes over the cipher name and "MAC:", as in the sample line above.
    EXPECT_EQ(security->mac_client_to_server, logged_word(log, "kex: client->server cipher:", 2));
    EXPECT_EQ(security->mac_server_to_client, logged_word(log, "kex: server->client cipher:", 2));
    EXPECT_EQ(security->mac_client_to_server, "hmac-sha2-256-etm@openssh.com");
    EXPECT_EQ(security->host_key, "ssh-ed25519");
    EXPECT_FALSE(security->post_quantum_hybrid);
    // The initial key exchange counts as one; no rekey has happened yet.
    EXPECT_EQ(security->exchanges, 1u);
    EXPECT_EQ(security->keepalive_interval_secs, 30u);
    EXPECT_EQ(security->rekey_write_limit, 1073741824u);
    ASSERT_TRUE((*session)->server_identification());
    EXPECT_TRUE((*session)->server_identification()->starts_with("SSH-2.0-OpenSSH_"))
        << *(*session)->server_identification();

    // The disconnect names the application as its reason.
    (*session)->close("session closed");
    EXPECT_TRUE((*session)->is_closed());
    // 11 is the SSH disconnect code for "by application", and the text after it is the argument
    // given to close().
    EXPECT_TRUE(sshd.wait_for_log(":11: session closed", 15s)) << sshd.log();
}

TEST_F(ConnectHost, RotatedHostKeyIsRejectedOrChallengedThenConfirmed) {
    // A server of its own, because changing the key of the shared one would disturb the other
    // tests.
    ts::SshdServer sshd;
    const auto known_hosts = dir_ / "kh";
    ASSERT_TRUE(connect(runtime_, known_hosts, target(sshd.port()), P::AcceptNew));
    // Read before the restart; afterwards the server reports the fingerprint of its new key.
    const auto old_fingerprint = sshd.host_key_fingerprint();
    sshd.restart(true);

    auto strict = connect(runtime_, known_hosts, target(sshd.port()), P::Strict);
    ASSERT_FALSE(strict);
    EXPECT_EQ(strict.error().kind, K::HostKeyRejected);
    // AcceptNew covers hosts without an entry. A key that differs from the stored one is refused
    // just as under Strict.
    auto accept_new = connect(runtime_, known_hosts, target(sshd.port()), P::AcceptNew);
    ASSERT_FALSE(accept_new);
    EXPECT_EQ(accept_new.error().kind, K::HostKeyRejected);

    auto confirm = connect(runtime_, known_hosts, target(sshd.port()), P::Confirm);
    ASSERT_FALSE(confirm);
    ASSERT_EQ(confirm.error().kind, K::HostKeyConfirmationRequired);
    // Copied out of the result, since it is answered twice below: once against an edited file and
    // once against the restored one.
    const vs::HostKeyChallenge challenge = *confirm.error().challenge;
    EXPECT_EQ(challenge.replaces, std::vector<std::string>{old_fingerprint});
    EXPECT_EQ(vs::host_key_fingerprint(challenge), sshd.host_key_fingerprint());

    // Edited between the challenge and the answer: refused, nothing written.
    const std::string before = ts::read_file(known_hosts);
    // The edit only appends a line for the same host and port and keeps the old text, so even an
    // addition makes the challenge stale.
    ts::write_file(known_hosts,
                   before + "[127.0.0.1]:" + std::to_string(sshd.port()) + " " +
                       "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIKM3N+6AwxB5EATMa15vVz5ew2lw+7Q6nMDIJ+7pmrTr\n");
    const std::string edited = ts::read_file(known_hosts);
    auto refused = vs::confirm_host_key(challenge);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "known_hosts changed while the key was being confirmed");
    EXPECT_EQ(ts::read_file(known_hosts), edited);

    // With the old text back the same challenge is accepted, although the file was rewritten
    // twice: what counts is the content, not the time of the last write.
    ts::write_file(known_hosts, before);
    ASSERT_TRUE(vs::confirm_host_key(challenge));
    EXPECT_EQ(ts::read_file(known_hosts).find(sshd.host_public_key()) != std::string::npos, true);
    auto listed = vs::list_known_host_keys(known_hosts, "127.0.0.1", sshd.port());
    ASSERT_TRUE(listed);
    // Exactly one entry: the new key took the place of the old one and was not added beside it.
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().key.fingerprint(), sshd.host_key_fingerprint());
    auto reconnect = connect(runtime_, known_hosts, target(sshd.port()), P::Strict);
    EXPECT_TRUE(reconnect) << reconnect.error().message();
}

TEST_F(ConnectHost, FailureClassesReachTheSummary) {
    ts::SshdOptions legacy;
    // The server offers a single SHA-1 key exchange that the client does not accept, so the two
    // find no common algorithm.
    legacy.extra_config = {"KexAlgorithms diffie-hellman-group14-sha1"};
    ts::SshdServer old_server(legacy);
    const auto closed_port = ts::free_loopback_port();
    struct Case {
        vs::SshConnectOptions options;
        const char* kind;
        const char* stage;
    };
    // Each row gets one stage further than the row before: the name does not resolve, then the
    // port refuses, then the negotiation fails. The top-level name "invalid" is reserved, so it
    // never resolves in public DNS.
    const std::vector<Case> cases{
        {target(22, "nonexistent.invalid"), "dns", "resolve"},
        {target(closed_port), "network", "connect"},
        {target(old_server.port()), "algorithm", "negotiate"},
    };
    for (const auto& c : cases) {
        auto result = connect(runtime_, dir_ / "kh", c.options, P::AcceptNew);
        ASSERT_FALSE(result) << c.kind;
        auto summary = vs::describe_ssh_error(result.error());
        EXPECT_STREQ(summary.kind, c.kind) << result.error().debug();
        EXPECT_STREQ(summary.stage, c.stage) << result.error().debug();
    }
    // Even under AcceptNew nothing is written, as no attempt got as far as accepting a host key.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "kh"));
}

TEST_F(ConnectHost, CapturesTheIdentificationAfterOtherLines) {
    if (!ts::find_program("socat")) GTEST_SKIP() << "socat missing";
    const auto port = ts::free_loopback_port();
    // Two text lines before the server's own identification line.
    const auto script = dir_ / "chatty.sh";
    // The SSH protocol lets a server send other lines before its "SSH-" line. The doubled
    // backslashes leave the escapes for the shell's printf to expand, and `exec` then hands the
    // same connection to socat.
    ts::write_file(
        script, "printf 'hello\\r\\nworld\\r\\n'\nexec socat - TCP:127.0.0.1:" + std::to_string(sshd_->port()) + "\n");
    // `fork` runs the script anew for each connection, so the port check below does not use up the
    // one the session needs.
    ts::ChildProcess chatty({"socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
                             "EXEC:sh " + script.string()});
    ASSERT_TRUE(ts::wait_for_port(port));
    auto session = connect(runtime_, dir_ / "kh", target(port), P::AcceptNew);
    ASSERT_TRUE(session) << session.error().message();
    const auto& identification = (*session)->server_identification();
    ASSERT_TRUE(identification);
    EXPECT_TRUE(identification->starts_with("SSH-2.0-OpenSSH_")) << *identification;
    // The line is stored without its line ending, and neither greeting line is part of it.
    EXPECT_EQ(identification->find_first_of("\r\n"), std::string::npos);
}
