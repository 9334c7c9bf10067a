#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace vorlinth_desktop::testing {

// SHELL names another program for the test's length: a local tab runs it.
class ShellForTest {
public:
    explicit ShellForTest(const std::filesystem::path& program) {
        if (const char* was = std::getenv("SHELL")) previous_ = was;
        ::setenv("SHELL", program.c_str(), 1);
    }
    ~ShellForTest() {
        if (previous_) {
            ::setenv("SHELL", previous_->c_str(), 1);
        } else {
            ::unsetenv("SHELL");
        }
    }
    ShellForTest(const ShellForTest&) = delete;
    ShellForTest& operator=(const ShellForTest&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace vorlinth_desktop::testing
