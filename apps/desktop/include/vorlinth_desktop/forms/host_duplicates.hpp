#pragma once
// The hosts a new host may duplicate, shown in the host editor and quick
// connect once a save was refused for them, with the choice to create the
// host anyway (a second account on the same server is such a host).
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/forms/host_form.hpp"
#include "vorlinth_vault_service/duplicate_hosts.hpp"

namespace vorlinth_desktop::forms {

struct HostDuplicateReview {
    std::vector<vorlinth_vault_service::DuplicateHostCandidate> candidates;
    // The name, address, port and user name the candidates were found for
    // (`host_duplicate_key`): a form that no longer reads so is reviewed
    // again.
    std::string reviewed_for;
    // The user has seen the candidates and creates the host anyway.
    bool confirmed = false;
};

// The form's name, address, port and user name as one text.
std::string host_duplicate_key(const NewHostForm& form);

// Whether the review still stands for the form and the user confirmed it.
bool duplicates_confirmed(const HostDuplicateReview& review, const NewHostForm& form);

// "user@address:port" of a candidate, then " · " and its reasons in the
// current language.
std::string host_duplicate_line(const vorlinth_vault_service::DuplicateHostCandidate& candidate);

// The tinted notice: the warning line, one line per candidate (a scrolled
// list past four), and the tick box that confirms the review.
void host_duplicates_notice(ui_toolkit::Ui& ui, HostDuplicateReview& review);

}  // namespace vorlinth_desktop::forms
