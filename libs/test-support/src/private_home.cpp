#include "test_support/private_home.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace test_support {
namespace {

// Set once, before any thread, by install_private_home, and never freed:
// the removal at exit runs after every static object of the program is
// gone, this one included if it had a destructor.
const PrivateHome* made_home = nullptr;
pid_t made_by = 0;

[[noreturn]] void private_home_failed(const std::string& what) {
    std::fprintf(stderr, "test_support: %s; the tests do not run on the user's own folders\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(70);
}

void make_private_folder(const std::filesystem::path& folder) {
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed || ::chmod(folder.c_str(), 0700) != 0)
        private_home_failed("cannot make the private folder " + folder.string());
}

// Only the process that made the folder removes it: a forked child (a death
// test, a child between fork and exec) that exits runs this too.
void remove_private_home() {
    if (!made_home || ::getpid() != made_by) return;
    std::error_code ignored;
    std::filesystem::remove_all(made_home->root, ignored);
    std::filesystem::remove_all(made_home->runtime_dir, ignored);
}

std::filesystem::path made_folder(std::string pattern) {
    if (::mkdtemp(pattern.data()) == nullptr) private_home_failed("cannot make the folder " + pattern);
    return pattern;
}

bool started_by_a_guarded_program() {
    const char* marker = std::getenv(std::string(kPrivateHomeVariable).c_str());
    if (marker == nullptr || *marker == '\0') return false;
    std::error_code ignored;
    return std::filesystem::is_directory(marker, ignored);
}

}  // namespace

void install_private_home() {
    if (made_home || started_by_a_guarded_program()) return;
    std::error_code failed;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(failed);
    if (failed) private_home_failed("no temporary folder");
    made_home = new PrivateHome{.root = made_folder((temp / "vorlinth-test-home-XXXXXX").string()),
                                // Not below TMPDIR, which may be long.
                                .runtime_dir = made_folder("/tmp/vt-run-XXXXXX")};
    made_by = ::getpid();
    std::atexit(remove_private_home);
    const PrivateHome& home = *made_home;
    for (const auto& folder : {home.data(), home.config(), home.cache(), home.state()})
        make_private_folder(folder);
    const std::pair<const char*, std::filesystem::path> places[] = {
        {"HOME", home.home()},
        {"XDG_DATA_HOME", home.data()},
        {"XDG_CONFIG_HOME", home.config()},
        {"XDG_CACHE_HOME", home.cache()},
        {"XDG_STATE_HOME", home.state()},
        {"XDG_RUNTIME_DIR", home.runtime()},
        {"KESTRUNE_DATA_HOME", home.data()},
        {kPrivateHomeVariable.data(), home.root},
    };
    for (const auto& [name, place] : places)
        ::setenv(name, place.c_str(), 1);
    for (std::string_view name : kUserSessionVariables)
        ::unsetenv(std::string(name).c_str());
}

std::optional<PrivateHome> own_private_home() {
    if (!made_home) return std::nullopt;
    return *made_home;
}

}  // namespace test_support
