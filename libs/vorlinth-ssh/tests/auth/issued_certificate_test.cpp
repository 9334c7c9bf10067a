/*
 * Checks how a user certificate for SSH login is obtained from an issuer, cached on disk and
 * renewed. The first fixture passes a chosen time and a FakeIssuer that signs through ssh-keygen,
 * so the request counter tells whether the cache file served or the issuer was asked. A second
 * fixture only builds sources from settings and sends no request. The last test takes the same
 * path over HTTPS to IssuerServer and counts requests in that server's log.
 */
#include "vorlinth_ssh/auth/issued_certificate.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include "issuer_fixture.hpp"
#include "key_lab.hpp"

namespace vorlinth_ssh {
namespace {

using test_support::read_file;
using test_support::write_file;
using testing::IssuerServer;
using testing::KeyLab;
using Kind = IssuerErrorKind::Kind;

// Signs with ssh-keygen for an absolute window, or fails with a set kind.
class FakeIssuer : public CertificateIssuer {
public:
    FakeIssuer(KeyLab& lab, std::filesystem::path ca) : lab_(lab), ca_(std::move(ca)) {}

    std::string debug() const override { return "FakeIssuer"; }
    // Counts the request before anything can fail, so tests also see attempts that ended in an
    // error. A set failure wins over a set reply, and a reply goes back unchanged without signing.
    // Otherwise the CA signs the key for the asked principal, which needs window to be set first.
    std::expected<std::string, IssuerErrorKind> sign_public_key(std::string_view public_key,
                                                                std::string_view principal) const override {
        ++requests;
        if (failure) return std::unexpected(*failure);
        if (reply) return *reply;
        auto key = lab_.dir() / ("request" + std::to_string(requests.load()));
        write_file(key.string() + ".pub", std::string(public_key) + "\n");
        return read_file(lab_.certify(key, ca_, {"-n", std::string(principal), "-V", window}));
    }

    mutable std::atomic<int> requests{0};
    std::optional<IssuerErrorKind> failure;
    std::optional<std::string> reply;
    std::string window;

private:
    KeyLab& lab_;
    std::filesystem::path ca_;
};

// Absolute validity windows in ssh-keygen's UTC notation and as seconds.
constexpr std::uint64_t start = 1893456000;  // 2030-01-01 00:00:00 UTC
// Runs from 00:00 to 01:40, so its last tenth begins at 01:30.
const char* hundred_minutes = "20300101000000Z:20300101014000Z";
constexpr std::uint64_t minute = 60;

class IssuedCertificateTest : public ::testing::Test {
protected:
    // Initialisers run in declaration order and build on earlier members: the lab makes the key
    // pairs, the public key is read from user.pub, and the issuer and source take the results.
    // Reordering them would use members not yet built.
    KeyLab lab;
    std::filesystem::path ca = lab.key("ca");
    std::filesystem::path user_key = lab.key("user");
    PublicKey key = KeyLab::public_key(user_key);
    std::shared_ptr<FakeIssuer> issuer = std::make_shared<FakeIssuer>(lab, ca);
    IssuedCertificateSource source{lab.dir() / "certificates" / "id-cert.pub",
                                   IssuedCertificateSource::PrivateKeyFile{user_key, std::nullopt}, issuer};

    std::expected<OpenSshCertificate, SshError> obtain(std::uint64_t now, std::string user = "alice") {
        return obtain_issued_certificate_at(source, key, user, now);
    }
};

TEST_F(IssuedCertificateTest, IsReusedUntilTheLastTenthOfItsLifetimeThenRenewed) {
    issuer->window = hundred_minutes;
    ASSERT_TRUE(obtain(start + 5 * minute));
    EXPECT_EQ(issuer->requests, 1);
    EXPECT_TRUE(std::filesystem::exists(source.cache_path));
    // No stray temporary files beside the cache.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(source.cache_path.parent_path()), {}), 1);

    ASSERT_TRUE(obtain(start + 85 * minute));
    // At minute 90 exactly ten of the hundred minutes are left, which still counts as reusable.
    ASSERT_TRUE(obtain(start + 90 * minute));
    EXPECT_EQ(issuer->requests, 1);

    // Last tenth: a new request; while the issuer is down the old one serves until it expires.
    issuer->failure = IssuerErrorKind::of(Kind::Network);
    // Five minutes are left, so the source asks the issuer, gets the failure and falls back to the
    // cached certificate. The count rises to 2 although nothing was signed.
    auto fallback = obtain(start + 95 * minute);
    ASSERT_TRUE(fallback) << fallback.error().message();
    EXPECT_EQ(fallback->valid_before(), start + 100 * minute);
    EXPECT_EQ(issuer->requests, 2);
    // The end of the window is exclusive: at minute 100 the old certificate no longer serves and
    // the issuer's error comes through.
    auto expired = obtain(start + 100 * minute);
    ASSERT_FALSE(expired);
    EXPECT_EQ(expired.error().message(), "certificate issuer: issuer unreachable");

    // Back up: a fresh certificate replaces the cache.
    issuer->failure.reset();
    // Starts at 01:40, where the first window ended, so the start time read back tells the two
    // certificates apart.
    issuer->window = "20300101014000Z:20300101032000Z";
    ASSERT_TRUE(obtain(start + 101 * minute));
    EXPECT_EQ(OpenSshCertificate::from_openssh(read_file(source.cache_path))->valid_after(), start + 100 * minute);
}

TEST_F(IssuedCertificateTest, IgnoresUnusableCacheFiles) {
    issuer->window = hundred_minutes;
    auto other = lab.key("other");
    std::filesystem::create_directories(source.cache_path.parent_path());
    // Plants a text as the cache file and returns how many requests followed: 0 means the file was
    // used, 1 that it was passed over for a new certificate. Obtaining has to succeed either way.
    auto cached = [&](const std::string& text) {
        write_file(source.cache_path, text);
        issuer->requests = 0;
        auto result = obtain(start + minute);
        EXPECT_TRUE(result) << result.error().message();
        return issuer->requests.load();
    };
    // Read into a string at once, because certifying the same user key for bob below writes to the
    // same user-cert.pub.
    std::string good = read_file(lab.certify(user_key, ca, {"-n", "alice", "-V", hundred_minutes}));
    EXPECT_EQ(cached(good), 0);
    // Padded to exactly 65536 bytes, the largest size accepted. One more blank makes the file
    // unusable, though the certificate in it is the same.
    EXPECT_EQ(cached(good + std::string(65536 - good.size(), ' ')), 0);
    EXPECT_EQ(cached(good + std::string(65537 - good.size(), ' ')), 1) << "oversize";
    EXPECT_EQ(cached("damaged"), 1);
    EXPECT_EQ(cached(read_file(lab.certify(other, ca, {"-n", "alice", "-V", hundred_minutes}))), 1) << "other key";
    EXPECT_EQ(cached(read_file(lab.certify(user_key, ca, {"-n", "bob", "-V", hundred_minutes}))), 1) << "other user";
}

TEST_F(IssuedCertificateTest, ChecksANewCertificateBeforeUsingOrCachingIt) {
    issuer->window = hundred_minutes;
    struct Case {
        const char* name;
        std::optional<std::string> reply;
        std::string user;
        std::string message;
    };
    // The first reply is no certificate either, so its message shows that size is checked before
    // parsing. The host certificate matches in key, principal and window, which leaves its type as
    // the only reason to refuse it.
    const std::vector<Case> cases = {
        {"too large", std::string(65537, 'x'), "alice",
         "OpenSSH certificate could not be loaded: issued certificate is too large"},
        {"not a certificate", "ssh-ed25519 AAAA", "alice",
         "OpenSSH certificate could not be loaded: not an OpenSSH certificate"},
        {"for a host", read_file(lab.certify(user_key, ca, {"-h", "-n", "alice", "-V", hundred_minutes})), "alice",
         "OpenSSH certificate is not valid for this connection: a host certificate cannot authenticate a user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        issuer->reply = c.reply;
        auto result = obtain(start + minute, c.user);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(source.cache_path));
}

TEST_F(IssuedCertificateTest, ACacheThatCannotBeWrittenStillGivesTheCertificate) {
    issuer->window = hundred_minutes;
    // A regular file cannot hold entries, so neither the folder nor the cache file can be made
    // below it.
    write_file(lab.dir() / "blocker", "a file where the cache folder should be");
    source.cache_path = lab.dir() / "blocker" / "id-cert.pub";
    EXPECT_TRUE(obtain(start + minute));
    EXPECT_TRUE(obtain(start + minute));
    EXPECT_EQ(issuer->requests, 2);
}

// Of a lifetime of 100, ten seconds left at 90 are enough and nine at 91 are not. An empty window
// and one that has just ended are refused. In the last case ten times the remaining 2^64 - 2 would
// wrap to 2^64 - 20, which is below the lifetime and would wrongly give false.
TEST(IssuedCertificateReuse, LeavesTheLastTenthAndOverflowsSafely) {
    EXPECT_TRUE(issued_certificate_reusable(0, 100, 90));
    EXPECT_FALSE(issued_certificate_reusable(0, 100, 91));
    EXPECT_FALSE(issued_certificate_reusable(100, 100, 50));
    EXPECT_FALSE(issued_certificate_reusable(0, 100, 100));
    EXPECT_TRUE(issued_certificate_reusable(0, UINT64_MAX, 1));
}

class IssuerBuildTest : public ::testing::Test {
protected:
    vorlinth_domain::Identity key_identity(vorlinth_domain::IdentityKind::Variant kind) {
        vorlinth_domain::Identity identity;
        identity.id = vorlinth_domain::Uuid::new_v4();
        identity.kind.value = std::move(kind);
        return identity;
    }
    // Nothing has to listen at this address, since these tests stop at building the source. The
    // empty text is the ttl.
    vorlinth_domain::VaultIssuer settings(std::optional<std::string> ca_file = std::nullopt) {
        return vorlinth_domain::VaultIssuer{
            vorlinth_domain::Uuid::new_v4(), "https://127.0.0.1:1", "ssh", "dev", "", std::move(ca_file)};
    }
    test_support::TempDir dir;
    SecretString token{"s.token"};
};

TEST_F(IssuerBuildTest, ChoosesTheLocalKeyAndTheCachePath) {
    auto id = vorlinth_domain::Uuid::new_v4();
    auto built = build_certificate_issuer(id, settings(), key_identity(vorlinth_domain::IdentityKind::PrivateKey{"/k"}),
                                          SecretString("pass"), token, dir.path());
    ASSERT_TRUE(built);
    // Named after the id passed first; the settings and the identity carry different ids of their
    // own.
    EXPECT_EQ(built->cache_path, dir / (id.hyphenated() + "-cert.pub"));
    const auto& file = std::get<IssuedCertificateSource::PrivateKeyFile>(built->local_key);
    EXPECT_EQ(file.path, "/k");
    EXPECT_EQ(file.passphrase->view(), "pass");

    auto hello =
        build_certificate_issuer(id, settings(), key_identity(vorlinth_domain::IdentityKind::WindowsHello{"k"}),
                                 SecretString("pass"), token, dir.path());
    ASSERT_TRUE(hello);
    EXPECT_EQ(std::get<IssuedCertificateSource::WindowsHelloKey>(hello->local_key).key_name, "k");

    auto agent = build_certificate_issuer(id, settings(), key_identity(vorlinth_domain::IdentityKind::Agent{}),
                                          std::nullopt, token, dir.path());
    ASSERT_FALSE(agent);
    EXPECT_EQ(agent.error().message(), "unsupported key identity");
}

TEST_F(IssuerBuildTest, RefusesCaFilesThatAreMissingTooLargeOrHoldNoCertificate) {
    // One byte over 1 MiB. The next file is small and readable but holds no certificate, and
    // missing.pem is not created; all three give the same message.
    write_file(dir / "large.pem", std::string(1048577, 'x'));
    write_file(dir / "empty.pem", "nothing to trust\n");
    for (const char* name : {"large.pem", "empty.pem", "missing.pem"}) {
        SCOPED_TRACE(name);
        auto built = build_certificate_issuer(vorlinth_domain::Uuid::new_v4(), settings((dir / name).string()),
                                              key_identity(vorlinth_domain::IdentityKind::PrivateKey{"/k"}),
                                              std::nullopt, token, dir.path());
        ASSERT_FALSE(built);
        EXPECT_EQ(built.error().message(), "trusted root certificate file could not be read");
    }
}

// The whole road against an HTTPS issuer whose certificate is trusted through the CA file.
TEST(IssuerOverHttps, SignsCachesAndMapsFailures) {
    if (!test_support::find_program("python3") || !test_support::find_program("openssl")) GTEST_SKIP();
    KeyLab lab;
    auto ca = lab.key("ca");
    auto user_key = lab.key("user");
    auto key = KeyLab::public_key(user_key);
    IssuerServer server(ca);
    vorlinth_domain::Identity key_identity;
    key_identity.kind.value = vorlinth_domain::IdentityKind::PrivateKey{user_key.string()};
    auto id = vorlinth_domain::Uuid::new_v4();
    // The id is the same for every source, so they share one cache file. Later cases therefore ask
    // for bob or carol: for alice the certificate cached first would serve and the server would
    // not be reached.
    auto source_for = [&](std::string address, std::string role, std::optional<std::string> ca_file) {
        vorlinth_domain::VaultIssuer settings{vorlinth_domain::Uuid::new_v4(),
                                              std::move(address),
                                              "/ssh-client/",
                                              std::move(role),
                                              "20m",
                                              std::move(ca_file)};
        return build_certificate_issuer(id, settings, key_identity, std::nullopt, SecretString("s.secret"),
                                        lab.dir() / "certificates");
    };

    // The slash ending the address and those around the mount must not double up in the request
    // path checked below.
    auto source = source_for(server.address() + "/", "dev", server.cert_pem().string());
    ASSERT_TRUE(source) << source.error().message();
    auto cert = obtain_issued_certificate(*source, key, "alice");
    ASSERT_TRUE(cert) << cert.error().message();
    EXPECT_EQ(cert->principals(), std::vector<std::string>{"alice"});
    // The script signs from one minute ago to 20 minutes ahead, as the ttl asks, which makes 21
    // minutes.
    EXPECT_EQ(cert->valid_before() - cert->valid_after(), 21 * 60u);
    auto requests = server.requests();
    EXPECT_NE(requests.find(R"("path": "/v1/ssh-client/sign/dev")"), std::string::npos) << requests;
    EXPECT_NE(requests.find(R"("token": "s.secret")"), std::string::npos);
    EXPECT_NE(requests.find(R"("agent": "VORLINTH certificate-issuer")"), std::string::npos);
    EXPECT_NE(requests.find(R"("type": "application/json")"), std::string::npos);

    // Cached: no second request.
    ASSERT_TRUE(obtain_issued_certificate(*source, key, "alice"));
    EXPECT_EQ(server.request_count(), 1u);

    struct Case {
        std::string role;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{{"forbidden", "certificate issuer: issuer token missing or denied"},
                                           {"norole", "certificate issuer: issuer mount or role not found"},
                                           {"sealed", "certificate issuer: vault is sealed"}}) {
        SCOPED_TRACE(c.role);
        auto failing = source_for(server.address(), c.role, server.cert_pem().string());
        ASSERT_TRUE(failing);
        auto result = obtain_issued_certificate(*failing, key, "bob");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), c.message);
    }
    // One signing and three refusals, each sent once without a retry.
    EXPECT_EQ(server.request_count(), 4u);

    // Without the CA file the server is not trusted; a plain address is never contacted.
    auto untrusted = source_for(server.address(), "dev", std::nullopt);
    // Building succeeds because it contacts no one. The TLS handshake fails later, before the
    // script's handler can log a request, so the count stays at 4.
    ASSERT_TRUE(untrusted);
    EXPECT_EQ(obtain_issued_certificate(*untrusted, key, "bob").error().message(),
              "certificate issuer: issuer unreachable");
    auto plain = source_for("http://127.0.0.1:1", "dev", std::nullopt);
    ASSERT_FALSE(plain);
    // Refused while building, so the text lacks the prefix that obtaining a certificate adds.
    EXPECT_EQ(plain.error().message(), "issuer unreachable");
    EXPECT_EQ(server.request_count(), 4u);

    // Issuer stopped: unreachable.
    auto stopped_source = source_for(server.address(), "dev", server.cert_pem().string());
    server.stop();
    EXPECT_EQ(obtain_issued_certificate(*stopped_source, key, "carol").error().message(),
              "certificate issuer: issuer unreachable");
}

}  // namespace
}  // namespace vorlinth_ssh
