#pragma once

#include <optional>
#include <string>

namespace test_support {

// Sets (or, given none, removes) an environment variable for the life of the
// object and puts the old value back after, so a test leaves the process's
// environment as it found it.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace test_support
