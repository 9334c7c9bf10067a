/*
 * Turns a failed vault operation into the sentence shown to the person. Validation, Workspace,
 * Storage and Io errors are passed on to the localizer of the error they wrap, and that may pass
 * on again: a Storage error holding an invalid workspace ends in localize_workspace_error. The
 * remaining kinds have sentences here, filled from the error's name, its found and maximum counts,
 * or the service limits.
 */
#include "message_parts.hpp"
#include "vorlinth_i18n/error_messages.hpp"

namespace vorlinth_i18n {

// Kinds that wrap an error rely on a pointer being set, so each is tested before it is followed. A
// null pointer breaks out of the switch to the generic text instead of returning an empty
// sentence.
LocalizedText localize_vault_error(const vorlinth_vault_service::VaultError& error) {
    using K = vorlinth_vault_service::VaultError::Kind;
    using messages::number;
    using messages::text;
    using messages::tr;
    namespace limits = vorlinth_vault_service::limits;
    // A wrapper shows the wrapped error's own text, with nothing around it.
    switch (error.kind()) {
        // The result is returned as it is, so an empty host name reads the same here as from
        // localize_validation_error itself.
        case K::Validation:
            if (const auto* inner = error.validation()) return localize_validation_error(*inner);
            break;
        case K::Workspace:
            if (const auto* inner = error.workspace()) return localize_workspace_error(*inner);
            break;
        case K::Storage:
            if (const auto* inner = error.storage()) return localize_store_error(*inner);
            break;
        case K::Io:
            // The wrapped Io error goes through error_text_or_display, not through chain_text as
            // in the sync and storage texts, and no sentence is put in front of it.
            if (const auto* inner = error.io()) return error_text_or_display(*inner);
            break;
        case K::SessionLogExportExists:
            return tr("세션 로그를 내보낼 파일이 이미 있습니다");
        case K::VaultNotFound:
            return tr("볼트를 찾지 못했습니다");
        case K::DuplicateVault:
            return tr("이름이 {0}인 볼트가 이미 있습니다", text(error.name()));
        case K::LastVault:
            return tr("마지막 볼트는 지울 수 없습니다");
        case K::VaultMemberNotFound:
            return tr("팀 볼트 멤버를 찾지 못했습니다");
        case K::VaultMemberPermissionDenied:
            return tr("팀 볼트 소유자만 멤버를 관리할 수 있습니다");
        case K::DuplicateVaultMember:
            return tr("팀 볼트에 {0} 멤버가 이미 있습니다", text(error.name()));
        case K::VaultOwnerMutationDenied:
            return tr("팀 볼트 소유자는 지우거나 바꿀 수 없습니다");
        case K::TeamVaultRequired:
            return tr("팀 볼트에서만 할 수 있는 작업입니다");
        case K::TooManyJumpHosts:
            // Both numbers come from the error, so the sentence reports the limit that was applied
            // when it was raised: found 12 and maximum 8 read "12개입니다. 최대 8개까지".
            return tr("점프 호스트가 {0}개입니다. 최대 {1}개까지 쓸 수 있습니다", number(error.found()),
                      number(error.maximum()));
        case K::SelfJumpHost:
            return tr("호스트 자신을 점프 호스트로 쓸 수 없습니다");
        case K::DuplicateJumpHost:
            return tr("점프 호스트 {0}이(가) 두 번 이상 들어 있습니다", text(error.name()));
        case K::CrossVaultJumpHost:
            return tr("점프 호스트 {0}은(는) 다른 볼트에 속해 있습니다", text(error.name()));
        case K::CrossVaultSnippetPackage:
            return tr("스니펫 패키지가 다른 볼트에 속해 있습니다");
        case K::DuplicateSnippetPackage:
            return tr("이름이 {0}인 스니펫 패키지가 이미 있습니다", text(error.name()));
        case K::DuplicateSnippet:
            return tr("이름이 {0}인 스니펫이 이미 있습니다", text(error.name()));
        case K::DuplicateIdentity:
            return tr("이름이 {0}인 자격 증명이 이미 있습니다", text(error.name()));
        case K::CrossVaultIdentity:
            return tr("자격 증명이 다른 볼트에 속해 있습니다");
        case K::GroupNotFound:
            return tr("그룹을 찾지 못했습니다");
        case K::CrossVaultGroup:
            return tr("그룹이 다른 볼트에 속해 있습니다");
        case K::GroupCycle:
            return tr("그룹 계층에 순환이 있습니다");
        case K::GroupDepthExceeded:
            // This error's sentence takes its limit from the constant and not from the error. The
            // limits alias names the vault service's namespace here, while the validation and
            // workspace texts use the domain's.
            return tr("그룹 계층은 {0}단계를 넘을 수 없습니다", number(limits::kGroupMaxDepth));
        case K::DuplicateGroup:
            return tr("같은 상위 그룹에 이름이 {0}인 그룹이 이미 있습니다", text(error.name()));
        case K::DuplicateTag:
            return tr("이름이 {0}인 태그가 이미 있습니다", text(error.name()));
        case K::UnknownTag:
            return tr("태그 {0}은(는) 이 볼트에 등록되어 있지 않습니다", text(error.name()));
        case K::TooManyGroupHosts:
            // The found count is of hosts in the group and the maximum is of tabs in a workspace,
            // so the argument order matters: swapped, the sentence would still build but state the
            // wrong numbers.
            return tr("그룹에 호스트가 {0}개 있습니다. 작업 공간은 탭을 최대 {1}개까지 엽니다", number(error.found()),
                      number(error.maximum()));
        case K::EmptyHostWorkspace:
            return tr("여러 호스트 작업 공간에는 호스트가 하나 이상 있어야 합니다");
        case K::DuplicateWorkspaceHost:
            // host_id() is optional. value_or puts a default-constructed Uuid in place of an
            // absent id, so the sentence is still built, with that Uuid's hyphenated text in the
            // slot.
            return tr("호스트 {0}이(가) 작업 공간에 두 번 이상 들어 있습니다",
                      text(error.host_id().value_or(vorlinth_domain::Uuid{}).hyphenated()));
        case K::CrossVaultWorkspaceHosts:
            return tr("여러 호스트 작업 공간의 호스트는 모두 같은 볼트에 있어야 합니다");
        case K::TooManyWorkspaceHosts:
            return tr("호스트를 {0}개 골랐습니다. 최대 {1}개까지 고를 수 있습니다", number(error.found()),
                      number(error.maximum()));
        case K::DuplicateHostReviewRequired:
            // Only the number of possible duplicates is passed; which hosts they are is not part
            // of the text.
            return tr("중복일 수 있는 호스트 {0}개를 먼저 확인해야 만들 수 있습니다", number(error.found()));
        case K::HostSearchTooLong:
            return tr("호스트 검색어는 {0}자를 넘을 수 없습니다", number(limits::kHostSearchMaxChars));
    }
    // A wrapper without its error, or a case this table does not know yet.
    return messages::generic_text(error.message());
}

}  // namespace vorlinth_i18n
