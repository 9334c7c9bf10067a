#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Whether a file or folder that its group may write to is still its owner's
// alone. Where every user has a group of their own (a "user private group",
// as Debian, Ubuntu and Fedora make for each account) and the session's
// umask is 002, the user's folders and files are writable by that group,
// which holds no one else: judged as writable by others, the user's own
// data folder would refuse the user's own files.
namespace vorlinth_domain {

// What the account database says of an entry's owner and of its group;
// none where it holds no such account or group.
struct AccountFacts {
    struct Owner {
        std::string name;
        gid_t primary_gid = 0;
    };
    struct Group {
        std::string name;
        // The users listed as members (the primary members are not listed).
        std::vector<std::string> members;
    };
    std::optional<Owner> owner;
    std::optional<Group> group;
};

// Whether `gid` is the private group of the owner `facts` describes: the
// owner's primary group, named as the owner is, with no member listed but
// the owner.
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
};

}  // namespace vorlinth_domain
