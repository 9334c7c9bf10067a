/*
 * Gets an SSH public key signed by a certificate issuer over HTTPS. build_issuer_http_client
 * checks the address, the token and the extra roots before it creates a VaultSigner, whose
 * constructor checks nothing itself. Each sign_public_key call then sets up its own curl handle,
 * posts a JSON body and turns curl's result and the HTTP status into a string or an
 * IssuerErrorKind. During that request curl calls back into collect for the answer and into
 * add_roots while it prepares TLS. The signer's fields stay unchanged after construction, so calls
 * share no mutable state.
 */
#include <curl/curl.h>
#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "vorlinth_ssh/auth/certificate_issuer.hpp"

namespace vorlinth_ssh {
namespace {

using Kind = IssuerErrorKind::Kind;

struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Certificate = std::unique_ptr<X509, X509Free>;

// The roots of a PEM bundle; nothing when it holds no certificate or does not parse.
std::optional<std::vector<Certificate>> parse_pem_bundle(std::string_view pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    if (!bio) return std::nullopt;
    std::vector<Certificate> roots;
    // OpenSSL's error queue belongs to the thread and may still hold an older failure, which the
    // check after the loop would mistake for damage in this bundle.
    ERR_clear_error();
    while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
        roots.emplace_back(cert);
    // The loop ends at the end of the data (a "no start line" error) or at damage.
    unsigned long error = ERR_peek_last_error();
    bool clean_end = error == 0 || (ERR_GET_LIB(error) == ERR_LIB_PEM && ERR_GET_REASON(error) == PEM_R_NO_START_LINE);
    ERR_clear_error();
    // One damaged block rejects the whole bundle: two good certificates followed by a broken one
    // give nothing, not two roots.
    if (!clean_end || roots.empty()) return std::nullopt;
    return roots;
}

// Header lists hold a copy of the token: overwrite them before freeing.
struct WipedHeaders {
    // The wipe has to come before curl_slist_free_all, as the nodes are gone afterwards.
    // OPENSSL_cleanse is used because a plain memset just before a free may be optimized away.
    void operator()(curl_slist* list) const {
        for (curl_slist* node = list; node != nullptr; node = node->next)
            OPENSSL_cleanse(node->data, std::strlen(node->data));
        curl_slist_free_all(list);
    }
};

// Must run before the first curl_easy_init, which would otherwise do the global setup itself,
// without protection against other threads on older libcurl. The once_flag lets several signers be
// built at the same time.
void global_curl_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string trim_right(std::string_view text, char c) {
    while (!text.empty() && text.back() == c)
        text.remove_suffix(1);
    return std::string(text);
}

// The request URL brings its own slashes, so those around the mount must go: "/ssh/" becomes
// "ssh", and with role "dev" the path is "/v1/ssh/sign/dev". Slashes inside the text stay.
std::string trim_both(std::string_view text, char c) {
    while (!text.empty() && text.front() == c)
        text.remove_prefix(1);
    return trim_right(text, c);
}

class VaultSigner : public CertificateIssuer {
public:
    VaultSigner(std::string address, std::string mount, std::string role, std::string ttl, SecretString token,
                std::vector<Certificate> roots)
        : address_(std::move(address)),
          mount_(std::move(mount)),
          role_(std::move(role)),
          ttl_(std::move(ttl)),
          token_(std::move(token)),
          roots_(std::move(roots)) {}

    // The ".." stands for the ttl, the token and the roots. Keep the token out of this text, since
    // debug output tends to end up in logs.
    std::string debug() const override {
        return fmt::format("VaultSigner {{ address: \"{}\", mount: \"{}\", role: \"{}\", .. }}", address_, mount_,
                           role_);
    }

    std::expected<std::string, IssuerErrorKind> sign_public_key(std::string_view public_key,
                                                                std::string_view principal) const override {
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
        if (!curl) return std::unexpected(IssuerErrorKind::of(Kind::Network));
        std::string url = address_ + "/v1/" + mount_ + "/sign/" + role_;
        std::string body = issuer_request_body(public_key, principal, ttl_);

        // The header line contains the token, so it is kept in a SecretString too.
        // curl_slist_append copies it into the list, and WipedHeaders takes care of that copy.
        SecretString token_header("X-Vault-Token: " + std::string(token_.view()));
        curl_slist* raw_headers = nullptr;
        raw_headers = curl_slist_append(raw_headers, "content-type: application/json");
        raw_headers = curl_slist_append(raw_headers, token_header.view().data());
        std::unique_ptr<curl_slist, WipedHeaders> headers(raw_headers);
        if (!headers) return std::unexpected(IssuerErrorKind::of(Kind::Network));

        std::string response;
        CURL* c = curl.get();
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
        // A redirect is not followed, so the token header goes to the configured address alone. A
        // 302 arrives as an ordinary status and ends in classify_issuer_failure.
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from using signals for its timeouts, which would be unsafe in a program with
        // several threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::chrono::milliseconds(issuer_request_timeout).count()));
        curl_easy_setopt(c, CURLOPT_USERAGENT, issuer_user_agent);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        // curl keeps the pointer and does not copy the body, so `body` must live until
        // curl_easy_perform returns. The same holds for the header list.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &VaultSigner::collect);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &response);
        if (!roots_.empty()) {
            // Added to the system's roots, not in place of them.
            curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &VaultSigner::add_roots);
            curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &roots_);
        }
        CURLcode result = curl_easy_perform(c);
        if (result == CURLE_OPERATION_TIMEDOUT) return std::unexpected(IssuerErrorKind::of(Kind::Timeout));
        // collect refusing an oversized answer shows up here as a write error, so it is reported
        // as a bad response and not as a network failure.
        if (result == CURLE_WRITE_ERROR) return std::unexpected(IssuerErrorKind::of(Kind::Response));
        // Covers what is left, such as a failed name lookup, a refused connection or a server
        // certificate that does not verify.
        if (result != CURLE_OK) return std::unexpected(IssuerErrorKind::of(Kind::Network));
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && status <= 299) return read_issuer_response(response);
        return std::unexpected(classify_issuer_failure(status, response));
    }

private:
    // Bodies larger than any answer of the issuer are cut off as unreadable.
    static constexpr std::size_t response_max_bytes = 4 * issued_certificate_max_bytes;

    // Called once per received piece, so the limit applies to the running total. Returning less
    // than the piece's size makes curl abort the transfer; an answer of exactly response_max_bytes
    // still passes.
    static std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
        auto* out = static_cast<std::string*>(user);
        if (out->size() + size * count > response_max_bytes) return 0;
        out->append(data, size * count);
        return size * count;
    }

    static CURLcode add_roots(CURL*, void* ssl_ctx, void* user) {
        auto* roots = static_cast<const std::vector<Certificate>*>(user);
        X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
        // The store takes its own reference to each certificate, so roots_ keeps ownership and can
        // serve the next request as well.
        for (const auto& root : *roots)
            X509_STORE_add_cert(store, root.get());
        ERR_clear_error();  // a root already in the store is not a failure
        return CURLE_OK;
    }

    std::string address_;
    std::string mount_;
    std::string role_;
    std::string ttl_;
    SecretString token_;
    std::vector<Certificate> roots_;
};

}  // namespace

std::expected<std::shared_ptr<const CertificateIssuer>, IssuerErrorKind> build_issuer_http_client(
    std::string_view address, std::string_view mount, std::string_view role, std::string_view ttl,
    const SecretString& token, const std::optional<std::string>& ca_pem) {
    if (address.size() < 8 || !address.starts_with("https://"))
        return std::unexpected(IssuerErrorKind::of(Kind::Network));
    std::string_view token_text = token.view();
    // std::isspace is undefined for negative values, hence the cast to unsigned char. A token made
    // of whitespace alone ends up empty and is refused before any request.
    while (!token_text.empty() && std::isspace(static_cast<unsigned char>(token_text.front())))
        token_text.remove_prefix(1);
    while (!token_text.empty() && std::isspace(static_cast<unsigned char>(token_text.back())))
        token_text.remove_suffix(1);
    if (token_text.empty()) return std::unexpected(IssuerErrorKind::of(Kind::Auth));
    std::vector<Certificate> roots;
    if (ca_pem) {
        auto parsed = parse_pem_bundle(*ca_pem);
        // A bundle that was given but cannot be used stops the build; going on with the system's
        // roots alone would hide the mistake until a TLS failure.
        if (!parsed) return std::unexpected(IssuerErrorKind::of(Kind::TrustRoot));
        roots = std::move(*parsed);
    }
    global_curl_init();
    return std::make_shared<const VaultSigner>(trim_right(address, '/'), trim_both(mount, '/'), std::string(role),
                                               std::string(ttl), token, std::move(roots));
}

}  // namespace vorlinth_ssh
