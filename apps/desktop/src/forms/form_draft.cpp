#include "vorlinth_desktop/forms/form_draft.hpp"

#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_desktop/forms/host_form.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::forms {
namespace {

void wipe_draft_secrets(FormDraft& d) {
    ui_toolkit::wipe_string(d.identity_password);
    ui_toolkit::wipe_string(d.identity_passphrase);
    ui_toolkit::wipe_string(d.vault_token);
    ui_toolkit::wipe_string(d.rename_secret);
}

bool draft_blank(std::string_view text) {
    return vorlinth_domain::trim_ws(text).empty();
}

}  // namespace

FormDraft::~FormDraft() {
    wipe_draft_secrets(*this);
}

void FormDraft::reset() {
    wipe_draft_secrets(*this);
    *this = FormDraft{};
}

bool group_save_enabled(const FormDraft& d) {
    return !draft_blank(d.group_name) && form_port_ok(d.group_port);
}

ForwardChecks forward_checks(const FormDraft& d, bool save_tried) {
    ForwardChecks c;
    c.bind_port_invalid = !form_port_ok(d.bind_port);
    c.target_port_invalid = d.forward_kind != ForwardKind::Dynamic && !form_port_ok(d.target_port);
    c.host_missing = save_tried && !d.editing && !d.forward_host;
    c.save_enabled = !c.bind_port_invalid && !c.target_port_invalid && !c.host_missing;
    return c;
}

bool snippet_save_enabled(const FormDraft& d) {
    return !draft_blank(d.snippet_name) && !draft_blank(d.snippet_script);
}

bool identity_save_enabled(const FormDraft& d) {
    if (draft_blank(d.identity_name)) return false;
    switch (d.identity_kind) {
        case IdentityFormKind::PrivateKey:
            return !draft_blank(d.identity_key_path);
        case IdentityFormKind::VaultCertificate:
            return d.vault_key_identity.has_value() && d.vault_address.starts_with("https://") &&
                   !draft_blank(d.vault_role) && !draft_blank(d.vault_token);
        default:
            return true;
    }
}

bool identity_password_missing(const FormDraft& d, bool save_tried) {
    return d.identity_kind == IdentityFormKind::Password && save_tried && d.identity_password.empty();
}

bool identity_rename_save_enabled(std::string_view name) {
    return !draft_blank(name);
}

std::optional<std::string> sftp_pending_action_status(const PendingFileAction& a) {
    // A failed attempt keeps its failure text until the next one.
    if (!a.in_flight) return a.worker_status;
    if (a.worker_status) return *a.worker_status;
    const auto lang = vorlinth_i18n::current_language();
    return std::string(
        vorlinth_i18n::translate(lang, a.server_started ? "서버에서 처리 중…" : "요청 접수됨 · 서버 응답 대기"));
}

}  // namespace vorlinth_desktop::forms
