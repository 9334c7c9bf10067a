#pragma once

#include <unistd.h>

#include <utility>

namespace vorlinth_domain {

// Owns one POSIX file descriptor and closes it when it goes away. Every
// library that opens a descriptor keeps it in one of these, so no path
// (early return, error, exception) leaks it or closes it twice.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    explicit operator bool() const { return valid(); }
    // Hands the descriptor to a new owner (an Asio descriptor object, a child).
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }
    // Closes the descriptor now and gives close()'s result (0, or -1 with
    // errno set): a failed close of a written file can mean lost bytes.
    int close() { return fd_ >= 0 ? ::close(std::exchange(fd_, -1)) : 0; }
    // Closes the descriptor held now and takes `fd` (none by default).
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

}  // namespace vorlinth_domain
