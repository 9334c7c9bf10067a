/*
 * Turns a workspace that breaks a rule into a sentence, covering its layout, sessions, transfers,
 * templates, command history and startup actions. No kind here wraps another error, so each case
 * returns at once. The vault localizer returns the result unchanged, while the storage localizer
 * places it after a colon in its own sentence, so a text written here has to read well both ways.
 */
#include "message_parts.hpp"
#include "vorlinth_domain/workspace_limits.hpp"
#include "vorlinth_i18n/error_messages.hpp"

namespace vorlinth_i18n {

LocalizedText localize_workspace_error(const vorlinth_domain::WorkspaceError& error) {
    using K = vorlinth_domain::WorkspaceError::Kind;
    using messages::number;
    using messages::tr;
    namespace limits = vorlinth_domain::limits;
    // Without a default, a kind that has no case goes past the switch to the generic text.
    switch (error.kind()) {
        case K::UnsupportedSchema:
            // version() also serves UnsupportedStoreSchema further down. The two sentences differ
            // by one word, which tells the format of a workspace from the format of the store that
            // holds it.
            return tr("지원하지 않는 작업 공간 형식({0})입니다", number(error.version()));
        case K::TooManyTabs:
            // The slot holds the limit and not the number found, so the sentence says "more than
            // {0}" and cannot say by how many.
            return tr("작업 공간의 탭이 {0}개를 넘습니다", number(limits::kWorkspaceMaxTabs));
        case K::TooManyPanes:
            return tr("작업 공간의 분할 창이 {0}개를 넘습니다", number(limits::kWorkspaceMaxPanes));
        case K::LayoutTooDeep:
            return tr("작업 공간 배치가 {0}단계를 넘습니다", number(limits::kWorkspaceMaxLayoutDepth));
        case K::DuplicateSession:
            return tr("작업 공간에 같은 세션 ID가 두 번 있습니다");
        case K::DuplicatePane:
            return tr("작업 공간 배치에 같은 분할 창이 두 번 있습니다");
        case K::UnknownSession:
            return tr("작업 공간이 없는 세션을 가리킵니다");
        case K::InvalidSessionName:
            // The range is part of the text here, as it is for template names and the split ratio,
            // and does not follow a constant.
            return tr("작업 공간의 세션 이름은 1~80자여야 합니다");
        case K::InvalidSerialSettings:
            return tr("작업 공간의 시리얼 세션 설정이 없거나 올바르지 않습니다");
        case K::InvalidLocalSettings:
            return tr("작업 공간의 로컬 터미널 설정이나 호스트 정보가 올바르지 않습니다");
        case K::TooManyTransfers:
            return tr("작업 공간의 이어 받기 전송이 {0}개를 넘습니다", number(limits::kWorkspaceMaxTransfers));
        case K::DuplicateTransfer:
            return tr("작업 공간에 같은 전송이나 이어 받기 토큰이 두 번 있습니다");
        case K::InvalidTransferPath:
            return tr("작업 공간의 전송 이름이나 경로가 올바르지 않습니다");
        case K::InvalidTransferProgress:
            // Progress equal to the total is not what this sentence describes; it speaks of
            // progress beyond the total size.
            return tr("작업 공간의 전송 진행량이 전체 크기를 넘습니다");
        case K::ConflictingTransferPolicy:
            return tr("전송에서 덮어쓰기와 둘 다 유지를 함께 고를 수 없습니다");
        case K::InvalidTransferVerification:
            return tr("검증 전용 전송에 SHA-256 정책이나 대상 경로가 없습니다");
        case K::InvalidRatio:
            return tr("분할 비율은 0.2~0.8 사이여야 합니다");
        case K::InvalidTerminalPreferences:
            return tr("터미널 설정 값이 지원 범위를 벗어났습니다");
        case K::SplitNeedsTwoPanes:
            return tr("분할 보기에는 창이 두 개 이상 있어야 합니다");
        case K::UnsupportedStoreSchema:
            return tr("지원하지 않는 작업 공간 저장 형식({0})입니다", number(error.version()));
        case K::TooManyTemplates:
            return tr("작업 공간 템플릿이 {0}개를 넘습니다", number(limits::kWorkspaceMaxTemplates));
        case K::InvalidTemplateName:
            return tr("작업 공간 템플릿 이름은 1~80자여야 합니다");
        case K::DuplicateTemplate:
            return tr("같은 ID나 이름의 작업 공간 템플릿이 이미 있습니다");
        case K::TemplateContainsTransfers:
            return tr("작업 공간 템플릿에는 이어 받기 전송을 넣을 수 없습니다");
        case K::InvalidCommandHistorySettings:
            // The sentence gives 1 as the lowest count to keep, so it does not offer 0 as a way to
            // turn the history off.
            return tr("명령 기록은 1~{0}건을 보관해야 합니다", number(limits::kCommandHistoryMaxEntries));
        case K::TooManyCommandHistoryEntries:
            // Unlike the tab, pane and template sentences, this one gives no number, since what it
            // names is the retention limit and not a fixed maximum.
            return tr("명령 기록이 보관 한도를 넘었습니다");
        case K::DuplicateCommandHistoryEntry:
            return tr("명령 기록에 같은 항목 ID가 두 번 있습니다");
        case K::InvalidCommandHistoryEntry:
            return tr("명령 기록에 올바르지 않거나 민감한 데이터가 있습니다");
        case K::InvalidStartupDirectory:
            // Three causes share this kind, so the sentence lists them all; the byte limit belongs
            // to the last one.
            return tr("시작 폴더가 비었거나, 제어 문자가 있거나, {0}바이트를 넘습니다",
                      number(limits::kStartupDirectoryMaxBytes));
        case K::InvalidStartupCommand:
            return tr("시작 명령이 비었거나, 위험한 제어 문자가 있거나, {0}바이트를 넘습니다",
                      number(limits::kStartupCommandMaxBytes));
        case K::StartupUnsupportedProtocol:
            return tr("시작 동작은 SSH · Mosh 세션에서만 쓸 수 있습니다");
    }
    // Passes on the error's own message, so a kind added to the domain without a sentence here
    // still shows something.
    return messages::generic_text(error.message());
}

}  // namespace vorlinth_i18n
