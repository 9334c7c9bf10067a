#include "vorlinth_triggers/condition.hpp"

#include <utility>

namespace vorlinth_triggers {
namespace {

constexpr std::array<std::string_view, kConditionKindCount> kConditionLabels = {
    "연결됨",
    "연결 끊김",
    "접속 실패",
    "출력에 글자가 나타남",
    "출력이 한동안 없음",
    "CPU 사용률 넘음",
    "메모리 사용률 넘음",
    "오래 걸린 명령이 끝남",
    "디스크 사용률 넘음",
    "네트워크 속도 넘음",
    "호스트 OS 확인됨",
    "포트 포워딩 실패 · 끊김",
    "SFTP 전송 끝남",
    "SFTP 전송 실패",
};

template <std::size_t... I>
Condition::Variant new_condition_at(std::size_t index, std::index_sequence<I...>) {
    Condition::Variant value;
    ((I == index ? (void)(value = std::variant_alternative_t<I, Condition::Variant>{}) : (void)0), ...);
    return value;
}

}  // namespace

std::string_view condition_kind_label(ConditionKind kind) {
    return kConditionLabels[static_cast<std::size_t>(kind)];
}

Condition default_condition_for_kind(ConditionKind kind) {
    // Each case's member initialisers are its new condition's values.
    return {new_condition_at(static_cast<std::size_t>(kind), std::make_index_sequence<kConditionKindCount>{})};
}

bool is_metric_condition(ConditionKind kind) {
    return kind == ConditionKind::Cpu || kind == ConditionKind::Memory || kind == ConditionKind::Disk ||
           kind == ConditionKind::Network;
}

bool applies_to_local_terminals(ConditionKind kind) {
    switch (kind) {
        case ConditionKind::Connected:
        case ConditionKind::Disconnected:
        case ConditionKind::Failed:
        case ConditionKind::Output:
        case ConditionKind::Idle:
        case ConditionKind::CommandFinished:
            return true;
        default:
            return false;
    }
}

}  // namespace vorlinth_triggers
