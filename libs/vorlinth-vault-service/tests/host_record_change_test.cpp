// Several changes of one host's record made in memory and stored in one
// save: what it stores is what the same operations store one by one, up to
// the first refused step, and a record left as it was is not written.
#include "vorlinth_vault_service/host_record_change.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "service_fixture.hpp"

namespace service_tests {
namespace {

// One change in both forms: the service's own operation, and the step of a
// record change.
struct Step {
    std::function<VaultResult<Host>(const VaultService&, const std::string& host)> alone;
    std::function<VaultResult<void>(HostRecordChange&)> in_record;
};

// The ids are copied out of data, so a test can name a record without knowing its index. nested is
// the inner group groups[1], target is hosts[1] and hop is hosts[2].
struct Inventory {
    AppData data;
    Uuid target;
    Uuid hop;
    Uuid nested;
    Uuid identity;
};

// Builds the seed both sides start from. The hosts end up stored as alpha, target, hop, omega, and
// the tests below index hosts[0] and hosts[1] by that order, so a further host belongs at the end.
Inventory inventory() {
    Inventory made;
    AppData& data = made.data;
    data.vaults.push_back(make_vault());
    const Uuid vault = data.vaults[0].id;
    data.groups.push_back(make_group(vault, "eu"));
    data.groups.push_back(make_group(vault, "eu-web", data.groups[0].id));
    // The outer group gets the user name, while the move step goes to the inner group and turns on
    // user name inheritance.
    data.groups[0].username = "group-user";
    made.nested = data.groups[1].id;
    data.tags.push_back(make_tag(vault, "web"));
    data.tags.push_back(make_tag(vault, "db"));
    auto identity = Identity::password(vault, "shared login", std::string("ops"));
    // EXPECT_TRUE and not ASSERT_TRUE, because a fatal assertion returns without a value and this
    // function returns an Inventory.
    EXPECT_TRUE(identity);
    // Read before the next line moves the identity into the list.
    made.identity = identity->id;
    data.identities.push_back(std::move(*identity));
    for (const char* name : {"alpha", "target", "hop"})
        data.hosts.push_back(make_host(vault, name));
    // omega already sits in the group the target is moved to, and comes after it in stored order,
    // so a change that spills over to a neighbour shows in the comparison.
    data.hosts.push_back(make_host(vault, "omega", "", made.nested));
    made.target = data.hosts[1].id;
    made.hop = data.hosts[2].id;
    return made;
}

// Gives nine steps in a fixed order: details, move, session mode, appearance, authentication,
// proxy, jump chain, terminal settings, favourite. The first test picks steps by index and splits
// the list after the fourth, so a new step goes at the end or those picks need adjusting.
std::vector<Step> every_step(const Inventory& inv) {
    const auto proxy = ProxyConfig::create(ProxyKind::Socks5, "proxy.example", 1080, std::string("me"));
    EXPECT_TRUE(proxy);
    const SshSessionMode tmux{SshSessionMode::Tmux{std::string("work")}};
    const HostAuthentication login{HostAuthentication::StoredIdentity{inv.identity}};
    const std::vector<std::string> hops{inv.hop.hyphenated()};
    const HostInheritance inherit{.username = true};
    const TerminalInheritance terminal{.protocol = true};
    const std::vector<EnvironmentVariable> environment{{"LANG", "C"}};
    // A copy of the one id needed: a [=] capture that names inv would copy the whole Inventory
    // into the closure.
    const Uuid nested = inv.nested;
    // The closures outlive this function's locals, so those that use them capture by value. A
    // capture by reference would dangle once the list is returned.
    return {
        {[](const VaultService& s, const std::string& h) {
             return s.update_host_details(h, "renamed", "10.1.2.3", 2222, std::string("root"));
         },
         [](HostRecordChange& c) { return c.set_details("renamed", "10.1.2.3", 2222, std::string("root")); }},
        {[=](const VaultService& s, const std::string& h) {
             return s.move_host(h, nested, {"web", "db"}, inherit);
         },
         [=](HostRecordChange& c) {
             return c.move(nested, {"web", "db"}, inherit);
         }},
        {[=](const VaultService& s, const std::string& h) { return s.set_host_session_mode(h, tmux); },
         [=](HostRecordChange& c) { return c.set_session_mode(tmux); }},
        {[](const VaultService& s, const std::string& h) {
             return s.set_host_appearance(h, HostIcon{2}, HostColor{3});
         },
         [](HostRecordChange& c) -> VaultResult<void> {
             // The setter gives no refusal to pass on here, so the closure returns an empty
             // VaultResult, which the loop in the test takes as success.
             c.set_appearance(HostIcon{2}, HostColor{3});
             return {};
         }},
        {[=](const VaultService& s, const std::string& h) { return s.set_host_authentication(h, login); },
         [=](HostRecordChange& c) { return c.set_authentication(login); }},
        {[=](const VaultService& s, const std::string& h) { return s.set_host_proxy(h, *proxy); },
         [=](HostRecordChange& c) { return c.set_proxy(*proxy); }},
        {[=](const VaultService& s, const std::string& h) { return s.set_host_jump_chain(h, hops); },
         [=](HostRecordChange& c) { return c.set_jump_chain(hops); }},
        {[=](const VaultService& s, const std::string& h) {
             return s.set_host_terminal_settings(h, HostTerminalProtocol::Ssh, environment,
                                                 HostTerminalTheme::HighContrast, terminal);
         },
         [=](HostRecordChange& c) {
             return c.set_terminal_settings(HostTerminalProtocol::Ssh, environment, HostTerminalTheme::HighContrast,
                                            terminal);
         }},
        {[](const VaultService& s, const std::string& h) { return s.set_host_favorite(h, true); },
         [](HostRecordChange& c) -> VaultResult<void> {
             c.set_favorite(true);
             return {};
         }},
    };
}

// Adds a second service on a file of its own in the same directory. One file takes the operations
// one by one, the other the single save, and the two can then be compared whole.
class HostRecordChangeTest : public ServiceTest {
protected:
    // The base class is constructed before this member, so dir is ready when the path is built.
    VaultService steps_service{VaultService::open(dir / "steps.json")};

    // Reads the file back through the storage layer. A failed load marks the test as failed and
    // yields an empty AppData; the message is built only in that case, since gtest evaluates the
    // streamed part on failure.
    AppData stored_by(const VaultService& s) {
        auto data = vorlinth_storage::load_vault(s.handle());
        EXPECT_TRUE(data) << data.error().message();
        return data.value_or(AppData{});
    }
};

TEST_F(HostRecordChangeTest, OneSaveStoresWhatTheOperationsStoreOneByOneUpToTheFirstRefusal) {
    const Inventory inv = inventory();
    const std::vector<Step> all = every_step(inv);
    // Capturing inv by reference works here because the step does not leave this test, unlike
    // those from every_step.
    const Step self_hop{[&](const VaultService& s, const std::string& h) {
                            return s.set_host_jump_chain(h, {inv.target.hyphenated()});
                        },
                        [&](HostRecordChange& c) { return c.set_jump_chain({inv.target.hyphenated()}); }};
    const Step no_address{
        [](const VaultService& s, const std::string& h) {
            return s.update_host_details(h, std::nullopt, std::string(" "), std::nullopt, std::nullopt);
        },
        [](HostRecordChange& c) { return c.set_details(std::nullopt, std::string(" "), std::nullopt, std::nullopt); }};
    // A new id is drawn on each call, so the two forms ask for different groups; only the kinds of
    // their errors are compared.
    const Step unknown_group{
        [](const VaultService& s, const std::string& h) { return s.move_host(h, Uuid::new_v4(), {}, {}); },
        [](HostRecordChange& c) { return c.move(Uuid::new_v4(), {}, {}); }};
    struct Case {
        std::string name;
        std::vector<Step> steps;
        std::optional<VaultError::Kind> refused;
    };
    // Steps 0 to 3, then the self hop at index 4, then steps 4 to 8. Details, move, session mode
    // and appearance are stored, and the five steps after the refusal are never reached.
    std::vector<Step> refused_midway(all.begin(), all.begin() + 4);
    refused_midway.push_back(self_hop);
    refused_midway.insert(refused_midway.end(), all.begin() + 4, all.end());
    // With the refusal in front no step takes effect, so both files must still agree and the
    // returned host is the one already stored.
    std::vector<Step> refused_first{no_address};
    refused_first.insert(refused_first.end(), all.begin(), all.end());
    const std::vector<Case> cases = {
        {"every step", all, std::nullopt},
        {"a self hop after four steps", refused_midway, VaultError::Kind::SelfJumpHost},
        {"a blank address first", refused_first, VaultError::Kind::Validation},
        {"a group that is not there after the details",
         {all[0], unknown_group, all[2]},
         VaultError::Kind::GroupNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts both files from the same inventory; changes from the case before would
        // otherwise carry over.
        store(inv.data);
        {
            // The block ends the guard's life right after the save, before change_host_record
            // works on the same file.
            auto guard = vorlinth_storage::acquire_vault_lock(steps_service.handle());
            ASSERT_TRUE(guard);
            ASSERT_TRUE(vorlinth_storage::save_vault(steps_service.handle(), inv.data));
        }
        const std::string host = inv.target.hyphenated();
        std::optional<VaultError::Kind> alone_refused;
        // Each operation is a save of its own, so what came before a refusal stays in the file.
        for (const Step& step : c.steps) {
            if (auto done = step.alone(service, host); !done) {
                alone_refused = done.error().kind();
                break;
            }
        }
        std::optional<VaultError::Kind> record_refused;
        // The callback returns nothing, so a refusal leaves it through record_refused. Returning
        // early does not undo the earlier steps: the record as changed so far is what gets saved.
        const auto saved = steps_service.change_host_record(host, [&](HostRecordChange& record) {
            for (const Step& step : c.steps) {
                if (auto done = step.in_record(record); !done) {
                    record_refused = done.error().kind();
                    return;
                }
            }
        });
        // The save succeeds even when a step was refused, because the refusal belongs to the step
        // and not to the save.
        ASSERT_TRUE(saved) << saved.error().message();
        EXPECT_EQ(alone_refused, c.refused);
        EXPECT_EQ(record_refused, c.refused);
        const AppData one_by_one = stored_by(service);
        const AppData in_one_save = stored_by(steps_service);
        // Compares the whole AppData, so a difference in another host, a group, a tag or an
        // identity fails as well.
        EXPECT_EQ(in_one_save, one_by_one);
        const auto host_record = std::ranges::find(in_one_save.hosts, inv.target, &Host::id);
        ASSERT_NE(host_record, in_one_save.hosts.end());
        EXPECT_EQ(*saved, *host_record) << "the record as stored is the result";
    }
}

TEST_F(HostRecordChangeTest, ARecordLeftAsItWasIsNotWrittenAndAnUnknownHostIsNotFound) {
    const Inventory inv = inventory();
    store(inv.data);
    const std::string before = file_bytes();
    // Equal bytes alone would not reveal a rewrite with the same content; the modification time
    // does.
    const auto mtime = std::filesystem::last_write_time(dir / "vault.json");
    const Host& stored_target = inv.data.hosts[1];
    const auto same = service.change_host_record(inv.target.hyphenated(), [&](HostRecordChange& record) {
        // Set to what it is already.
        ASSERT_TRUE(
            record.set_details(stored_target.name, stored_target.address, stored_target.port, stored_target.username));
    });
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, stored_target);
    EXPECT_EQ(file_bytes(), before);
    EXPECT_EQ(std::filesystem::last_write_time(dir / "vault.json"), mtime);

    // Stays false if the host is looked up before the callback is called.
    bool ran = false;
    const auto missing =
        service.change_host_record(Uuid::new_v4().hyphenated(), [&](HostRecordChange&) { ran = true; });
    ASSERT_FALSE(missing);
    EXPECT_EQ(not_found_entity(missing.error()), "host");
    EXPECT_FALSE(ran);
}

TEST_F(HostRecordChangeTest, AChangeByIdTakesTheHostWithThatIdEvenBehindOneNamedLikeIt) {
    Inventory inv = inventory();
    // The first host in stored order bears the target's id as its name.
    inv.data.hosts[0].name = inv.target.hyphenated();
    store(inv.data);
    const auto by_id =
        service.change_host_record(inv.target, [](HostRecordChange& record) { record.set_favorite(true); });
    ASSERT_TRUE(by_id) << by_id.error().message();
    // Collects the changes of both calls below, starting from the seed with its renamed first
    // host.
    AppData expected = inv.data;
    expected.hosts[1].favorite = true;
    EXPECT_EQ(*by_id, expected.hosts[1]);
    EXPECT_EQ(stored_by(service).hosts, expected.hosts) << "the target changed in its place, nothing else";

    // A reference text names the first host it matches, by name or by id.
    const auto by_text = service.change_host_record(inv.target.hyphenated(),
                                                    [](HostRecordChange& record) { record.set_favorite(true); });
    ASSERT_TRUE(by_text) << by_text.error().message();
    expected.hosts[0].favorite = true;
    // The text matches hosts[0] by name before hosts[1] by id. Had it reached the target, which is
    // a favourite by now, hosts[0] would have stayed unchanged.
    EXPECT_EQ(by_text->id, inv.data.hosts[0].id);
    EXPECT_EQ(stored_by(service).hosts, expected.hosts);

    // The same check for the overload that takes a Uuid.
    bool ran = false;
    const auto missing = service.change_host_record(Uuid::new_v4(), [&](HostRecordChange&) { ran = true; });
    ASSERT_FALSE(missing);
    EXPECT_EQ(not_found_entity(missing.error()), "host");
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace service_tests
