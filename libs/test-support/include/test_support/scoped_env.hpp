#pragma once

#include <optional>
#include <string>

namespace test_support {

// One environment variable set (or, given no value, removed) for as long as
// this object lives; then it is put back as it was: its old value, or no
// variable at all. The process's environment outlives every test of its
// program, so a test that changes a variable holds one of these, and an
// ASSERT that ends the test early still puts the variable back.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Sets or removes the variable again; the value from before this object
    // still comes back at its end.
    void set(const std::optional<std::string>& value) const;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace test_support
