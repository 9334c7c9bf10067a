#include "test_support/scoped_env.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace test_support {
namespace {

// Every array and entry set_environment made. Never destroyed: a thread may
// still read the environment while the program ends.
struct MadeEnvironment {
    std::mutex changing;
    std::vector<std::unique_ptr<char[]>> entries;
    std::vector<std::unique_ptr<char*[]>> arrays;
};

MadeEnvironment& made_environment() {
    static auto* made = new MadeEnvironment;
    return *made;
}

bool names(const char* entry, std::string_view name) {
    return std::strncmp(entry, name.data(), name.size()) == 0 && entry[name.size()] == '=';
}

}  // namespace

void set_environment(std::string_view name, const std::optional<std::string>& value) {
    MadeEnvironment& made = made_environment();
    const std::lock_guard lock(made.changing);
    // The entries stay where they are: glibc frees none it made (a replaced
    // value included), and those of the program's start are its own.
    std::vector<char*> next;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (!names(*entry, name)) next.push_back(*entry);
    if (value) {
        const std::size_t size = name.size() + 1 + value->size() + 1;
        auto& entry = made.entries.emplace_back(std::make_unique<char[]>(size));
        std::copy(name.begin(), name.end(), entry.get());
        entry[name.size()] = '=';
        std::copy(value->begin(), value->end(), entry.get() + name.size() + 1);
        entry[size - 1] = '\0';
        next.push_back(entry.get());
    }
    auto& array = made.arrays.emplace_back(std::make_unique<char*[]>(next.size() + 1));
    std::ranges::copy(next, array.get());
    array[next.size()] = nullptr;
    // Filled before it is published: a reader sees the old array or the
    // whole new one.
    __atomic_store_n(&environ, array.get(), __ATOMIC_RELEASE);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    set(value);
}

ScopedEnv::~ScopedEnv() {
    set(previous_);
}

void ScopedEnv::set(const std::optional<std::string>& value) const {
    set_environment(name_, value);
}

}  // namespace test_support
