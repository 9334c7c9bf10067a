#include <span>
#include <variant>

#include "message_parts.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_messages.hpp"

namespace vorlinth_i18n {
namespace {

using messages::Key;
using messages::NamedKey;
using messages::number;
using messages::text;
using messages::tr;
using S = vorlinth_storage::StorageError;

template <typename... F>
struct Overload : F... {
    using F::operator()...;
};
template <typename... F>
Overload(F...) -> Overload<F...>;

// The entity words that have a sentence of their own; compared whole and
// case-sensitively, so "Vault" takes the generic sentence.
constexpr NamedKey kFileTooLarge[] = {
    {"vault", "볼트 파일이 {0}바이트입니다. 안전 한도는 {1}바이트입니다"},
    {"vault backup", "볼트 백업 파일이 {0}바이트입니다. 안전 한도는 {1}바이트입니다"},
    {"workspace", "작업 공간 파일이 {0}바이트입니다. 안전 한도는 {1}바이트입니다"},
    {"workspace backup", "작업 공간 백업 파일이 {0}바이트입니다. 안전 한도는 {1}바이트입니다"},
};

constexpr NamedKey kNotFound[] = {
    {"tag", "태그를 찾지 못했습니다"},
    {"host", "호스트를 찾지 못했습니다"},
    {"vault", "볼트를 찾지 못했습니다"},
    {"group", "그룹을 찾지 못했습니다"},
    {"forward", "포워딩 규칙을 찾지 못했습니다"},
    {"snippet", "스니펫을 찾지 못했습니다"},
    {"identity", "자격 증명을 찾지 못했습니다"},
    {"jump host", "점프 호스트를 찾지 못했습니다"},
    {"workspace", "작업 공간을 찾지 못했습니다"},
    {"session log", "세션 로그를 찾지 못했습니다"},
    {"snippet package", "스니펫 패키지를 찾지 못했습니다"},
    {"workspace template", "작업 공간 템플릿을 찾지 못했습니다"},
};

constexpr NamedKey kInUse[] = {
    {"tag", "다른 곳에서 쓰고 있는 태그라 지울 수 없습니다"},
    {"host", "다른 곳에서 쓰고 있는 호스트라 지울 수 없습니다"},
    {"vault", "다른 곳에서 쓰고 있는 볼트라 지울 수 없습니다"},
    {"group", "다른 곳에서 쓰고 있는 그룹이라 지울 수 없습니다"},
    {"forward", "다른 곳에서 쓰고 있는 포워딩 규칙이라 지울 수 없습니다"},
    {"snippet", "다른 곳에서 쓰고 있는 스니펫이라 지울 수 없습니다"},
    {"identity", "다른 곳에서 쓰고 있는 자격 증명이라 지울 수 없습니다"},
    {"jump host", "다른 곳에서 쓰고 있는 점프 호스트라 지울 수 없습니다"},
    {"workspace", "다른 곳에서 쓰고 있는 작업 공간이라 지울 수 없습니다"},
    {"session log", "다른 곳에서 쓰고 있는 세션 로그라 지울 수 없습니다"},
    {"snippet package", "다른 곳에서 쓰고 있는 스니펫 패키지라 지울 수 없습니다"},
    {"workspace template", "다른 곳에서 쓰고 있는 작업 공간 템플릿이라 지울 수 없습니다"},
};

const Key* key_for(std::span<const NamedKey> table, std::string_view entity) {
    for (const auto& entry : table)
        if (entry.name == entity) return &entry.key;
    return nullptr;
}

LocalizedText file_too_large(const S& error, const S::FileTooLarge& c) {
    // The file by its path where the error names it: the person has to find
    // it to make it smaller or remove it.
    if (const auto shown = error.shown_file())
        return tr("{0} 파일이 {1}바이트입니다. 안전 한도는 {2}바이트입니다", text(*shown), number(c.found),
                  number(c.maximum));
    if (const Key* key = key_for(kFileTooLarge, c.entity)) return tr(*key, number(c.found), number(c.maximum));
    return tr("{0} 파일이 {1}바이트입니다. 안전 한도는 {2}바이트입니다", text(c.entity), number(c.found),
              number(c.maximum));
}

LocalizedText not_found(const S::NotFound& c) {
    if (const Key* key = key_for(kNotFound, c.entity)) return tr(*key);
    return tr("{0} 항목을 찾지 못했습니다", text(c.entity));
}

LocalizedText in_use(const S::InUse& c) {
    if (const Key* key = key_for(kInUse, c.entity)) return tr(*key);
    return tr("다른 곳에서 쓰고 있는 {0} 항목이라 지울 수 없습니다", text(c.entity));
}

// A file whose content is refused, in the sentence `named` with the file
// first where the error names one: with no backup to stand in, the person
// has to find the file to mend or remove it.
LocalizedText refused_content(const S& error, Key plain, Key named, LocalizedText reason) {
    if (const auto shown = error.shown_file()) return tr(named, text(*shown), std::move(reason));
    return tr(plain, std::move(reason));
}

LocalizedText unsupported_schema(const S& error, const S::UnsupportedSchema& c) {
    if (const auto shown = error.shown_file())
        return tr("{2} 의 저장 형식({0})은 지원하지 않습니다. 이 버전은 {1}까지 읽습니다", number(c.found),
                  number(c.supported), text(*shown));
    return tr("지원하지 않는 저장 형식({0})입니다. 이 버전은 {1}까지 읽습니다", number(c.found), number(c.supported));
}

}  // namespace

LocalizedText localize_store_error(const S& error) {
    return std::visit(
        Overload{
            [](const S::DataDirectoryUnavailable&) { return tr("앱 데이터 폴더를 알아내지 못했습니다"); },
            // Where it failed: a folder that refuses a save (read-only, or
            // another user's) or the file that could not be read.
            [&](const S::Io& c) {
                if (const auto shown = error.shown_file())
                    return tr("{0} 에서 저장소를 읽고 쓰지 못했습니다: {1}", text(*shown),
                              messages::chain_text(c.error));
                return tr("저장소를 읽고 쓰지 못했습니다: {0}", messages::chain_text(c.error));
            },
            [&](const S::InvalidData& c) {
                return refused_content(error, "저장된 데이터가 올바르지 않습니다: {0}",
                                       "저장된 데이터가 올바르지 않습니다: {0}: {1}", text(c.error.message()));
            },
            [&](const S::InvalidWorkspace& c) {
                return refused_content(error, "저장된 작업 공간이 올바르지 않습니다: {0}",
                                       "저장된 작업 공간이 올바르지 않습니다: {0}: {1}",
                                       localize_workspace_error(c.error));
            },
            [&](const S::InvalidDomain& c) {
                return refused_content(error, "저장된 데이터가 올바르지 않습니다: {0}",
                                       "저장된 데이터가 올바르지 않습니다: {0}: {1}",
                                       localize_validation_error(c.error));
            },
            [&](const S::UnsupportedSchema& c) { return unsupported_schema(error, c); },
            [&](const S::FileTooLarge& c) { return file_too_large(error, c); },
            [](const S::NotFound& c) { return not_found(c); },
            [](const S::InUse& c) { return in_use(c); },
            [](const S::Locked&) {
                return tr("다른 프로그램(CLI 등)이 볼트를 고치는 중입니다. 잠시 뒤 다시 시도하세요");
            },
            // Which file, and what let another user write it; nothing of it
            // was used.
            [&](const S::Untrusted& c) {
                return tr("다른 사용자가 바꿀 수 있는 파일이라 쓰지 않았습니다: {0}: {1}",
                          text(error.shown_file().value_or(std::string())), localize_trust_problem(c.problem));
            },
            // Nothing was saved: the backup it would replace is another
            // user's, and only moving it out of the way lets the save go on.
            [&](const S::BackupOfAnotherUser& c) {
                return tr(
                    "{0} 을(를) 저장하지 못했습니다: 백업 {1} 이(가) 다른 사용자의 것입니다. "
                    "그 백업을 지우거나 옮긴 뒤 다시 저장하세요",
                    text(error.shown_file().value_or(std::string())),
                    text(vorlinth_domain::lossy_utf8(c.backup.native())));
            },
            // Nothing was written: the file's owner made it read-only.
            [&](const S::ReadOnly&) {
                return tr(
                    "{0} 은(는) 읽기 전용 파일이라 저장하지 않았습니다. 바꾼 내용을 저장하려면 파일에 쓰기 "
                    "권한을 주세요",
                    text(error.shown_file().value_or(std::string())));
            },
        },
        error.value());
}

}  // namespace vorlinth_i18n
