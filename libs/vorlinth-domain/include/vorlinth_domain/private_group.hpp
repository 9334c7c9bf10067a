#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Whether a file or folder that its group may write to is still its owner's
// alone. Where every user has a group of their own (a "user private group",
// as Debian, Ubuntu and Fedora make for each account) and the session's
// umask is 002, the user's folders and files are writable by that group,
// which holds no one else: judged as writable by others, the user's own
// data folder would refuse the user's own files. A group holds an account
// two ways: listed as a member, or as that account's primary group, which
// the group's own entry never lists; both are looked at.
namespace vorlinth_domain {

// What the account database says of an entry's owner and of its group;
// none where it holds no such account or group.
struct AccountFacts {
    struct Owner {
        std::string name;
        uid_t uid = 0;
        gid_t primary_gid = 0;
    };
    struct Group {
        std::string name;
        // The users listed as members (the primary members are not listed).
        std::vector<std::string> members;
    };
    // An account of the database and its primary group.
    struct Account {
        std::string name;
        uid_t uid = 0;
        gid_t primary_gid = 0;
    };
    std::optional<Owner> owner;
    std::optional<Group> group;
    // The accounts whose primary group is the entry's group (any others
    // listed too change nothing); none where the database could not be read
    // whole, which leaves the group's holders unknown.
    std::optional<std::vector<Account>> accounts;
};

// Whether `gid` is the private group of the owner `facts` describes: the
// owner's primary group, named as the owner is, with no member listed but
// the owner and no account but the owner's (its uid) having it as its
// primary group. Accounts that could not be read hold it with others.
bool is_owners_private_group(gid_t gid, const AccountFacts& facts);

// Whether anyone but its owner could write to an entry of mode `mode` and
// group `gid`: everyone may (the sticky bit aside, which the caller
// judges), or its group may and that group is not its owner's private
// group.
bool others_may_write(mode_t mode, gid_t gid, const AccountFacts& facts);

// The account database's answers, each asked once: one walk looks at many
// entries of the same owner and group.
class AccountBook {
public:
    // Whether anyone but its owner could write to the entry `status`
    // describes (`others_may_write`), the accounts looked up only when its
    // group may write and everyone may not.
    bool others_may_write(const struct stat& status);

private:
    AccountFacts facts_of(uid_t uid, gid_t gid);

    std::map<uid_t, std::optional<AccountFacts::Owner>> owners_;
    std::map<gid_t, std::optional<AccountFacts::Group>> groups_;
    std::map<gid_t, std::optional<std::vector<AccountFacts::Account>>> primary_of_;
};

// Every account of the database (files, LDAP, ... as the system's name
// service lists them) whose primary group is `gid`; none when the list
// could not be read to its end: a failure of the name service, more than
// `kMostAccountsWalked` accounts, or a walk past `kAccountWalkLimit`.
std::optional<std::vector<AccountFacts::Account>> accounts_with_primary_group(gid_t gid);

// Past these the walk gives up, and the group counts as holding others.
inline constexpr std::size_t kMostAccountsWalked = 1'000'000;
inline constexpr std::chrono::seconds kAccountWalkLimit{10};

}  // namespace vorlinth_domain
