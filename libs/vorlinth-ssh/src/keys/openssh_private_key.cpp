#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "crypto.hpp"
#include "keys/bcrypt_pbkdf.hpp"
#include "keys/key_material.hpp"
#include "keys/key_wire.hpp"
#include "keys/pem_private_key.hpp"

namespace vorlinth_ssh {
namespace key_files {
namespace {

constexpr std::string_view begin_line = "-----BEGIN OPENSSH PRIVATE KEY-----";
constexpr std::string_view end_line = "-----END OPENSSH PRIVATE KEY-----";
constexpr std::string_view magic{"openssh-key-v1\0", 15};
constexpr std::size_t line_width = 70;

constexpr std::string_view written_cipher = "aes256-ctr";
constexpr std::size_t salt_length = 16;
constexpr std::uint32_t written_rounds = 16;

struct Cipher {
    std::string_view name;
    const EVP_CIPHER* (*evp)();
    std::size_t key_length;
    std::size_t iv_length;
    std::size_t block_size;
};

constexpr std::array<Cipher, 7> ciphers{{
    {"none", nullptr, 0, 0, 8},
    {"aes128-ctr", EVP_aes_128_ctr, 16, 16, 16},
    {"aes192-ctr", EVP_aes_192_ctr, 24, 16, 16},
    {"aes256-ctr", EVP_aes_256_ctr, 32, 16, 16},
    {"aes128-cbc", EVP_aes_128_cbc, 16, 16, 16},
    {"aes192-cbc", EVP_aes_192_cbc, 24, 16, 16},
    {"aes256-cbc", EVP_aes_256_cbc, 32, 16, 16},
}};

const Cipher* find_cipher(std::string_view name) {
    auto found = std::find_if(ciphers.begin(), ciphers.end(), [&](const Cipher& c) { return c.name == name; });
    return found == ciphers.end() ? nullptr : &*found;
}

struct Secret {
    std::string bytes;
    Secret() = default;
    explicit Secret(std::string value) : bytes(std::move(value)) {}
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret() { wipe(bytes); }
};

// The outer structure of an OpenSSH private key file, before decryption.
struct Container {
    std::string blob;
    std::string_view cipher;
    std::string_view kdf;
    std::string_view kdf_options;
    std::string_view public_blob;
    std::string_view private_section;
};

bool has_openssh_armour(std::string_view text) {
    return text.find(begin_line) != std::string_view::npos;
}

// The Base64 body between the armour lines, decoded.
std::optional<std::string> unarmour(std::string_view text) {
    std::string base64;
    bool inside = false;
    bool ended = false;
    std::size_t start = 0;
    while (start <= text.size() && !ended) {
        std::size_t stop = text.find('\n', start);
        std::string_view line =
            text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (!inside) {
            inside = line == begin_line;
        } else if (line == end_line) {
            ended = true;
        } else {
            for (char c : line) {
                if (c != ' ' && c != '\t') base64.push_back(c);
            }
        }
        if (stop == std::string_view::npos) break;
        start = stop + 1;
    }
    if (!ended) return std::nullopt;
    return detail::base64_decode(base64);
}

std::expected<Container, KeyFormatError> parse_container(std::string_view text) {
    auto blob = unarmour(text);
    if (!blob) return std::unexpected(KeyFormatError::invalid("the OpenSSH private key armour is damaged"));
    Container container;
    container.blob = std::move(*blob);
    std::string_view data = container.blob;
    if (!data.starts_with(magic)) return std::unexpected(KeyFormatError::invalid("not an openssh-key-v1 key"));
    KeyWireReader reader(data.substr(magic.size()));
    auto cipher = reader.string();
    auto kdf = reader.string();
    auto kdf_options = reader.string();
    auto count = reader.u32();
    if (!cipher || !kdf || !kdf_options || !count) {
        return std::unexpected(KeyFormatError::invalid("truncated OpenSSH private key"));
    }
    if (*count != 1) return std::unexpected(KeyFormatError::invalid("the file must hold exactly one key"));
    auto public_blob = reader.string();
    auto private_section = reader.string();
    if (!public_blob || !private_section) {
        return std::unexpected(KeyFormatError::invalid("truncated OpenSSH private key"));
    }
    container.cipher = *cipher;
    container.kdf = *kdf;
    container.kdf_options = *kdf_options;
    container.public_blob = *public_blob;
    container.private_section = *private_section;
    if (!reader.at_end() && find_cipher(*cipher) != nullptr) {
        return std::unexpected(KeyFormatError::invalid("unexpected data after the OpenSSH private key"));
    }
    return container;
}

// Runs AES over `input` with the key and IV taken from `derived`.
std::optional<std::string> apply_cipher(const Cipher& cipher, std::string_view derived, std::string_view input,
                                        bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    auto key = reinterpret_cast<const unsigned char*>(derived.data());
    auto iv = key + cipher.key_length;
    if (EVP_CipherInit_ex(ctx.get(), cipher.evp(), nullptr, key, iv, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
        return std::nullopt;
    }
    std::string output(input.size() + cipher.block_size, '\0');
    int written = 0;
    int final_written = 0;
    auto out = reinterpret_cast<unsigned char*>(output.data());
    if (EVP_CipherUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out + written, &final_written) != 1) {
        wipe(output);
        return std::nullopt;
    }
    output.resize(static_cast<std::size_t>(written + final_written));
    return output;
}

std::expected<std::string, KeyFormatError> derive_key(const Cipher& cipher, std::string_view kdf,
                                                      std::string_view kdf_options, const SecretString& passphrase) {
    if (kdf != "bcrypt") return std::unexpected(KeyFormatError::invalid("unsupported key derivation"));
    KeyWireReader reader(kdf_options);
    auto salt = reader.string();
    auto rounds = reader.u32();
    if (!salt || !rounds || !reader.at_end() || salt->empty() || *rounds == 0) {
        return std::unexpected(KeyFormatError::invalid("damaged key derivation options"));
    }
    auto derived = bcrypt_pbkdf(passphrase.view(), *salt, *rounds, cipher.key_length + cipher.iv_length);
    if (derived.empty()) return std::unexpected(KeyFormatError::invalid("key derivation failed"));
    return derived;
}

std::expected<PrivateKey, KeyFormatError> decode_openssh(std::string_view text, const SecretString* passphrase) {
    auto container = parse_container(text);
    if (!container) return std::unexpected(container.error());
    // Asking for the passphrase comes first, even for a cipher we cannot
    // undo: the user learns the key is protected rather than "unsupported".
    if (container->cipher != "none" && passphrase == nullptr) return std::unexpected(KeyFormatError::encrypted());
    const Cipher* cipher = find_cipher(container->cipher);
    if (cipher == nullptr) {
        return std::unexpected(KeyFormatError::invalid("unsupported cipher " + std::string(container->cipher)));
    }
    const bool encrypted = cipher->evp != nullptr;
    if (container->private_section.size() % cipher->block_size != 0) {
        return std::unexpected(KeyFormatError::invalid("the private section is not a whole number of blocks"));
    }
    Secret section;
    if (!encrypted) {
        if (container->kdf != "none") return std::unexpected(KeyFormatError::invalid("unsupported key derivation"));
        section.bytes = container->private_section;
    } else {
        auto derived = derive_key(*cipher, container->kdf, container->kdf_options, *passphrase);
        if (!derived) return std::unexpected(derived.error());
        Secret key_and_iv(std::move(*derived));
        auto plain = apply_cipher(*cipher, key_and_iv.bytes, container->private_section, false);
        if (!plain) return std::unexpected(KeyFormatError::invalid(openssl_error_text("decryption failed")));
        section.bytes = std::move(*plain);
    }
    KeyWireReader reader(section.bytes);
    auto check1 = reader.u32();
    auto check2 = reader.u32();
    if (!check1 || !check2) return std::unexpected(KeyFormatError::invalid("truncated private section"));
    if (*check1 != *check2) {
        return std::unexpected(KeyFormatError::invalid(encrypted ? "the passphrase does not decrypt the key"
                                                                 : "the check values of the key differ"));
    }
    auto key = read_openssh_private_fields(reader);
    if (!key) return key;
    auto comment = reader.string();
    if (!comment) return std::unexpected(KeyFormatError::invalid("truncated private section"));
    std::string_view padding = reader.rest();
    for (std::size_t i = 0; i < padding.size(); ++i) {
        if (static_cast<std::uint8_t>(padding[i]) != i + 1 || padding.size() >= cipher->block_size) {
            return std::unexpected(KeyFormatError::invalid("damaged padding of the private section"));
        }
    }
    if (key->public_key().blob() != container->public_blob) {
        return std::unexpected(KeyFormatError::invalid("the public key does not match the private key"));
    }
    key->set_comment(std::string(*comment));
    return key;
}

std::string armour(std::string_view blob) {
    std::string base64 = detail::base64_encode(blob);
    std::string text(begin_line);
    text += '\n';
    for (std::size_t pos = 0; pos < base64.size(); pos += line_width) {
        text.append(base64, pos, line_width);
        text += '\n';
    }
    text += end_line;
    text += '\n';
    return text;
}

}  // namespace
}  // namespace key_files

std::expected<PrivateKey, KeyFormatError> decode_private_key(std::string_view text, const SecretString* passphrase) {
    if (key_files::has_openssh_armour(text)) return key_files::decode_openssh(text, passphrase);
    return key_files::decode_pem_private_key(text, passphrase);
}

std::expected<std::string, KeyFormatError> encode_openssh_private_key(const PrivateKey& key,
                                                                      const SecretString* passphrase) {
    using namespace key_files;
    const Cipher& cipher = *find_cipher(passphrase != nullptr ? written_cipher : "none");
    std::array<unsigned char, 4> check{};
    std::array<unsigned char, salt_length> salt{};
    if (RAND_bytes(check.data(), check.size()) != 1 || RAND_bytes(salt.data(), salt.size()) != 1) {
        return std::unexpected(KeyFormatError::invalid(openssl_error_text("the random generator failed")));
    }
    Secret section;
    section.bytes.append(reinterpret_cast<const char*>(check.data()), check.size());
    section.bytes.append(reinterpret_cast<const char*>(check.data()), check.size());
    section.bytes += PrivateKeyAccess::material(key).private_fields;
    put_string(section.bytes, key.comment());
    for (char pad = 1; section.bytes.size() % cipher.block_size != 0; ++pad)
        section.bytes.push_back(pad);

    std::string kdf_options;
    std::string stored_section;
    if (passphrase != nullptr) {
        put_string(kdf_options, {reinterpret_cast<const char*>(salt.data()), salt.size()});
        put_u32(kdf_options, written_rounds);
        auto derived = derive_key(cipher, "bcrypt", kdf_options, *passphrase);
        if (!derived) return std::unexpected(derived.error());
        Secret key_and_iv(std::move(*derived));
        auto encrypted = apply_cipher(cipher, key_and_iv.bytes, section.bytes, true);
        if (!encrypted) return std::unexpected(KeyFormatError::invalid(openssl_error_text("encryption failed")));
        stored_section = std::move(*encrypted);
    } else {
        stored_section = section.bytes;
    }

    std::string blob(magic);
    put_string(blob, cipher.name);
    put_string(blob, passphrase != nullptr ? "bcrypt" : "none");
    put_string(blob, kdf_options);
    put_u32(blob, 1);
    put_string(blob, key.public_key().blob());
    put_string(blob, stored_section);
    std::string text = armour(blob);
    if (passphrase == nullptr) {
        wipe(stored_section);
        wipe(blob);
    }
    return text;
}

bool openssh_key_is_encrypted(std::string_view bytes) {
    auto container = key_files::parse_container(bytes);
    return container && container->cipher != "none";
}

}  // namespace vorlinth_ssh
