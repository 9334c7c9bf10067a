#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlinth_desktop {

// What the shell posts to the maker's account service.
enum class AccountCommand : std::uint8_t { SignIn, SignOut, RequestSceneLibrary };

// The account service's state as one frame sees it.
struct AccountSnapshot {
    std::optional<std::string> user;
    std::vector<std::string> scene_packs;  // the library's pack ids, in its order
    bool busy = false;
    bool sign_in_pending = false;
};

class AccountService {
public:
    virtual ~AccountService() = default;
    virtual AccountSnapshot snapshot() const = 0;
    // Posted to the service's worker; dropped when no service runs.
    virtual void send(AccountCommand command) = 0;
};

// The account service until the program has one: nobody signed in, nothing
// ever changes, every command dropped.
class InertAccountService final : public AccountService {
public:
    AccountSnapshot snapshot() const override { return {}; }
    void send(AccountCommand) override {}
};

}  // namespace vorlinth_desktop
