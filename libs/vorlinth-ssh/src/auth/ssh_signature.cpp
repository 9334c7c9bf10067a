/*
 * Checks an SSH signature with OpenSSL. The key blob and the signature blob are both read as SSH
 * wire strings, the key's algorithm selects a branch, and that branch builds an EVP_PKEY and calls
 * digest_verify. ECDSA signatures are first re-encoded as DER. Success is an empty expected; the
 * error texts tell a malformed key, a malformed signature, a mismatch and an unsupported algorithm
 * apart.
 */
#include "auth/ssh_signature.hpp"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>

#include "ssh_wire.hpp"

namespace vorlinth_ssh::detail {
namespace {

// The deleters let unique_ptr own OpenSSL objects, so the early returns below need no cleanup
// code. The OpenSSL free functions accept null.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BnFree {
    void operator()(BIGNUM* bn) const { BN_free(bn); }
};
struct ParamBldFree {
    void operator()(OSSL_PARAM_BLD* bld) const { OSSL_PARAM_BLD_free(bld); }
};
struct ParamFree {
    void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};
struct EcdsaSigFree {
    void operator()(ECDSA_SIG* sig) const { ECDSA_SIG_free(sig); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Bn = std::unique_ptr<BIGNUM, BnFree>;

const std::string malformed_key = "certificate signature key is malformed";
const std::string malformed_signature = "certificate signature is malformed";
const std::string bad_signature = "certificate signature does not verify";

// Reads big-endian bytes as an unsigned number. The zero byte that an SSH mpint puts before a high
// top bit does no harm: 00 80 becomes 128. Null means that OpenSSL could not create the number.
Bn bignum(std::string_view bytes) {
    return Bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr));
}

// Builds a public key from the collected parameters, or returns null if a step fails. Values
// pushed into bld are only referenced until OSSL_PARAM_BLD_to_param runs, so the caller must keep
// them alive up to this call.
Pkey from_params(const char* type, OSSL_PARAM_BLD* bld) {
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(bld));
    if (!params) return nullptr;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr));
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
        EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        return nullptr;
    return Pkey(key);
}

Pkey rsa_key(WireReader& reader) {
    // The wire order is exponent first, then modulus; swapping the two reads would still parse but
    // give the wrong key.
    auto e = reader.string();
    auto n = reader.string();
    if (!e || !n) return nullptr;
    Bn bn_e = bignum(*e), bn_n = bignum(*n);
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> bld(OSSL_PARAM_BLD_new());
    if (!bn_e || !bn_n || !bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, bn_n.get()) ||
        !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, bn_e.get()))
        return nullptr;
    return from_params("RSA", bld.get());
}

Pkey ecdsa_key(WireReader& reader, const char* group) {
    // The curve name has to be read to reach the point behind it. The group itself comes from the
    // caller, which chose it by the key's algorithm.
    auto curve = reader.string();
    auto point = reader.string();
    if (!curve || !point) return nullptr;
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> bld(OSSL_PARAM_BLD_new());
    // The length 0 tells OpenSSL to measure the group name itself.
    if (!bld || !OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, group, 0) ||
        !OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, point->data(), point->size()))
        return nullptr;
    return from_params("EC", bld.get());
}

// ECDSA signatures travel as (mpint r, mpint s); OpenSSL wants DER.
std::optional<std::string> ecdsa_der(std::string_view ssh_signature) {
    WireReader reader(ssh_signature);
    auto r = reader.string();
    auto s = reader.string();
    // Bytes left after s make the signature malformed.
    if (!r || !s || !reader.at_end()) return std::nullopt;
    std::unique_ptr<ECDSA_SIG, EcdsaSigFree> sig(ECDSA_SIG_new());
    std::unique_ptr<BIGNUM, BnFree> bn_r(
        BN_bin2bn(reinterpret_cast<const unsigned char*>(r->data()), static_cast<int>(r->size()), nullptr));
    std::unique_ptr<BIGNUM, BnFree> bn_s(
        BN_bin2bn(reinterpret_cast<const unsigned char*>(s->data()), static_cast<int>(s->size()), nullptr));
    // ECDSA_SIG_set0 takes the numbers over only when it succeeds. On failure the unique_ptrs
    // still own them and free them, so the release calls must stay below this line.
    if (!sig || !bn_r || !bn_s || ECDSA_SIG_set0(sig.get(), bn_r.get(), bn_s.get()) != 1) return std::nullopt;
    // The signature owns both numbers now.
    static_cast<void>(bn_r.release());
    static_cast<void>(bn_s.release());
    // The first call only measures and the second one writes. With r = 1 and s = 2 the result is
    // 30 06 02 01 01 02 01 02, so length is 8.
    int length = i2d_ECDSA_SIG(sig.get(), nullptr);
    if (length <= 0) return std::nullopt;
    std::string der(static_cast<std::size_t>(length), '\0');
    auto* out = reinterpret_cast<unsigned char*>(der.data());
    // i2d moves the pointer it is given past the written bytes, hence the separate variable.
    i2d_ECDSA_SIG(sig.get(), &out);
    return der;
}

// A null md is for Ed25519, which does its own hashing and which OpenSSL verifies only in a single
// call over the whole data; RSA and ECDSA pass the hash to use.
std::expected<void, std::string> digest_verify(EVP_PKEY* key, const EVP_MD* md, std::string_view signature,
                                               std::string_view data) {
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, key) != 1) return std::unexpected(malformed_key);
    int result = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                                  reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // OpenSSL returns 0 for a mismatch and may return a negative value for other errors. Comparing
    // with 1 catches both, while a plain truth test would let -1 through.
    if (result != 1) return std::unexpected(bad_signature);
    return {};
}

}  // namespace

std::expected<void, std::string> verify_ssh_signature(const PublicKey& key, std::string_view signature_blob,
                                                      std::string_view data) {
    WireReader sig_reader(signature_blob);
    auto sig_algorithm = sig_reader.string();
    auto sig_bytes = sig_reader.string();
    if (!sig_algorithm || !sig_bytes) return std::unexpected(malformed_signature);

    WireReader key_reader(key.blob());
    // Must be read even though the result is dropped: it moves the reader on to the key's own
    // fields.
    key_reader.string();  // the algorithm, already known
    const std::string& algorithm = key.algorithm();

    if (algorithm == "ssh-ed25519") {
        auto raw = key_reader.string();
        if (!raw || raw->size() != 32) return std::unexpected(malformed_key);
        // The name in the signature must agree with the key's type before any bytes are verified.
        if (*sig_algorithm != "ssh-ed25519") return std::unexpected(malformed_signature);
        Pkey pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                              reinterpret_cast<const unsigned char*>(raw->data()), raw->size()));
        if (!pkey) return std::unexpected(malformed_key);
        return digest_verify(pkey.get(), nullptr, *sig_bytes, data);
    }
    if (algorithm == "ssh-rsa") {
        const EVP_MD* md = nullptr;
        // An RSA key is called ssh-rsa whatever hash signed with it, so here the signature's name
        // chooses the hash. A signature named rsa-sha2-512 is checked with SHA-512 against the
        // same ssh-rsa key.
        if (*sig_algorithm == "ssh-rsa")
            md = EVP_sha1();
        else if (*sig_algorithm == "rsa-sha2-256")
            md = EVP_sha256();
        else if (*sig_algorithm == "rsa-sha2-512")
            md = EVP_sha512();
        else
            return std::unexpected(malformed_signature);
        Pkey pkey = rsa_key(key_reader);
        if (!pkey) return std::unexpected(malformed_key);
        return digest_verify(pkey.get(), md, *sig_bytes, data);
    }
    struct Curve {
        const char* algorithm;
        const char* group;
        const EVP_MD* (*md)();
    };
    // Ties each key algorithm to its OpenSSL group and its hash, so a P-384 key is checked with
    // SHA-384 and nothing else.
    static const Curve curves[] = {{"ecdsa-sha2-nistp256", "P-256", EVP_sha256},
                                   {"ecdsa-sha2-nistp384", "P-384", EVP_sha384},
                                   {"ecdsa-sha2-nistp521", "P-521", EVP_sha512}};
    for (const auto& curve : curves) {
        if (algorithm != curve.algorithm) continue;
        if (*sig_algorithm != algorithm) return std::unexpected(malformed_signature);
        Pkey pkey = ecdsa_key(key_reader, curve.group);
        if (!pkey) return std::unexpected(malformed_key);
        auto der = ecdsa_der(*sig_bytes);
        if (!der) return std::unexpected(malformed_signature);
        return digest_verify(pkey.get(), curve.md(), *der, data);
    }
    return std::unexpected("unsupported certificate signature algorithm " + algorithm);
}

}  // namespace vorlinth_ssh::detail
