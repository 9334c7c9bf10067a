#include "test_support/scoped_env.hpp"

#include <cstdlib>

namespace test_support {

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    set(value);
}

ScopedEnv::~ScopedEnv() {
    set(previous_);
}

void ScopedEnv::set(const std::optional<std::string>& value) const {
    if (value)
        ::setenv(name_.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

}  // namespace test_support
