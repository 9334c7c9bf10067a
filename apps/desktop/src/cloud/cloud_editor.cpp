// The cloud connection editor's state changes: opening it, switching the
// provider, and what saving, testing and cancelling do.
#include "vorlinth_desktop/cloud/cloud_editor.hpp"

#include <algorithm>

#include "vorlinth_cloud/call_context.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop {

namespace vc = vorlinth_cloud;

namespace {

// Makes the text that `cloud_editor_split` takes apart again: {"a", "b"} becomes "a, b", which
// splits into "a" and " b". An empty list gives an empty text.
std::string cloud_editor_join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

// Cut at every comma, pieces as they are: the connection's tidying trims
// them and drops the empty ones.
std::vector<std::string> cloud_editor_split(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // The last piece has no comma after it and runs to the end, so there is at least one
        // piece: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
        pieces.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return pieces;
}

void cloud_editor_wipe(std::string& text) {
    // Overwritten before the clear, because afterwards the range from begin to end is empty and
    // the fill would touch nothing.
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

// The first failed input check's message, none when all pass.
std::optional<std::string_view> cloud_editor_input_problem(const vc::Connection& connection) {
    // Expects a normalized connection, since the checks look only for empty or malformed values.
    // Each credential check applies only when that kind is the one held.
    if (connection.provider == vc::CloudProvider::Azure && !vc::is_valid_cloud_identifier(connection.subscription))
        return "구독 ID 를 찾지 못했거나 형식이 맞지 않습니다";
    if (const auto* keys = connection.credential.get_if<vc::Credential::Keys>(); keys && keys->access_key_id.empty())
        return "액세스 키 ID 를 넣으세요";
    if (const auto* sp = connection.credential.get_if<vc::Credential::ServicePrincipal>();
        sp && (sp->tenant_id.empty() || sp->client_id.empty()))
        return "테넌트 ID 와 클라이언트 ID 를 넣으세요";
    return std::nullopt;
}

// Asked only for credentials that keep a secret; whatever is neither a token nor a service
// principal gets the access key message.
std::string_view cloud_editor_missing_secret(const vc::Credential& credential) {
    if (credential.is<vc::Credential::Token>()) return "API 토큰을 넣으세요";
    if (credential.is<vc::Credential::ServicePrincipal>()) return "클라이언트 비밀을 넣으세요";
    return "비밀 액세스 키를 넣으세요";
}

}  // namespace

// Fills the editor with a copy of the connection, so edits reach the stored one only through
// `save_cloud_editor`. No id, or one that is not found, opens a new connection instead. A pending
// preview is dropped, and an editor already open is replaced.
void open_cloud_editor(DesktopApp& app, std::optional<vorlinth_domain::Uuid> id) {
    CloudPageState& state = app.cloud_page();
    CloudEditor editor;
    const vc::Connection* found = id ? find_cloud_connection(state, *id) : nullptr;
    if (found) {
        editor.working = *found;
    } else {
        editor.working = vc::Connection::create_default();
        editor.working.name = vorlinth_i18n::translate_current("운영");
        editor.is_new = true;
    }
    state.preview.reset();
    editor.regions_text = cloud_editor_join(editor.working.regions);
    editor.tag_keys_text = cloud_editor_join(editor.working.tag_keys);
    editor.aws_profiles = state.services.aws_profiles();
    state.editor.emplace(std::move(editor));
}

void choose_cloud_provider(CloudEditor& editor, vc::CloudProvider provider) {
    vc::Connection& working = editor.working;
    // Choosing the current provider again must not reset the credential and regions already
    // entered.
    if (working.provider == provider) return;
    // Only a username still at the old provider's default follows the switch; one the user typed
    // stays. This has to come before the provider is overwritten, as the comparison needs the old
    // one.
    if (working.username == vc::provider_default_username(working.provider))
        working.username = std::string(vc::provider_default_username(provider));
    working.provider = provider;
    switch (provider) {
        case vc::CloudProvider::Aws:
            working.credential = vc::default_aws_profile_credential();
            break;
        case vc::CloudProvider::DigitalOcean:
            working.credential = vc::Credential{vc::Credential::Token{}};
            break;
        case vc::CloudProvider::Azure:
            working.credential = vc::Credential{vc::Credential::AzureCli{}};
            break;
    }
    working.all_regions = false;
    editor.status = {};
}

// Checks the input, writes the secret, then stores the connection and starts its job. Every
// failure returns false with the editor still open, its message in `status` where there is an
// editor. With `test` the editor stays open after success too.
bool save_cloud_editor(DesktopApp& app, bool test) {
    CloudPageState& state = app.cloud_page();
    if (!state.editor) return false;
    CloudEditor& editor = *state.editor;
    // The tidied lists go into a copy, so a refused save leaves the working connection and the
    // typed texts untouched.
    vc::Connection copy = editor.working;
    copy.regions = cloud_editor_split(editor.regions_text);
    copy.tag_keys = cloud_editor_split(editor.tag_keys_text);
    vc::normalize_connection(copy);

    if (const auto problem = cloud_editor_input_problem(copy)) {
        editor.status.value = CloudEditorStatus::Message{vorlinth_i18n::translate_current(*problem)};
        return false;
    }
    vorlinth_secrets::SecretStore& store = cloud_secret_store(app);
    if (copy.credential.keeps_secret()) {
        // An empty field on a connection saved before passes with nothing written; only a new
        // connection is refused for it.
        if (!editor.secret.empty()) {
            // An exact-size copy of the trimmed text, wiped whatever the outcome.
            const vorlinth_secrets::SecretBuffer trimmed(vorlinth_domain::trim_ws(editor.secret));
            if (auto written = store.write_secret(vc::cloud_secret_account(copy), trimmed.view()); !written) {
                editor.status.value = CloudEditorStatus::Message{vorlinth_i18n::user_error_text(written.error())};
                return false;
            }
            // Reached only once the write succeeded, so after a failure the typed secret is still
            // there to try again.
            cloud_editor_wipe(editor.secret);
        } else if (editor.is_new) {
            editor.status.value =
                CloudEditorStatus::Message{vorlinth_i18n::translate_current(cloud_editor_missing_secret(copy.credential))};
            return false;
        }
    }
    // A secret of another kind (the one before the user switched it) would
    // stay in the store for ever; only the current kind's account is kept.
    const std::string kept = copy.credential.keeps_secret() ? vc::cloud_secret_account(copy) : std::string();
    for (const std::string& account : cloud_secret_accounts(copy.id)) {
        // A failed delete is ignored and does not stop the save.
        if (account != kept) (void)store.delete_secret(account);
    }

    // Matched by id, so saving again after a test replaces the entry that test added instead of
    // adding a second.
    if (vc::Connection* stored = find_cloud_connection(state, copy.id)) {
        *stored = copy;
    } else {
        state.connections.push_back(copy);
    }
    save_cloud_connections(app);
    // After a test the secret field is already wiped; were the connection still new, the next save
    // would ask for the secret again.
    editor.is_new = false;
    editor.status = {};
    // This destroys what `editor` refers to, so it comes after the last use of it; the job below
    // is started from `copy`.
    if (!test) state.editor.reset();
    start_cloud_job(app, copy.id, test);
    return true;
}

// Stops the running job and discards the edits. A connection already stored by a test stays in the
// list.
void cancel_cloud_editor(DesktopApp& app) {
    CloudPageState& state = app.cloud_page();
    cancel_cloud_job(state);
    state.editor.reset();
}

}  // namespace vorlinth_desktop
