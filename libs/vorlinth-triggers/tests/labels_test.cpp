/*
 * Checks the fixed words and defaults a rule editor would show: condition labels, the condition a
 * kind starts with, operating system names and the label of a rule's scope. The condition tests
 * use plain lookups and no shared state. The scope test builds a small AppData with one host and
 * one group, then asks for labels in Korean and English, including ids that lead nowhere.
 */
#include <gtest/gtest.h>

#include <string>

#include "vorlinth_triggers/condition.hpp"
#include "vorlinth_triggers/scope.hpp"

namespace vorlinth_triggers {
namespace {

using vorlinth_domain::Uuid;
using vorlinth_i18n::UiLanguage;

TEST(ConditionKinds, LabelsAndNewConditionsFollowTheDeclaredOrder) {
    EXPECT_EQ(condition_kind_label(ConditionKind::Connected), "연결됨");
    EXPECT_EQ(condition_kind_label(ConditionKind::Output), "출력에 글자가 나타남");
    EXPECT_EQ(condition_kind_label(ConditionKind::CommandFinished), "오래 걸린 명령이 끝남");
    EXPECT_EQ(condition_kind_label(ConditionKind::ForwardFailed), "포트 포워딩 실패 · 끊김");
    EXPECT_EQ(condition_kind_label(ConditionKind::TransferFailed), "SFTP 전송 실패");

    // The cast relies on the kinds being numbered from 0 without gaps up to kConditionKindCount. A
    // default listed under the wrong kind fails here at its index.
    for (std::size_t i = 0; i < kConditionKindCount; ++i) {
        const auto kind = static_cast<ConditionKind>(i);
        EXPECT_EQ(default_condition_for_kind(kind).kind(), kind);
    }
    EXPECT_EQ(default_condition_for_kind(ConditionKind::Idle), Condition{Condition::Idle{300}});
    EXPECT_EQ(default_condition_for_kind(ConditionKind::CommandFinished), Condition{Condition::CommandFinished{30}});
    EXPECT_EQ(default_condition_for_kind(ConditionKind::Network), Condition{Condition::Network{100.0f}});
    EXPECT_EQ(default_condition_for_kind(ConditionKind::Disk), Condition{Condition::Disk{90.0f}});
    // A default-constructed Condition has to equal the default output condition; the pattern check
    // further down leans on this.
    EXPECT_EQ(default_condition_for_kind(ConditionKind::Output), Condition{});
    EXPECT_EQ(default_condition_for_kind(ConditionKind::HostOs), Condition{Condition::HostOs{""}});

    // Switching away from an output condition and back loses its pattern.
    Condition condition{Condition::Output{"ERROR", true, false}};
    // The default is built from the kind alone, so nothing of "ERROR" or its flags can survive the
    // round trip.
    condition = default_condition_for_kind(ConditionKind::Idle);
    condition = default_condition_for_kind(ConditionKind::Output);
    EXPECT_EQ(condition, Condition{});

    int metric = 0;
    int local = 0;
    // The totals are taken over the picker's list, so a kind left out of it or listed twice can
    // shift them too.
    for (const ConditionKind kind : kConditionPickerOrder) {
        metric += is_metric_condition(kind) ? 1 : 0;
        local += applies_to_local_terminals(kind) ? 1 : 0;
    }
    EXPECT_EQ(metric, 4);
    EXPECT_EQ(local, 6);
    EXPECT_FALSE(applies_to_local_terminals(ConditionKind::HostOs));
}

TEST(ConditionKinds, OsFamilyLabels) {
    ASSERT_EQ(kOsFamilies.size(), 13u);
    EXPECT_EQ(kOsFamilies[4].label, "Raspberry Pi OS");
    EXPECT_EQ(kAnyOsLabel, "모든 OS");
}

TEST(ScopeLabel, NamesTheHostOrGroupOrSaysItIsGone) {
    vorlinth_domain::AppData data;
    vorlinth_domain::Host host;
    host.id = Uuid::new_v4();
    host.name = "web-1";
    data.hosts.push_back(host);
    vorlinth_domain::Group group;
    group.id = Uuid::new_v4();
    group.name = "ops";
    data.groups.push_back(group);

    struct Case {
        Scope scope;
        UiLanguage language;
        std::string_view label;
    };
    // Swapped ids are the missing cases: a group's id under Scope::Host exists in the data, yet
    // must not be found among the hosts. Names such as "web-1" are shown as they are, while the
    // Korean group label gets a prefix.
    const Case cases[] = {
        {{Scope::All{}}, UiLanguage::Ko, "모든 터미널"},
        {{Scope::Local{}}, UiLanguage::En, "Local terminal"},
        {{Scope::Host{host.id}}, UiLanguage::En, "web-1"},
        {{Scope::Host{group.id}}, UiLanguage::Ko, "호스트를 찾을 수 없습니다"},
        {{Scope::Group{group.id}}, UiLanguage::Ko, "그룹 · ops"},
        {{Scope::Group{host.id}}, UiLanguage::Ko, "그룹을 찾을 수 없습니다"},
        {{Scope::Group{host.id}}, UiLanguage::En, "Group not found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scope_label(c.scope, data, c.language), c.label);
}

}  // namespace
}  // namespace vorlinth_triggers
