#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace test_support {

// Sets `name` to `value`, or removes it given none, for the whole process,
// in a way that other threads may read the environment meanwhile. glibc's
// getenv walks the array `environ` points at without a lock, while its
// setenv frees that array when it grows it and its unsetenv shifts the
// entries in place, so a thread of GIO, Qt or the product reading a
// variable as a test changed one read freed memory (and crashed) or missed
// a variable. This builds a new array with the change and points `environ`
// at it; no array or entry it ever made is freed or changed again, so a
// reader still walking an older one finds it as it was. Every change a test
// program makes to its own environment once it runs goes through here (or
// ScopedEnv); only what runs as the program loads, before any thread (the
// private-home guard), calls setenv itself.
void set_environment(std::string_view name, const std::optional<std::string>& value);

// One environment variable set (or, given no value, removed) for as long as
// this object lives; then it is put back as it was: its old value, or no
// variable at all. The process's environment outlives every test of its
// program, so a test that changes a variable holds one of these, and an
// ASSERT that ends the test early still puts the variable back. Changes go
// through set_environment.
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
