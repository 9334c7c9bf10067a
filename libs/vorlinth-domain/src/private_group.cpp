// A group that holds its owner alone, and the account look-ups it needs.
#include "vorlinth_domain/private_group.hpp"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <mutex>

namespace vorlinth_domain {
namespace {

// Where a look-up starts when the system names no size, and where it gives
// up doubling: an entry that does not fit is no private group (the safe
// answer), never one read cut short.
constexpr std::size_t kFirstLookupBuffer = 1024;
constexpr std::size_t kLargestLookupBuffer = std::size_t{16} << 20;

std::size_t first_buffer_size(int which) {
    const long suggested = ::sysconf(which);
    return suggested > 0 ? static_cast<std::size_t>(suggested) : kFirstLookupBuffer;
}

// Calls `look` (a getpwuid_r or getgrgid_r) with a buffer that grows until
// the entry fits; whether it was found.
template <typename Entry, typename Look>
bool look_up(int size_name, std::vector<char>& buffer, Entry& entry, Look look) {
    buffer.resize(first_buffer_size(size_name));
    for (;;) {
        Entry* found = nullptr;
        const int failed = look(&entry, buffer.data(), buffer.size(), &found);
        if (failed == EINTR) continue;
        if (failed == ERANGE && buffer.size() < kLargestLookupBuffer) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return failed == 0 && found != nullptr;
    }
}

std::optional<AccountFacts::Owner> owner_of(uid_t uid) {
    std::vector<char> buffer;
    struct passwd entry {};
    if (!look_up(_SC_GETPW_R_SIZE_MAX, buffer, entry,
                 [uid](passwd* e, char* b, std::size_t n, passwd** r) { return ::getpwuid_r(uid, e, b, n, r); }))
        return std::nullopt;
    return AccountFacts::Owner{
        .name = entry.pw_name != nullptr ? entry.pw_name : "", .uid = entry.pw_uid, .primary_gid = entry.pw_gid};
}

std::optional<AccountFacts::Group> group_of(gid_t gid) {
    std::vector<char> buffer;
    struct group entry {};
    if (!look_up(_SC_GETGR_R_SIZE_MAX, buffer, entry,
                 [gid](group* e, char* b, std::size_t n, group** r) { return ::getgrgid_r(gid, e, b, n, r); }))
        return std::nullopt;
    AccountFacts::Group found{.name = entry.gr_name != nullptr ? entry.gr_name : "", .members = {}};
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member)
        found.members.emplace_back(*member);
    return found;
}

// The name service's list of accounts is one position per process, which
// setpwent rewinds: two walks at once would each see part of it.
std::mutex& account_walk_mutex() {
    static std::mutex walking;
    return walking;
}

// Rewinds the list on the way in and closes it on the way out, however the
// walk ends.
struct AccountListOpen {
    AccountListOpen() { ::setpwent(); }
    ~AccountListOpen() { ::endpwent(); }
    AccountListOpen(const AccountListOpen&) = delete;
    AccountListOpen& operator=(const AccountListOpen&) = delete;
};

}  // namespace

std::optional<std::vector<AccountFacts::Account>> accounts_with_primary_group(gid_t gid) {
    const std::lock_guard walking(account_walk_mutex());
    const AccountListOpen list;
    const auto give_up_at = std::chrono::steady_clock::now() + kAccountWalkLimit;
    std::vector<char> buffer(first_buffer_size(_SC_GETPW_R_SIZE_MAX));
    std::vector<AccountFacts::Account> found;
    for (std::size_t walked = 0; walked <= kMostAccountsWalked; ++walked) {
        if (std::chrono::steady_clock::now() > give_up_at) return std::nullopt;
        struct passwd entry {};
        passwd* got = nullptr;
        const int failed = ::getpwent_r(&entry, buffer.data(), buffer.size(), &got);
        // The end of the list; anything else that stops it leaves the rest
        // unread.
        if (failed == ENOENT) return found;
        if (failed == ERANGE && buffer.size() < kLargestLookupBuffer) {
            // The same entry comes again into the larger buffer.
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (failed == EINTR) continue;
        if (failed != 0 || got == nullptr) return std::nullopt;
        if (got->pw_gid == gid)
            found.push_back(AccountFacts::Account{
                .name = got->pw_name != nullptr ? got->pw_name : "", .uid = got->pw_uid, .primary_gid = got->pw_gid});
    }
    return std::nullopt;
}

bool is_owners_private_group(gid_t gid, const AccountFacts& facts) {
    if (!facts.owner || !facts.group || !facts.accounts) return false;
    const AccountFacts::Owner& owner = *facts.owner;
    if (owner.name.empty() || owner.primary_gid != gid || facts.group->name != owner.name) return false;
    const bool only_the_owner_listed =
        std::ranges::all_of(facts.group->members, [&](const std::string& member) { return member == owner.name; });
    // Another account whose primary group it is writes with it too, though
    // the group's entry never lists it.
    const bool only_the_owners_primary = std::ranges::none_of(
        *facts.accounts, [&](const AccountFacts::Account& a) { return a.primary_gid == gid && a.uid != owner.uid; });
    return only_the_owner_listed && only_the_owners_primary;
}

bool others_may_write(mode_t mode, gid_t gid, const AccountFacts& facts) {
    if ((mode & S_IWOTH) != 0) return true;
    return (mode & S_IWGRP) != 0 && !is_owners_private_group(gid, facts);
}

bool AccountBook::others_may_write(const struct stat& status) {
    // Only a group that may write, in an entry everyone may not, asks the
    // account database.
    if ((status.st_mode & S_IWOTH) != 0 || (status.st_mode & S_IWGRP) == 0)
        return vorlinth_domain::others_may_write(status.st_mode, status.st_gid, AccountFacts{});
    return vorlinth_domain::others_may_write(status.st_mode, status.st_gid, facts_of(status.st_uid, status.st_gid));
}

AccountFacts AccountBook::facts_of(uid_t uid, gid_t gid) {
    auto owner = owners_.find(uid);
    if (owner == owners_.end()) owner = owners_.emplace(uid, owner_of(uid)).first;
    auto group = groups_.find(gid);
    if (group == groups_.end()) group = groups_.emplace(gid, group_of(gid)).first;
    AccountFacts facts{.owner = owner->second, .group = group->second, .accounts = std::nullopt};
    // The whole list is walked only for a group that could still be the
    // owner's alone.
    if (!is_owners_private_group(
            gid,
            AccountFacts{.owner = facts.owner, .group = facts.group, .accounts = std::vector<AccountFacts::Account>{}}))
        return facts;
    auto primary = primary_of_.find(gid);
    if (primary == primary_of_.end()) primary = primary_of_.emplace(gid, accounts_with_primary_group(gid)).first;
    facts.accounts = primary->second;
    return facts;
}

}  // namespace vorlinth_domain
