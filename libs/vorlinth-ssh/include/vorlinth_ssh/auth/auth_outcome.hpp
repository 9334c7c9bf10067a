#pragma once

#include <string>
#include <vector>

namespace vorlinth_ssh {

// How the server answered one authentication request.
struct AuthOutcome {
    bool authenticated = false;
    // For a rejection: the methods that can continue, and whether the request
    // was a partial success.
    std::vector<std::string> methods;
    bool partial_success = false;

    static AuthOutcome success() { return AuthOutcome{true, {}, false}; }
    static AuthOutcome rejected(std::vector<std::string> methods = {}, bool partial = false) {
        return AuthOutcome{false, std::move(methods), partial};
    }
};

}  // namespace vorlinth_ssh
