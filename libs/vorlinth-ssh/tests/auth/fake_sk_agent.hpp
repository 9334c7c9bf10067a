/*
 * Answers SSH agent requests on a Unix socket with one generated Ed25519 key that poses as a
 * security key. The constructor creates the key and the listening socket, then starts a thread in
 * which run accepts clients, serve reads length-prefixed messages, and answer lists the key or has
 * sign use it. The test's thread shares only the signature count and the stop flag with that
 * thread while it runs, and both are atomic. Destruction stops the thread before releasing what it
 * uses.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

namespace vorlinth_ssh::testing {

// A software stand-in for an agent holding one FIDO/U2F key: an Ed25519 key
// presented as "sk-ssh-ed25519@openssh.com" (application "ssh:"), signing as a
// security key does (user presence flag set, a counter).
class FakeSecurityKeyAgent {
public:
    explicit FakeSecurityKeyAgent(std::filesystem::path socket_path) : path_(std::move(socket_path)) {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &key_);
        EVP_PKEY_CTX_free(ctx);
        // Passed by address: the buffer size going in, the key length coming out.
        std::size_t length = 32;
        public_key_.resize(32);
        EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char*>(public_key_.data()), &length);

        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0)
            throw std::runtime_error("fake agent cannot listen");
        // Started last, because the thread uses the key and the listener. The socket is already
        // listening, so a client can connect as soon as the constructor returns.
        thread_ = std::thread([this] { run(); });
    }

    // The order matters: the flag is set, shutdown wakes a blocked accept, and only after the join
    // are the socket and key released. The join also waits for a client still being served, so
    // clients must have disconnected by then.
    ~FakeSecurityKeyAgent() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
        EVP_PKEY_free(key_);
    }

    const std::filesystem::path& path() const { return path_; }

    // Three length-prefixed strings: algorithm, raw key and application. That is 4+26, 4+32 and
    // 4+4 bytes, 74 in all.
    std::string blob() const { return str(algorithm) + str(public_key_) + str("ssh:"); }

    // The authorized_keys line.
    std::string authorized_key() const {
        std::string b = blob();
        // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
        // terminating zero. The 74-byte blob makes 25 groups, so 100 characters and 101 bytes of
        // room; the resize below drops the zero.
        std::string out(4 * ((b.size() + 2) / 3) + 1, '\0');
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
        out.resize(static_cast<std::size_t>(n));
        return std::string(algorithm) + " " + out + " fake-security-key";
    }

    int signatures() const { return signatures_; }

private:
    static constexpr const char* algorithm = "sk-ssh-ed25519@openssh.com";

    // Big-endian, as the agent protocol requires: 74 becomes 00 00 00 4A.
    static std::string u32(std::uint32_t v) {
        return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                static_cast<char>(v)};
    }
    static std::string str(const std::string& s) { return u32(static_cast<std::uint32_t>(s.size())) + s; }
    static std::string sha256(const std::string& s) {
        unsigned char digest[32];
        SHA256(reinterpret_cast<const unsigned char*>(s.data()), s.size(), digest);
        return std::string(reinterpret_cast<char*>(digest), 32);
    }
    // The inverse of u32. The cast to unsigned char keeps bytes from 0x80 up from being
    // sign-extended into the higher bits.
    static std::uint32_t get_u32(const std::string& s, std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(s[at + i]);
        return v;
    }

    std::string sign(const std::string& data) {
        std::string flags(1, '\x01');
        std::string counter = u32(++counter_);
        // The key signs 32+1+4+32 = 69 bytes rather than the data itself: both hashes with the
        // flags and counter between them.
        std::string message = sha256("ssh:") + flags + counter + sha256(data);
        std::string signature(64, '\0');
        std::size_t length = 64;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // No digest is named because Ed25519 does its own hashing; it also needs the one-shot
        // EVP_DigestSign.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
        EVP_MD_CTX_free(ctx);
        ++signatures_;
        // Flags and counter follow the signature in clear, since a verifier needs them to rebuild
        // the signed message.
        return str(algorithm) + str(signature) + flags + counter;
    }

    std::string answer(const std::string& message) {
        if (message.empty()) return "\x05";
        // The reply states a count of one, then the key blob and its comment.
        if (message[0] == 11) return std::string(1, 12) + u32(1) + str(blob()) + str("fake security key");
        if (message[0] == 13 && message.size() >= 5) {
            // Byte 0 is the message type, so the blob's length is at 1. With the 74-byte blob the
            // data's length is at 79 and the data starts at 83; whatever follows the data is not
            // read.
            std::size_t pos = 1;
            std::uint32_t blob_length = get_u32(message, pos);
            std::string key = message.substr(pos + 4, blob_length);
            pos += 4 + blob_length;
            std::uint32_t data_length = get_u32(message, pos);
            std::string data = message.substr(pos + 4, data_length);
            // Refused before signing, so requests for another key do not raise the signature
            // count.
            if (key != blob()) return "\x05";
            return std::string(1, 14) + str(sign(data));
        }
        return "\x05";
    }

    void serve(int fd) {
        for (;;) {
            char header[4];
            // A stream may deliver fewer bytes than asked for; MSG_WAITALL waits for the full
            // header. A client that hangs up gives a short read, which ends the loop.
            if (::recv(fd, header, 4, MSG_WAITALL) != 4) break;
            std::uint32_t length = get_u32(std::string(header, 4), 0);
            std::string message(length, '\0');
            if (length > 0 && ::recv(fd, message.data(), length, MSG_WAITALL) != static_cast<ssize_t>(length)) break;
            std::string reply = str(answer(message));
            // MSG_NOSIGNAL turns a vanished client into an error return; otherwise SIGPIPE could
            // end the whole test process.
            if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size())) break;
        }
        ::close(fd);
    }

    void run() {
        while (!stopping_) {
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            // The normal way out: the destructor's shutdown makes the accept fail.
            if (fd < 0) return;
            serve(fd);  // one client at a time is enough for tests
        }
    }

    std::filesystem::path path_;
    EVP_PKEY* key_ = nullptr;
    std::string public_key_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<int> signatures_{0};
    // Needs no atomic, as only the agent's thread touches it. It is raised before use, so the
    // first signature carries 1.
    std::uint32_t counter_ = 0;
    std::thread thread_;
};

}  // namespace vorlinth_ssh::testing
