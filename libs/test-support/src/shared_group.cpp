#include "test_support/shared_group.hpp"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace test_support {
namespace {

// The group root gives: "nogroup", no one's private group.
constexpr gid_t kNoGroup = 65534;

std::optional<gid_t> shared_group() {
    if (::geteuid() == 0) return kNoGroup;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (const gid_t gid : groups)
        if (gid != ::getegid()) return gid;
    return std::nullopt;
}

}  // namespace

bool give_shared_group(const std::filesystem::path& path) {
    const auto gid = shared_group();
    return gid && ::lchown(path.c_str(), static_cast<uid_t>(-1), *gid) == 0;
}

bool root_group_is_private() {
    const struct passwd* owner = ::getpwuid(0);
    if (owner == nullptr || owner->pw_gid != 0) return false;
    const std::string_view name = owner->pw_name;
    const struct group* group = ::getgrgid(0);
    if (group == nullptr || name != group->gr_name) return false;
    for (char** member = group->gr_mem; *member != nullptr; ++member)
        if (name != *member) return false;
    // An account whose primary group is root's is never listed in it, and
    // shares it all the same (Fedora's "sync", "shutdown", "halt").
    bool shared = false;
    ::setpwent();
    while (const struct passwd* account = ::getpwent())
        if (account->pw_gid == 0 && account->pw_uid != 0) shared = true;
    ::endpwent();
    return !shared;
}

}  // namespace test_support
