/*
 * Builds the material behind a PrivateKey: an OpenSSL key together with its SSH public blob and
 * its private fields in the OpenSSH layout. read_openssh_private_fields picks a builder by type
 * name; the builder takes the fields from the reader in wire order, makes an EVP_PKEY and passes
 * it to PrivateKeyAccess::from_evp, as generate does with a fresh key. from_evp takes ownership,
 * checks the parts and encodes both forms. OpenSSL reports failures through a per-thread error
 * queue, which openssl_error_text reads and then empties.
 */
#include "keys/key_material.hpp"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/param_build.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "vorlinth_ssh/secret_string.hpp"

namespace vorlinth_ssh {

// The material owns its key, so nothing else may free the pointer once it is stored here. The
// private fields hold the secret in encoded form and are wiped for that reason.
PrivateKey::Material::~Material() {
    EVP_PKEY_free(key);
    wipe(private_fields);
}

namespace key_files {
namespace {

// Uses the clearing variant because many of these numbers are secret, such as d, p and q.
struct BnFree {
    void operator()(BIGNUM* bn) const { BN_clear_free(bn); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct ParamBuildFree {
    void operator()(OSSL_PARAM_BLD* build) const { OSSL_PARAM_BLD_free(build); }
};
struct ParamFree {
    void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};
struct BnCtxFree {
    void operator()(BN_CTX* ctx) const { BN_CTX_free(ctx); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

// Secret bytes on the stack of a function, wiped when it returns.
struct Scratch {
    std::string bytes;
    ~Scratch() { wipe(bytes); }
};

// Ties the curve name used in SSH key types to the names under which OpenSSL may report the same
// curve.
struct Curve {
    std::string_view ssh_name;
    std::array<std::string_view, 3> openssl_names;  // the first is the one used to build keys
};
constexpr std::array<Curve, 3> curves{{
    {"nistp256", {"prime256v1", "P-256", "secp256r1"}},
    {"nistp384", {"secp384r1", "P-384", ""}},
    {"nistp521", {"secp521r1", "P-521", ""}},
}};

// Returns null when the key lacks the part. `out` starts as null so that OpenSSL allocates the
// number, which the returned pointer then owns. A failed lookup may leave an entry in the error
// queue, which from_evp clears after its lookups.
Bn bn_param(EVP_PKEY* key, const char* name) {
    BIGNUM* out = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &out) != 1) return nullptr;
    return Bn(out);
}

// Writes the bare big-endian magnitude without leading zeros: 65537 becomes the bytes 01 00 01,
// and zero becomes an empty string.
void bn_bytes(const BIGNUM* bn, std::string& out) {
    out.assign(static_cast<std::size_t>(BN_num_bytes(bn)), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
}

// Reads the bytes as an unsigned big-endian number, the reverse of bn_bytes; empty input gives
// zero, and null means that the allocation failed.
Bn bn_of(std::string_view magnitude) {
    return Bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(magnitude.data()), static_cast<int>(magnitude.size()),
                        nullptr));
}

// Null when the key names no group or one outside the table. OpenSSL may use different names for
// one curve, so each alias is tried without regard to case.
const Curve* curve_of(EVP_PKEY* key) {
    std::array<char, 64> name{};
    std::size_t length = 0;
    if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, name.data(), name.size(), &length) != 1) {
        return nullptr;
    }
    std::string_view group(name.data(), length);
    for (const auto& curve : curves) {
        for (auto alias : curve.openssl_names) {
            if (!alias.empty() && alias.size() == group.size() &&
                std::equal(alias.begin(), alias.end(), group.begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
                return &curve;
            }
        }
    }
    return nullptr;
}

// Damaged parts would otherwise surface only as bad signatures later, and the
// key written out in the OpenSSH format could not be read back.
bool rsa_parts_match(const BIGNUM* n, const BIGNUM* e, const BIGNUM* d, const BIGNUM* p, const BIGNUM* q) {
    // The primes must multiply to n, as 61 * 53 = 3233 does, while d and e need only be non-zero
    // here. A failed allocation or multiplication also counts as a mismatch.
    std::unique_ptr<BN_CTX, BnCtxFree> ctx(BN_CTX_new());
    Bn product(BN_new());
    return ctx && product && BN_mul(product.get(), p, q, ctx.get()) == 1 && BN_cmp(product.get(), n) == 0 &&
           !BN_is_zero(d) && !BN_is_zero(e);
}

KeyFormatError openssl_failure(const char* what) {
    return KeyFormatError::invalid(openssl_error_text(what));
}

std::expected<PrivateKey, KeyFormatError> rsa_from_fields(KeyWireReader& reader) {
    // The fields are read by position, so this order must stay the same as the one in which
    // from_evp writes them. The type name in front has already been consumed.
    auto n = reader.mpint();
    auto e = reader.mpint();
    auto d = reader.mpint();
    auto iqmp = reader.mpint();
    auto p = reader.mpint();
    auto q = reader.mpint();
    if (!n || !e || !d || !iqmp || !p || !q) return std::unexpected(KeyFormatError::invalid("truncated RSA key"));
    Bn bn_n = bn_of(*n), bn_e = bn_of(*e), bn_d = bn_of(*d), bn_iqmp = bn_of(*iqmp), bn_p = bn_of(*p), bn_q = bn_of(*q);
    std::unique_ptr<BN_CTX, BnCtxFree> ctx(BN_CTX_new());
    // p1 and q1 are copies because they are decremented below, while p and q themselves still go
    // into the key. BN_dup passes a null on, so the check that follows covers a failed bn_p or
    // bn_q too.
    Bn dmp1(BN_new()), dmq1(BN_new()), p1(BN_dup(bn_p.get())), q1(BN_dup(bn_q.get()));
    if (!bn_n || !bn_e || !bn_d || !bn_iqmp || !bn_p || !bn_q || !ctx || !dmp1 || !dmq1 || !p1 || !q1) {
        return std::unexpected(openssl_failure("out of memory"));
    }
    if (!rsa_parts_match(bn_n.get(), bn_e.get(), bn_d.get(), bn_p.get(), bn_q.get())) {
        return std::unexpected(KeyFormatError::invalid("the parts of the RSA key do not match"));
    }
    // The fields carry no CRT exponents, so d mod (p - 1) and d mod (q - 1) are computed here.
    // With p = 61, q = 53 and d = 2753, dmp1 is 2753 mod 60 = 53 and dmq1 is 2753 mod 52 = 49.
    if (BN_sub_word(p1.get(), 1) != 1 || BN_sub_word(q1.get(), 1) != 1 ||
        BN_mod(dmp1.get(), bn_d.get(), p1.get(), ctx.get()) != 1 ||
        BN_mod(dmq1.get(), bn_d.get(), q1.get(), ctx.get()) != 1) {
        return std::unexpected(openssl_failure("RSA key computation failed"));
    }
    std::unique_ptr<OSSL_PARAM_BLD, ParamBuildFree> build(OSSL_PARAM_BLD_new());
    if (!build || OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, bn_n.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, bn_e.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_D, bn_d.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, bn_p.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, bn_q.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dmp1.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dmq1.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, bn_iqmp.get()) != 1) {
        return std::unexpected(openssl_failure("RSA key computation failed"));
    }
    // The builder only refers to the pushed numbers until this call copies them, so they must
    // still be alive here.
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(build.get()));
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> key_ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* key = nullptr;
    if (!params || !key_ctx || EVP_PKEY_fromdata_init(key_ctx.get()) != 1 ||
        EVP_PKEY_fromdata(key_ctx.get(), &key, EVP_PKEY_KEYPAIR, params.get()) != 1) {
        return std::unexpected(openssl_failure("the RSA key was refused"));
    }
    // Ownership passes to from_evp, which frees the key on failure too, so it must not be freed
    // here.
    return PrivateKeyAccess::from_evp(key);
}

std::expected<PrivateKey, KeyFormatError> ecdsa_from_fields(KeyWireReader& reader, const Curve& curve) {
    auto curve_name = reader.string();
    auto point = reader.string();
    auto d = reader.mpint();
    if (!curve_name || !point || !d) return std::unexpected(KeyFormatError::invalid("truncated ECDSA key"));
    // The curve is named twice, in the type and again in the fields. A type of
    // "ecdsa-sha2-nistp256" followed by "nistp384" is refused.
    if (*curve_name != curve.ssh_name) {
        return std::unexpected(KeyFormatError::invalid("the ECDSA key names another curve than its algorithm"));
    }
    Bn bn_d = bn_of(*d);
    // A named string, as the builder keeps the pointer from c_str() until the parameters are made.
    std::string group(curve.openssl_names[0]);
    std::unique_ptr<OSSL_PARAM_BLD, ParamBuildFree> build(OSSL_PARAM_BLD_new());
    if (!bn_d || !build ||
        OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, group.c_str(), 0) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, point->data(), point->size()) != 1 ||
        OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_PRIV_KEY, bn_d.get()) != 1) {
        return std::unexpected(openssl_failure("ECDSA key computation failed"));
    }
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(build.get()));
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> key_ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* key = nullptr;
    if (!params || !key_ctx || EVP_PKEY_fromdata_init(key_ctx.get()) != 1 ||
        EVP_PKEY_fromdata(key_ctx.get(), &key, EVP_PKEY_KEYPAIR, params.get()) != 1) {
        return std::unexpected(openssl_failure("the ECDSA key was refused"));
    }
    return PrivateKeyAccess::from_evp(key);
}

std::expected<PrivateKey, KeyFormatError> ed25519_from_fields(KeyWireReader& reader) {
    auto public_bytes = reader.string();
    auto secret = reader.string();
    if (!public_bytes || !secret) return std::unexpected(KeyFormatError::invalid("truncated Ed25519 key"));
    // The secret is the 32-byte seed followed by a second copy of the public key. This test
    // compares the two stored copies; whether the seed really yields them is checked further down.
    // The sizes are tested first, since substr(32) throws on a shorter string.
    if (public_bytes->size() != 32 || secret->size() != 64 || secret->substr(32) != *public_bytes) {
        return std::unexpected(KeyFormatError::invalid("the parts of the Ed25519 key do not match"));
    }
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                                 reinterpret_cast<const unsigned char*>(secret->data()), 32);
    if (key == nullptr) return std::unexpected(openssl_failure("the Ed25519 key was refused"));
    auto made = PrivateKeyAccess::from_evp(key);
    // OpenSSL derived this public key from the seed alone, and the blob ends with its 32 bytes. A
    // stored public key that belongs to another seed is therefore caught here.
    if (made && !made->public_key().blob().ends_with(*public_bytes)) {
        return std::unexpected(KeyFormatError::invalid("the parts of the Ed25519 key do not match"));
    }
    return made;
}

std::string printable_or(std::string_view text, std::string_view fallback) {
    // The text comes from the key file and ends up in an error message, so spaces, control
    // characters and anything over 64 bytes give the fallback. Bytes from 0x80 up fail the test
    // whether char is signed or not.
    bool printable = !text.empty() && text.size() <= 64 &&
                     std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; });
    return std::string(printable ? text : fallback);
}

}  // namespace

// Takes the newest queue entry: its reason text if there is one, else the generic text with the
// code, and `fallback` only when the queue is empty. Clearing the queue keeps this failure from
// being reported again for a later one.
std::string openssl_error_text(const char* fallback) {
    unsigned long code = ERR_peek_last_error();
    std::string text = fallback;
    if (code != 0) {
        std::array<char, 256> buffer{};
        ERR_error_string_n(code, buffer.data(), buffer.size());
        const char* reason = ERR_reason_error_string(code);
        text = reason != nullptr ? reason : buffer.data();
    }
    ERR_clear_error();
    return text;
}

std::expected<PrivateKey, KeyFormatError> PrivateKeyAccess::from_evp(EVP_PKEY* key) {
    auto material = std::make_shared<PrivateKey::Material>();
    // Stored before the first check, so that each early return below frees the key through the
    // material's destructor.
    material->key = key;
    std::string blob;
    std::string& fields = material->private_fields;
    if (EVP_PKEY_is_a(key, "ED25519")) {
        std::string public_bytes(32, '\0');
        Scratch seed{std::string(32, '\0')};
        // The lengths go in as buffer capacities and come back as the bytes written, hence the
        // second look at them in the condition.
        std::size_t public_length = 32;
        std::size_t seed_length = 32;
        if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(public_bytes.data()), &public_length) !=
                1 ||
            EVP_PKEY_get_raw_private_key(key, reinterpret_cast<unsigned char*>(seed.bytes.data()), &seed_length) != 1 ||
            public_length != 32 || seed_length != 32) {
            return std::unexpected(KeyFormatError::invalid("the Ed25519 key has no private part"));
        }
        material->algorithm = "ssh-ed25519";
        material->bits = 256;
        put_string(blob, material->algorithm);
        put_string(blob, public_bytes);
        put_string(fields, material->algorithm);
        put_string(fields, public_bytes);
        // The prefix covers the two appends after it, 32 bytes of seed and 32 of public key, which
        // ed25519_from_fields reads back as one string. It must change if either part does.
        put_u32(fields, 64);
        fields += seed.bytes;
        fields += public_bytes;
    } else if (EVP_PKEY_is_a(key, "RSA")) {
        Bn n = bn_param(key, OSSL_PKEY_PARAM_RSA_N), e = bn_param(key, OSSL_PKEY_PARAM_RSA_E),
           d = bn_param(key, OSSL_PKEY_PARAM_RSA_D), p = bn_param(key, OSSL_PKEY_PARAM_RSA_FACTOR1),
           q = bn_param(key, OSSL_PKEY_PARAM_RSA_FACTOR2), iqmp = bn_param(key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1);
        // Lookups of absent parts queue errors. They are dropped because the message below is
        // fixed, and a later openssl_error_text would otherwise pick them up.
        ERR_clear_error();
        if (!n || !e || !d || !p || !q || !iqmp) {
            return std::unexpected(KeyFormatError::invalid("the RSA key lacks private parts"));
        }
        // Keys from rsa_from_fields have passed this check already, but a generated key comes here
        // without it.
        if (!rsa_parts_match(n.get(), e.get(), d.get(), p.get(), q.get())) {
            return std::unexpected(KeyFormatError::invalid("the parts of the RSA key do not match"));
        }
        material->algorithm = "ssh-rsa";
        material->bits = static_cast<std::size_t>(BN_num_bits(n.get()));
        Scratch part;
        put_string(blob, material->algorithm);
        // The public blob has e before n, while the private fields below start with n. Readers go
        // by position, so the two orders must not be made alike.
        bn_bytes(e.get(), part.bytes);
        put_mpint(blob, part.bytes);
        bn_bytes(n.get(), part.bytes);
        put_mpint(blob, part.bytes);
        put_string(fields, material->algorithm);
        for (const BIGNUM* value : {n.get(), e.get(), d.get(), iqmp.get(), p.get(), q.get()}) {
            bn_bytes(value, part.bytes);
            put_mpint(fields, part.bytes);
        }
    } else if (EVP_PKEY_is_a(key, "EC")) {
        const Curve* curve = curve_of(key);
        if (curve == nullptr) return std::unexpected(KeyFormatError::invalid("unsupported elliptic curve"));
        // Asks for the point as 04, x, y, the form that the check of the first byte below insists
        // on. For nistp256 that is 1 + 32 + 32 = 65 bytes.
        EVP_PKEY_set_utf8_string_param(key, OSSL_PKEY_PARAM_EC_POINT_CONVERSION_FORMAT, "uncompressed");
        std::size_t point_length = 0;
        std::string point;
        // The call without a buffer only asks for the length. If it fails, point stays empty and
        // the key is refused below.
        if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, nullptr, 0, &point_length) == 1) {
            point.resize(point_length);
            EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY,
                                            reinterpret_cast<unsigned char*>(point.data()), point.size(),
                                            &point_length);
        }
        Bn d = bn_param(key, OSSL_PKEY_PARAM_PRIV_KEY);
        ERR_clear_error();
        if (point.empty() || point.front() != '\x04' || !d) {
            return std::unexpected(KeyFormatError::invalid("the ECDSA key lacks private parts"));
        }
        // Neither format's reader checks that the secret gives the public point.
        std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> check(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
        if (!check || EVP_PKEY_pairwise_check(check.get()) != 1) {
            ERR_clear_error();
            return std::unexpected(KeyFormatError::invalid("the parts of the ECDSA key do not match"));
        }
        material->algorithm = "ecdsa-sha2-" + std::string(curve->ssh_name);
        material->bits = static_cast<std::size_t>(EVP_PKEY_get_bits(key));
        put_string(blob, material->algorithm);
        put_string(blob, curve->ssh_name);
        put_string(blob, point);
        put_string(fields, material->algorithm);
        put_string(fields, curve->ssh_name);
        put_string(fields, point);
        Scratch secret;
        bn_bytes(d.get(), secret.bytes);
        put_mpint(fields, secret.bytes);
    } else {
        return std::unexpected(KeyFormatError::invalid("unsupported key type"));
    }
    auto public_key = PublicKey::from_blob(std::move(blob));
    if (!public_key) return std::unexpected(KeyFormatError::invalid("the public key could not be encoded"));
    material->public_key = std::move(*public_key);
    return PrivateKey(std::move(material));
}

// Consumes the type name, so each builder starts at the first field behind it. An unknown type is
// named in the error only if printable_or lets the text through.
std::expected<PrivateKey, KeyFormatError> read_openssh_private_fields(KeyWireReader& reader) {
    auto type = reader.string();
    if (!type) return std::unexpected(KeyFormatError::invalid("truncated private key"));
    if (*type == "ssh-ed25519") return ed25519_from_fields(reader);
    if (*type == "ssh-rsa") return rsa_from_fields(reader);
    for (const auto& curve : curves) {
        if (*type == "ecdsa-sha2-" + std::string(curve.ssh_name)) return ecdsa_from_fields(reader, curve);
    }
    return std::unexpected(KeyFormatError::invalid("unsupported key type " + printable_or(*type, "(unreadable)")));
}

}  // namespace key_files

// The references returned here and by public_key point into the material and last only as long as
// it does.
const std::string& PrivateKey::algorithm() const {
    return material_->algorithm;
}
const PublicKey& PrivateKey::public_key() const {
    return material_->public_key;
}
std::size_t PrivateKey::bits() const {
    return material_->bits;
}

std::string PrivateKey::public_key_line() const {
    std::string line = material_->public_key.to_openssh();
    // Without a comment the line ends right after the key, with no trailing space.
    if (!comment_.empty()) line += " " + comment_;
    return line;
}

std::expected<PrivateKey, KeyFormatError> PrivateKey::generate(KeyAlgorithm algorithm) {
    // A value other than Ed25519 gives a 4096-bit RSA key. The cast matters because the size is a
    // variadic argument that OpenSSL reads as size_t; a plain int would be fetched with the wrong
    // type.
    EVP_PKEY* key = algorithm == KeyAlgorithm::Ed25519
                        ? EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")
                        : EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<std::size_t>(4096));
    if (key == nullptr) return std::unexpected(key_files::openssl_failure("key generation failed"));
    return key_files::PrivateKeyAccess::from_evp(key);
}

}  // namespace vorlinth_ssh
