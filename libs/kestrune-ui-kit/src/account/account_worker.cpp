/*
 * Runs the account worker: one loop takes queued commands, checks the account file at intervals
 * and drives a pending device sign-in. The session, the pending sign-in and the HTTP client belong
 * to the worker, and this code changes the state shared with the GUI through update. The account
 * file carries a generation number that also selects the credential entry, so a generation the
 * worker has not seen makes it drop its session and restore the stored one. A token refresh can
 * itself move the generation, when the store refuses the new token.
 */
#include "kestrune_ui_kit/account/account_worker.hpp"

#include <algorithm>
#include <limits>

namespace kestrune_ui_kit::account {
namespace {

constexpr auto account_receive_wait = std::chrono::milliseconds(200);
constexpr auto account_refresh_margin = std::chrono::seconds(20);

// Runs one command with busy set. A device sign-in outlasts the command that started it, so busy
// stays on while one is pending and is cleared when it ends.
void command_step(AccountWorker& worker, const AccountCommand& command) {
    worker.update([](AccountShared& s) {
        s.busy = true;
        s.error.reset();
    });
    const auto code = handle_account_command(worker, command);
    // "cancelled" means the work was overtaken, which is not shown as an error.
    if (code && *code != "cancelled") worker.update([&](AccountShared& s) { s.error = std::string(*code); });
    const bool pending = worker.pending_sign_in.has_value();
    worker.update([&](AccountShared& s) { s.busy = pending; });
}

// A stored session comes back: its refresh token is read from the entry of
// the file's generation and exchanged for a fresh access token.
void restore_session(AccountWorker& worker, const User& user, std::uint64_t generation) {
    auto entry = account_credential(worker.credentials, generation);
    if (!entry) return;
    auto token = read_refresh_token(*entry);
    // Ends without an error: a session that lasted for one run only leaves a user in the file but
    // no token to read.
    if (!token) return;
    // The access token is empty and expires now, so the refresh below finds no time left and asks
    // the service. The true at the end makes it read the refresh token again from the entry, under
    // the file's lock.
    worker.session = AccountSession{{}, std::move(*token), worker.now(), generation, true};
    const auto code = refresh_access_token(worker);
    if (!code) {
        // The refresh may have had to give the stored token up (a store
        // refusing writes): the session then lasts for this run only.
        const bool persisted = worker.session && worker.session->refresh_stored;
        worker.update([&](AccountShared& s) {
            s.user = user;
            s.persisted = persisted;
        });
        return;
    }
    // A signed-out view holds no tokens.
    worker.session.reset();
    // The generation moved on in the meantime. The next file check sees that and loads the new
    // state, so nothing is reported here.
    if (*code == "signed_out") return;
    // Failures that may pass are shown under the one word "network"; others, such as "vault" or
    // "expired", keep their own.
    const bool transient = *code == "forbidden" || *code == "unavailable" || *code == "rate_limited";
    const std::string shown(transient ? std::string_view("network") : *code);
    worker.update([&](AccountShared& s) { s.error = shown; });
}

}  // namespace

// Works on the same state and by the same change rules as AccountService::update, so it makes no
// difference to the settings or the error serial which side made a change.
void AccountWorker::update(const std::function<void(AccountShared&)>& change) const {
    {
        const std::lock_guard lock(shared->mutex);
        auto& state = shared->state;
        const auto user_before = state.user ? std::optional(state.user->id) : std::nullopt;
        const auto error_before = state.error;
        change(state);
        apply_account_change_rules(state, user_before, error_before);
    }
    repaint->request();
}

void publish_signed_in_user(const AccountWorker& worker, std::optional<User> user, bool persisted) {
    worker.update([&](AccountShared& s) {
        s.user = std::move(user);
        s.theme_library.clear();
        s.persisted = persisted;
    });
}

// Leaves busy and the error as they are.
void publish_signed_out(const AccountWorker& worker) {
    worker.update([](AccountShared& s) {
        s.user.reset();
        s.theme_library.clear();
        s.user_code.reset();
        s.verification_url.reset();
        s.persisted = false;
    });
}

void publish_installed_scene_ids(const AccountWorker& worker, std::vector<std::string> ids) {
    worker.update([&](AccountShared& s) { s.installed_scene_ids = std::move(ids); });
}

void publish_theme_library(const AccountWorker& worker, std::vector<LibraryItem> items) {
    worker.update([&](AccountShared& s) { s.theme_library = std::move(items); });
}

void publish_scene_library(const AccountWorker& worker, std::vector<LibraryItem> items,
                           std::vector<std::string> installed) {
    worker.update([&](AccountShared& s) {
        s.scene_library = std::move(items);
        s.installed_scene_ids = std::move(installed);
    });
}

// Adds each pair once. Another version of the same pack gets its own entry.
void add_installed_theme_version(const AccountWorker& worker, std::string_view pack_id, std::string_view version_id) {
    worker.update([&](AccountShared& s) {
        const ThemeVersion pair{std::string(pack_id), std::string(version_id)};
        if (std::ranges::find(s.installed_theme_ids, pair) == s.installed_theme_ids.end())
            s.installed_theme_ids.push_back(pair);
    });
}

void set_persisted(const AccountWorker& worker, bool persisted) {
    worker.update([&](AccountShared& s) { s.persisted = persisted; });
}

// Acts only when the file's generation differs from the last one seen. Code here that writes a new
// generation must therefore set seen_generation too, or the next check would take that write for
// another copy's and throw the session away.
void check_account_file(AccountWorker& worker) {
    auto file = read_account_state();
    if (!file) {
        worker.update([](AccountShared& s) { s.error = "storage"; });
        return;
    }
    if (worker.seen_generation == file->generation) return;
    // A sign-in begun under another generation would be refused as "cancelled" when saved, so it
    // ends now and any tokens issued for it are given back.
    if (worker.pending_sign_in && worker.pending_sign_in->start_generation != file->generation) {
        drop_pending_sign_in(worker);
        worker.update([](AccountShared& s) {
            s.user_code.reset();
            s.verification_url.reset();
            s.busy = false;
        });
    }
    // Recorded before the restore, which may move it further. A restore that fails is not repeated
    // at the next check, only after the generation changes again.
    worker.seen_generation = file->generation;
    worker.session.reset();
    worker.update([](AccountShared& s) {
        s.user.reset();
        s.theme_library.clear();
        s.persisted = false;
    });
    if (!file->user) return;
    restore_session(worker, *file->user, file->generation);
}

// Writes the file before deleting the entry: if the write fails, the old user and the old token
// still belong together. From generation 7 the file moves to 8 with no user, and entry 7 goes. The
// largest generation is refused, as adding one would wrap to 0.
std::optional<AccountCode> forget_account(AccountWorker& worker, std::uint64_t generation) {
    if (generation == std::numeric_limits<std::uint64_t>::max()) return "storage";
    if (!write_account_state(AccountState{1, generation + 1, std::nullopt})) return "storage";
    delete_refresh_token(worker.credentials, generation);
    worker.session.reset();
    worker.seen_generation = generation + 1;
    worker.update([](AccountShared& s) {
        s.user.reset();
        s.theme_library.clear();
        s.persisted = false;
    });
    return std::nullopt;
}

// An empty result means the session's access token is good for more than the margin, whether or
// not a request was needed.
std::optional<AccountCode> refresh_access_token(AccountWorker& worker) {
    // Held across the request: two copies of the program must not spend
    // one rotating refresh token at the same time.
    auto lock = lock_account_file();
    if (!lock) return "storage";
    auto file = read_account_state();
    if (!file) return "storage";
    if (!worker.session) return "signed_out";
    AccountSession& session = *worker.session;
    // The account changed in the file since this session began, so its tokens no longer belong to
    // the current state.
    if (file->generation != session.generation) {
        worker.session.reset();
        return "signed_out";
    }
    // A token with 60 seconds left is kept; one with 20 or fewer is renewed, so that it does not
    // run out during the next request.
    if (session.access_expires_at - worker.now() > account_refresh_margin) return std::nullopt;
    vorlinth_secrets::SecretBuffer token;
    // A stored token is read anew, because another copy of the program may have exchanged it
    // since. The one in memory serves only a session whose token could not be stored.
    if (session.refresh_stored) {
        auto entry = account_credential(worker.credentials, file->generation);
        if (!entry) return "vault";
        auto stored = read_refresh_token(*entry);
        if (!stored) return "vault";
        token = std::move(*stored);
    } else {
        if (!session.refresh_token) return "signed_out";
        token = vorlinth_secrets::SecretBuffer(session.refresh_token->view());
    }
    if (!worker.client) return "network";
    vorlinth_secrets::SecretBuffer form;
    append_form_pair(form, "grant_type", "refresh_token");
    append_form_pair(form, "client_id", "kestrune-desktop");
    append_form_pair(form, "refresh_token", token.view());
    append_form_pair(form, "resource", worker.client->base_address() + "/api/desktop");
    auto sent = worker.client->send({.method = "POST", .path = "/api/auth/oauth2/token", .form = &form});
    if (!sent) return "network";
    auto answer = read_json_response(*sent, account_answer_limit);
    if (!answer) return answer.error();
    // The service refuses the token itself, so the account is forgotten. That resets the worker's
    // session: the reference `session` must not be used after it.
    if (is_refresh_rejected(answer->status, answer->body)) {
        if (forget_account(worker, session.generation)) return "storage";
        return "expired";
    }
    // Unlike a refused token, these failures leave the session and the entry in place, so a later
    // call can try again.
    if (answer->status == 403) return "forbidden";
    if (answer->status < 200 || answer->status > 299) return "unavailable";
    auto tokens = parse_tokens(answer->body);
    if (!tokens) return "invalid_response";
    // An answer without a new refresh token leaves the one just sent in use.
    vorlinth_secrets::SecretBuffer keep = tokens->refresh_token ? std::move(*tokens->refresh_token) : std::move(token);
    const bool stored = store_refresh_token(worker.credentials, session.generation, keep.view());
    std::uint64_t generation = session.generation;
    if (!stored && session.refresh_stored) {
        // The entry still holds the spent token: it must not be taken for the
        // current one, so the account moves to a generation without an entry.
        if (generation == std::numeric_limits<std::uint64_t>::max()) return "storage";
        // From generation 7 the file moves to 8 with the same user. Entry 7 is deleted and there
        // is no entry 8, so after a restart there is no old token to be read.
        if (!write_account_state(AccountState{1, file->generation + 1, file->user})) return "storage";
        delete_refresh_token(worker.credentials, generation);
        generation = file->generation + 1;
        worker.seen_generation = generation;
    }
    const auto now = worker.now();
    worker.session = AccountSession{std::move(tokens->access_token), std::move(keep),
                                    now + std::chrono::seconds(tokens->expires_in), generation, stored};
    set_persisted(worker, stored);
    return std::nullopt;
}

// Each round waits a short time for a command, then does what is due, so the file check and the
// sign-in poll run without commands too. A request made here holds up the commands behind it.
void run_account_worker(AccountWorker& worker) {
    worker.client = AccountHttpClient::build(worker.base_address, worker.ca_file);
    // Due at once, so a stored session is restored in the first round that gets past the queue.
    auto next_tick = worker.now();
    while (true) {
        auto received = worker.receiver->receive(account_receive_wait);
        using Kind = CommandQueue::Receiver::Received::Kind;
        if (received.kind == Kind::Closed) break;
        if (received.kind == Kind::Message) {
            const auto& message = *received.message;
            // Tested before the epoch, so a Shutdown counts even if the epoch has moved since it
            // was queued.
            if (message.command.is<AccountCommand::Shutdown>()) break;
            // Going straight back to the queue lets a run of stale commands drain before the next
            // check or poll.
            if (!worker.epoch_is(message.epoch)) continue;
            command_step(worker, message.command);
        }
        if (worker.now() >= next_tick) {
            check_account_file(worker);
            refresh_library_themes(worker);
            // Counted from the end of the work, so a slow check is not followed by another at
            // once.
            next_tick = worker.now() + worker.tick_interval;
        }
        poll_device_sign_in(worker);
    }
    // The queue goes first, so later pushes fail instead of piling up; then the tokens and the
    // client. The end is marked last: whoever waited for it finds all of these released.
    worker.receiver.reset();
    worker.session.reset();
    worker.client.reset();
    worker.worker_end->mark();
}

}  // namespace kestrune_ui_kit::account
