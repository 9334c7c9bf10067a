/*
 * Supplies a user certificate for a local key, from a cache file or freshly signed by an HTTP
 * issuer. build_certificate_issuer gathers the key source, the issuer client and the cache path;
 * obtain_issued_certificate then reads the cache, asks the issuer when the cached certificate is
 * missing, invalid or near its end, and checks the answer before storing it. The cache is best
 * effort: failing to read or write it is not reported as an error.
 */
#include "vorlinth_ssh/auth/issued_certificate.hpp"

#include <spdlog/spdlog.h>

#include <chrono>
#include <mutex>
#include <system_error>

#include "atomic_file.hpp"
#include "vorlinth_domain/file_read.hpp"

namespace vorlinth_ssh {
namespace {

using Kind = IssuerErrorKind::Kind;

std::shared_ptr<spdlog::logger> issued_logger() {
    // The lock spans lookup and registration, because spdlog throws when a name is registered
    // twice, as two threads could do on first use.
    static std::mutex mutex;
    std::lock_guard guard(mutex);
    if (auto existing = spdlog::get("vorlinth_ssh::issued")) return existing;
    auto created = std::make_shared<spdlog::logger>("vorlinth_ssh::issued");
    created->set_level(spdlog::level::trace);
    spdlog::register_logger(created);
    return created;
}

// Reads a whole file of at most `limit` bytes; nothing when it is larger or unreadable.
std::optional<std::string> read_bounded(const std::filesystem::path& path, std::uintmax_t limit) {
    auto text = vorlinth_domain::read_regular_file(path, limit);
    if (!text) return std::nullopt;
    return std::move(*text);
}

// A cached file goes through the same validation as a fresh answer, so an expired certificate or
// one for another key counts as no cache.
std::optional<OpenSshCertificate> load_cached_certificate(const std::filesystem::path& path, const PublicKey& key,
                                                          std::string_view user, std::uint64_t now) {
    auto text = read_bounded(path, issued_certificate_max_bytes);
    if (!text) return std::nullopt;
    auto cert = OpenSshCertificate::from_openssh(*text);
    if (!cert || !validate_user_certificate_at(*cert, key, user, now)) return std::nullopt;
    return std::move(*cert);
}

void store_cached_certificate(const std::filesystem::path& path, const OpenSshCertificate& cert) {
    std::error_code ec;
    // An existing folder is no error for create_directories, so ec is set only when the folder
    // cannot be made.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        issued_logger()->debug("issued certificate cache write failed: {}", ec.message());
        return;
    }
    // A uniquely named temporary file: both programs may write the same
    // identity's cache at once, and each must rename only its own file.
    auto written = detail::replace_file_atomically(path, cert.to_openssh() + "\n", 0644);
    if (!written) issued_logger()->debug("issued certificate cache write failed: {}", written.error().message());
}

}  // namespace

// True while at least a tenth of the lifetime is left. For a certificate valid from 1000 to 4600
// the lifetime is 3600: at 4240 the remaining 360 times ten gives 3600 and it is reused, at 4241
// the product is 3590 and it is not.
bool issued_certificate_reusable(std::uint64_t valid_after, std::uint64_t valid_before, std::uint64_t now) {
    // Keeps the unsigned subtractions below from wrapping on an expired or inverted range.
    if (!(now < valid_before && valid_after < valid_before)) return false;
    std::uint64_t left = 0;
    // A product beyond 64 bits is larger than any lifetime can be. A certificate without an end,
    // whose valid_before is the largest value, takes this path.
    if (__builtin_mul_overflow(valid_before - now, std::uint64_t{10}, &left)) return true;
    return left >= valid_before - valid_after;
}

std::uint64_t unix_time_now() {
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // A clock before 1970 gives a negative count, which the cast would turn into a huge time.
    if (since_epoch.count() < 0) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
}

std::expected<IssuedCertificateSource, IssuerErrorKind> build_certificate_issuer(
    const vorlinth_domain::Uuid& identity_id, const vorlinth_domain::VaultIssuer& issuer,
    const vorlinth_domain::Identity& key_identity, std::optional<SecretString> passphrase, const SecretString& token,
    const std::filesystem::path& cache_folder) {
    IssuedCertificateSource source;
    if (const auto* key = key_identity.kind.get_if<vorlinth_domain::IdentityKind::PrivateKey>()) {
        source.local_key = IssuedCertificateSource::PrivateKeyFile{key->path, std::move(passphrase)};
    } else if (const auto* hello = key_identity.kind.get_if<vorlinth_domain::IdentityKind::WindowsHello>()) {
        // This key source takes no passphrase, so the secret is dropped now rather than when the
        // call ends.
        passphrase.reset();
        source.local_key = IssuedCertificateSource::WindowsHelloKey{hello->key_name, nullptr};
    } else {
        return std::unexpected(IssuerErrorKind::of(Kind::Other, "unsupported key identity"));
    }

    std::optional<std::string> ca_pem;
    if (issuer.ca_file) {
        ca_pem = read_bounded(*issuer.ca_file, issuer_ca_file_max_bytes);
        // An unreadable CA file stops the build; going on with an empty ca_pem would ignore the
        // configured trust root.
        if (!ca_pem) return std::unexpected(IssuerErrorKind::of(Kind::TrustRoot));
    }
    auto client = build_issuer_http_client(issuer.address, issuer.mount, issuer.role, issuer.ttl, token, ca_pem);
    if (!client) return std::unexpected(client.error());
    source.issuer = std::move(*client);
    source.cache_path = cache_folder / (identity_id.hyphenated() + "-cert.pub");
    return source;
}

std::expected<OpenSshCertificate, SshError> obtain_issued_certificate_at(const IssuedCertificateSource& source,
                                                                         const PublicKey& local_key,
                                                                         std::string_view user, std::uint64_t now) {
    auto cached = load_cached_certificate(source.cache_path, local_key, user, now);
    if (cached && issued_certificate_reusable(cached->valid_after(), cached->valid_before(), now))
        return std::move(*cached);

    auto signed_text = source.issuer->sign_public_key(local_key.to_openssh(), user);
    if (!signed_text) {
        // A cached certificate that reaches this line is valid but in its last tenth, so a failing
        // issuer does not yet block the login.
        if (cached) return std::move(*cached);
        return std::unexpected(SshError::certificate_issue(signed_text.error()));
    }
    // From here on an unusable answer is an error even when a cached certificate exists; only a
    // failed request falls back to it.
    if (signed_text->size() > issued_certificate_max_bytes)
        return std::unexpected(SshError::of(SshErrorKind::Certificate, "issued certificate is too large"));
    auto cert = OpenSshCertificate::from_openssh(*signed_text);
    if (!cert) return std::unexpected(SshError::of(SshErrorKind::Certificate, cert.error()));
    if (auto valid = validate_user_certificate_at(*cert, local_key, user, now); !valid)
        return std::unexpected(valid.error());
    store_cached_certificate(source.cache_path, *cert);
    return std::move(*cert);
}

std::expected<OpenSshCertificate, SshError> obtain_issued_certificate(const IssuedCertificateSource& source,
                                                                      const PublicKey& local_key,
                                                                      std::string_view user) {
    return obtain_issued_certificate_at(source, local_key, user, unix_time_now());
}

}  // namespace vorlinth_ssh
