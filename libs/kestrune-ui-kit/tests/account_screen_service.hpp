#pragma once

#include <chrono>
#include <vector>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/account/account_worker.hpp"

namespace kestrune_ui_kit::account::testing {

// An account service whose worker never runs, installed in a context: the
// test sets the shared state the screens read and takes what they posted
// from the queue.
struct AccountScreenService {
    AccountService::Made made = AccountService::make(nullptr, "ssh", {});
    std::vector<AccountCommand> sent_commands;

    explicit AccountScreenService(ui_toolkit::Context& ctx) { install_account_service(ctx, made.service); }
    // The state as the worker would publish it (its change rules applied).
    void show(const AccountSnapshot& state) const {
        made.service.update([&](AccountSnapshot& s) { s = state; });
    }
    // Every command posted so far, in order.
    const std::vector<AccountCommand>& sent() {
        while (auto got = made.worker->receiver->receive(std::chrono::milliseconds(0)).message)
            sent_commands.push_back(got->command);
        return sent_commands;
    }
};

}  // namespace kestrune_ui_kit::account::testing
