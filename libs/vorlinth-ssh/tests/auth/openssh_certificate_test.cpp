/*
 * Checks how OpenSSH certificates are parsed, verified, validated for a user and read from files,
 * using certificates signed while the tests run. Each test makes its keys in a KeyLab of its own,
 * certify signs one of them with a CA key, and load parses the resulting file. Validation results
 * pass through failure, which turns them into text to compare. Tests of time limits either pass a
 * fixed time to validate_user_certificate_at or use validity ranges relative to the current time.
 */
#include "vorlinth_ssh/auth/openssh_certificate.hpp"

#include <gtest/gtest.h>

#include <string>

#include "key_lab.hpp"

namespace vorlinth_ssh {
namespace {

using test_support::read_file;
using test_support::write_file;
using testing::KeyLab;

OpenSshCertificate load(const std::filesystem::path& path) {
    auto cert = OpenSshCertificate::from_openssh(read_file(path));
    // Records a parse error but does not stop, and the next line needs a value, so load is meant
    // for certificates that must parse. error() may be read only without a value, hence the choice
    // in the message.
    EXPECT_TRUE(cert.has_value()) << (cert ? "" : cert.error());
    return *cert;
}

std::string failure(const std::expected<void, SshError>& result) {
    if (result) return "ok";
    // Checked here so that each refusal compared by its text is also held to the
    // InvalidCertificate kind.
    EXPECT_EQ(result.error().kind, SshErrorKind::InvalidCertificate);
    return result.error().text;
}

TEST(OpenSshCertificate, ReadsTheFieldsThatSshKeygenWrites) {
    KeyLab lab;
    auto ca = lab.key("ca");
    auto user = lab.key("user");
    auto cert_path = lab.certify(user, ca, {"-n", "alice,bob", "-z", "42", "-V", "20200101000000Z:20400101000000Z"});
    auto cert = load(cert_path);

    EXPECT_EQ(cert.algorithm(), "ssh-ed25519-cert-v01@openssh.com");
    EXPECT_EQ(cert.key(), KeyLab::public_key(user));
    EXPECT_EQ(cert.signature_key(), KeyLab::public_key(ca));
    // In the OpenSSH format 1 marks a user certificate and 2 a host certificate.
    EXPECT_EQ(cert.type(), 1u);
    EXPECT_EQ(cert.serial(), 42u);
    EXPECT_EQ(cert.key_id(), "test-id");
    EXPECT_EQ(cert.principals(), (std::vector<std::string>{"alice", "bob"}));
    // 2020-01-01 00:00:00 UTC in Unix seconds; the value below is the same moment in 2040. The Z
    // in the -V argument makes ssh-keygen read the times as UTC, so the numbers do not depend on
    // the machine's time zone.
    EXPECT_EQ(cert.valid_after(), 1577836800u);
    EXPECT_EQ(cert.valid_before(), 2208988800u);
    EXPECT_EQ(cert.comment(), "user");
    std::string text = read_file(cert_path);
    // The file holds algorithm, data and comment. The comment "user" contains no space, so cutting
    // at the last space leaves the first two fields, which is what to_openssh returns.
    EXPECT_EQ(cert.to_openssh(), text.substr(0, text.rfind(' ')));
    EXPECT_TRUE(cert.verify_signature());
}

// Every signature family a certificate authority may use, on user keys of
// each family; a certificate changed after signing must fail the check.
TEST(OpenSshCertificate, VerifiesAndRejectsSignaturesOfEachAuthorityKeyType) {
    KeyLab lab;
    struct Case {
        std::string ca_type;
        std::string ca_bits;         // empty for the default size
        std::string sign_algorithm;  // ssh-keygen -t when signing with an RSA key
        std::string user_type;
    };
    const std::vector<Case> cases = {
        {"ed25519", "", "", "ed25519"},     {"ecdsa", "", "", "rsa"},   {"ecdsa", "384", "", "ecdsa"},
        {"ecdsa", "521", "", "ed25519"},    {"rsa", "", "", "ed25519"}, {"rsa", "", "ssh-rsa", "ed25519"},
        {"rsa", "", "rsa-sha2-256", "rsa"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ca_type + c.ca_bits + " " + c.sign_algorithm + " CA signing " + c.user_type);
        auto ca = lab.dir() / ("ca-" + c.ca_type + c.ca_bits);
        // Cases with the same type and size share one CA key: the three rsa cases all use ca-rsa.
        // Running ssh-keygen again on an existing file would make it ask whether to overwrite it.
        if (!std::filesystem::exists(ca)) {
            std::vector<std::string> argv = {"ssh-keygen", "-q", "-t", c.ca_type, "-N", "", "-f", ca.string()};
            // An rsa CA gets 2048 bits although its ca_bits is empty; any other type passes -b
            // only when the case names a size, such as 384 for ecdsa.
            std::string bits = c.ca_type == "rsa" ? "2048" : c.ca_bits;
            if (!bits.empty()) argv.insert(argv.end(), {"-b", bits});
            ASSERT_TRUE(test_support::run_process(argv).ok());
        }
        auto user = lab.key("user" + std::to_string(n++), c.user_type);
        std::vector<std::string> sign_extra = {"-n", "alice"};
        // When signing with an RSA CA, -t names the signature algorithm and not a key type.
        // Without it ssh-keygen chooses.
        if (!c.sign_algorithm.empty()) sign_extra.insert(sign_extra.end(), {"-t", c.sign_algorithm});
        auto cert = load(lab.certify(user, ca, sign_extra));
        // GoogleTest evaluates the streamed message only when the expectation fails, so error() is
        // not read on a result that succeeded.
        EXPECT_TRUE(cert.verify_signature()) << cert.verify_signature().error();
        EXPECT_EQ(failure(validate_user_certificate(cert, KeyLab::public_key(user), "alice")), "ok");

        // Change the key id ("test-id" -> "test-ie"), which the signature covers.
        std::string blob = cert.blob();
        auto at = blob.find("test-id");
        ASSERT_NE(at, std::string::npos);
        // Offset 6 is the last letter of "test-id". Replacing one byte keeps every length field in
        // the blob right, so the blob still parses and only the signature can give the change
        // away.
        blob[at + 6] = 'e';
        auto changed = OpenSshCertificate::from_blob(blob);
        // Parsing does not verify the signature: the changed blob is accepted here and refused
        // only by the two checks below.
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->verify_signature().error(), "certificate signature does not verify");
        EXPECT_EQ(failure(validate_user_certificate(*changed, KeyLab::public_key(user), "alice")),
                  "certificate signature does not verify");
    }
}

TEST(OpenSshCertificate, RefusesMalformedText) {
    KeyLab lab;
    auto cert_text = read_file(lab.certify(lab.key("user"), lab.key("ca"), {"-n", "alice"}));
    // Keeps the Base64 field alone: everything up to the first space is dropped, then everything
    // from the next space on.
    auto data = cert_text.substr(cert_text.find(' ') + 1);
    data = data.substr(0, data.find(' '));
    struct Case {
        std::string text;
        std::string error;
    };
    // The rsa case pairs a foreign algorithm name with intact ed25519 data. The last case drops 40
    // characters, which is ten whole Base64 groups, so the rest still decodes and the loss shows
    // only when the fields are read.
    const std::vector<Case> cases = {
        {read_file(lab.dir() / "user.pub"), "not an OpenSSH certificate"},
        {"", "not an OpenSSH certificate"},
        {"ssh-ed25519-cert-v01@openssh.com", "certificate data is missing"},
        {"ssh-ed25519-cert-v01@openssh.com !!!!", "certificate data is not valid Base64"},
        {"ssh-rsa-cert-v01@openssh.com " + data, "certificate type does not match its data"},
        {"ssh-ed25519-cert-v01@openssh.com " + data.substr(0, data.size() - 40), "certificate data is truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        auto parsed = OpenSshCertificate::from_openssh(c.text);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error(), c.error);
    }
    // Blank space before the certificate and extra line ends after it are accepted.
    EXPECT_TRUE(OpenSshCertificate::from_openssh("  \n" + cert_text + "\n\n"));
}

// The order of the checks decides which text a certificate with several faults gets.
TEST(UserCertificateChecks, RunInOrderWithTheirTexts) {
    KeyLab lab;
    auto ca = lab.key("ca");
    auto user = lab.key("user");
    auto other = lab.key("other");
    auto user_key = KeyLab::public_key(user);
    const char* past = "20200101000000Z:20200102000000Z";

    // ssh-keygen names its output after the public key, so another certificate for the same key
    // would replace the file. Each one is loaded before the next is signed.
    auto host_cert = load(lab.certify(other, ca, {"-h", "-n", "somewhere", "-V", past}));
    // Another key's certificate, also expired and for another principal.
    auto foreign = load(lab.certify(other, ca, {"-n", "bob", "-V", past}));
    auto expired = load(lab.certify(user, ca, {"-n", "bob", "-V", past}));
    auto valid = load(lab.certify(user, ca, {"-n", "alice", "-V", "20200101000000Z:20400101000000Z"}));
    // Signed without -n, so its principal list is empty, which allows any user name.
    auto any_user = load(lab.certify(user, ca, {"-V", "20200101000000Z:20400101000000Z"}));
    std::uint64_t start = valid.valid_after();
    std::uint64_t end = valid.valid_before();

    struct Case {
        const char* name;
        // A reference, so the certificates above must outlive the table.
        const OpenSshCertificate& cert;
        std::string user;
        std::uint64_t now;
        std::string expected;
    };
    // The first three certificates have further faults, and the expected text names the one
    // checked first: the host certificate also has another key and principal, the foreign one is
    // for bob, and so is the expired one. The valid range includes its start and excludes its end:
    // start and end - 1 pass, start - 1 and end do not.
    const std::vector<Case> cases = {
        {"host certificate", host_cert, "alice", start, "a host certificate cannot authenticate a user"},
        {"another key", foreign, "alice", start, "the certificate does not match the selected private key"},
        {"expired before principal", expired, "alice", end, "the certificate has expired"},
        {"first valid second", valid, "alice", start, "ok"},
        {"second before start", valid, "alice", start - 1, "the certificate is not valid yet"},
        {"last valid second", valid, "alice", end - 1, "ok"},
        {"valid-before is exclusive", valid, "alice", end, "the certificate has expired"},
        {"principal differs in case", valid, "Alice", start, "the certificate does not allow principal Alice"},
        {"unlisted principal", valid, "carol", start, "the certificate does not allow principal carol"},
        {"no principals allow anyone", any_user, "carol", start, "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure(validate_user_certificate_at(c.cert, user_key, c.user, c.now)), c.expected);
    }
}

TEST(UserCertificateChecks, UseTheWallClock) {
    KeyLab lab;
    auto ca = lab.key("ca");
    auto user = lab.key("user");
    // Ranges relative to now keep this test working on any date. The start five minutes back and
    // the end an hour ahead leave room for a slow run.
    auto current = load(lab.certify(user, ca, {"-n", "alice", "-V", "-5m:+1h"}));
    auto expired = load(lab.certify(user, ca, {"-n", "alice", "-V", "20200101000000Z:20200102000000Z"}));
    auto future = load(lab.certify(user, ca, {"-n", "alice", "-V", "+1h:+2h"}));
    auto key = KeyLab::public_key(user);
    EXPECT_EQ(failure(validate_user_certificate(current, key, "alice")), "ok");
    EXPECT_EQ(failure(validate_user_certificate(expired, key, "alice")), "the certificate has expired");
    EXPECT_EQ(failure(validate_user_certificate(future, key, "alice")), "the certificate is not valid yet");
}

TEST(CertificateFile, IsBoundedCheckedAsUtf8AndParsed) {
    KeyLab lab;
    auto cert_path = lab.certify(lab.key("user"), lab.key("ca"), {"-n", "alice"});
    std::string line = read_file(cert_path);
    line.pop_back();  // the line end; padding follows the comment instead

    auto with_size = [&](std::size_t size) {
        auto path = lab.dir() / ("sized-" + std::to_string(size));
        // Pads to exactly size bytes: with a line of 400 bytes and a size of 65536, 65135 spaces
        // and the line end fill the file. The size must exceed the length of the line, or the
        // unsigned subtraction wraps around.
        write_file(path, line + std::string(size - line.size() - 1, ' ') + "\n");
        return path;
    };
    EXPECT_TRUE(read_certificate_file(with_size(65536)));
    // One byte more than the file accepted above, so the limit itself is still allowed.
    auto too_large = read_certificate_file(with_size(65537));
    ASSERT_FALSE(too_large);
    EXPECT_EQ(too_large.error().kind, SshErrorKind::Certificate);
    EXPECT_EQ(too_large.error().text, "certificate file exceeds 65536 bytes");

    // The byte e9 is an accented letter in Latin-1, but in UTF-8 it opens a three-byte sequence,
    // which the line end breaks off. The certificate before it is intact, so only the encoding can
    // be refused.
    write_file(lab.dir() / "latin1", line + " caf\xe9\n");
    auto not_utf8 = read_certificate_file(lab.dir() / "latin1");
    ASSERT_FALSE(not_utf8);
    EXPECT_EQ(not_utf8.error().kind, SshErrorKind::Certificate);
    EXPECT_EQ(not_utf8.error().text, "certificate file is not valid UTF-8");

    auto missing = read_certificate_file(lab.dir() / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, SshErrorKind::Certificate);
    EXPECT_EQ(missing.error().message(), "OpenSSH certificate could not be loaded: No such file or directory");

    // Small enough and plain ASCII, so it passes the size and encoding checks and the parser's own
    // text comes back.
    auto plain_key = read_certificate_file(lab.dir() / "user.pub");
    ASSERT_FALSE(plain_key);
    EXPECT_EQ(plain_key.error().text, "not an OpenSSH certificate");
}

}  // namespace
}  // namespace vorlinth_ssh
