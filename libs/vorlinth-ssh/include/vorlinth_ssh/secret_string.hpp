#pragma once

#include <string>
#include <string_view>

namespace vorlinth_ssh {

// Overwrites the whole allocation of a string (its capacity, not just its
// size) with zero bytes, in a way the compiler does not optimise away.
void wipe(std::string& text) noexcept;

// A password, passphrase or token. Its buffer is overwritten with zero bytes
// whenever the value is replaced or released.
class SecretString {
public:
    SecretString() = default;
    explicit SecretString(std::string value) : value_(std::move(value)) {}
    SecretString(const SecretString& other) : value_(other.value_) {}
    SecretString(SecretString&& other) noexcept : value_(std::move(other.value_)) { wipe(other.value_); }
    SecretString& operator=(const SecretString& other);
    SecretString& operator=(SecretString&& other) noexcept;
    ~SecretString() { wipe(value_); }

    std::string_view view() const noexcept { return value_; }
    bool empty() const noexcept { return value_.empty(); }

private:
    std::string value_;
};

}  // namespace vorlinth_ssh
