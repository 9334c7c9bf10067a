// The hosts list kept with the search: the file's own search against the
// lists the app narrows, puts back and reads again, called at once and as
// the header's search is typed, with its matching on a thread of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;

// Hosts that reach a search by every way the rule has: names in both cases
// and beyond ASCII, addresses, own tags, the names of the group chain and
// its tags (inherited or not), favourites first.
vorlinth_domain::AppData varied_inventory() {
    using namespace vorlinth_domain;
    AppData data;
    Vault vault;
    vault.id = Uuid::new_v4();
    vault.name = "Personal";
    data.vaults.push_back(vault);
    const char* group_names[] = {"Frankfurt", "rack-Ärger", "site-12"};
    for (int i = 0; i < 3; ++i) {
        Group group;
        group.id = Uuid::new_v4();
        group.vault_id = vault.id;
        group.name = group_names[i];
        if (i > 0) group.parent_id = data.groups[0].id;
        group.tags = {i == 2 ? "gpu-app" : "edge"};
        data.groups.push_back(std::move(group));
    }
    const char* names[] = {"app-1", "APP-12", "Äpp-123", "web-app", "db-12", "app-2", "x"};
    for (int i = 0; i < 42; ++i) {
        Host host;
        host.id = Uuid::new_v4();
        host.vault_id = vault.id;
        host.name = std::string(names[i % 7]) + (i % 3 == 0 ? "" : "-" + std::to_string(i));
        host.address = i % 5 == 0 ? "app" + std::to_string(i) + ".example" : "10.0.0." + std::to_string(i);
        if (i % 4 == 1) host.group_id = data.groups[static_cast<std::size_t>(i % 3)].id;
        host.inherit_tags = i % 8 == 1;
        if (i % 6 == 0) host.tags = {"App-Tag"};
        host.favorite = i % 9 == 0;
        host.username = "ops";
        data.hosts.push_back(std::move(host));
    }
    return data;
}

std::vector<vorlinth_domain::Uuid> host_ids(const std::vector<vorlinth_domain::Host>& hosts) {
    std::vector<vorlinth_domain::Uuid> ids;
    for (const auto& host : hosts)
        ids.push_back(host.id);
    return ids;
}

// The header's search, typed and erased a key at a time or changed whole,
// lists exactly what the data file's own search finds, in its order: a text
// that holds the last one narrows the list it has, a text erased back to
// one typed before puts back what the keys set aside, any other reads the
// file again, and so does any step after another program changed the file.
TEST(VaultSearchTest, ASearchThatNarrowsListsWhatTheFilesSearchFinds) {
    test_support::TempDir dir{"vorlinth-desktop-search-steps"};
    const VaultService service = VaultService::open(dir / "vault.json");
    ASSERT_TRUE(vorlinth_storage::save_vault(service.handle(), varied_inventory()));
    auto app = testing::make_desktop_app(service);
    app->refresh_vault_view();
    const auto step = [&](std::string_view search) {
        SCOPED_TRACE(std::string(search));
        app->vault_view.search = std::string(search);
        app->refresh_vault_search();
        const auto plain = service.search_hosts(search);
        ASSERT_TRUE(plain.has_value());
        EXPECT_EQ(host_ids(app->vault_view.hosts), host_ids(*plain));
    };
    const std::uint64_t before = app->vault_view.narrowed_searches;
    for (std::string_view search : {"a", "ap", "App", "app-", "app-1", "app-12", " APP-12 ", "app-123"})
        step(search);
    EXPECT_EQ(app->vault_view.narrowed_searches - before, 8u) << "each of these keys narrows";
    // Erased back to texts typed before: what the keys set aside comes back.
    const std::uint64_t typed = app->vault_view.narrowed_searches;
    for (std::string_view search : {"app-12", "app", ""})
        step(search);
    EXPECT_EQ(app->vault_view.narrowed_searches - typed, 3u) << "each of these puts hosts back";
    for (std::string_view search :
         {"ä",         "äp",      "äpp-12",         "rack", "rack-ä",    "rack-är", "site-1",  "site-12",
          "gpu",       "gpu-app", "edge",           "fra",  "frankfurt", "tag",     "app-tag", "10.0.0.1",
          "10.0.0.13", "nothing", "nothing at all", "x"})
        step(search);

    // Another program makes a host a favourite (it moves to the top) and
    // renames one into the search: the next key lists both.
    step("app");
    const VaultService elsewhere = VaultService::open(dir / "vault.json");
    auto changed = *vorlinth_storage::load_vault(elsewhere.handle());
    changed.hosts[40].favorite = true;
    changed.hosts[41].name = "late-app-1";
    ASSERT_TRUE(vorlinth_storage::save_vault(elsewhere.handle(), changed));
    const std::uint64_t narrowed = app->vault_view.narrowed_searches;
    step("app-");
    step("app-1");
    EXPECT_EQ(app->vault_view.narrowed_searches, narrowed + 1) << "the changed file was read again first";
    // Erasing after a change elsewhere reads the file too.
    changed.hosts[40].favorite = false;
    ASSERT_TRUE(vorlinth_storage::save_vault(elsewhere.handle(), changed));
    step("app-");
    EXPECT_EQ(app->vault_view.narrowed_searches, narrowed + 1) << "nothing stale was put back";
}

// Keys that keep most hosts and keys that keep few (each narrowing moves
// the fewer kind), typed and then erased back over several narrowings at
// once, in the orders a person takes: each step lists what the data file's
// own search finds, in its order.
TEST(VaultSearchTest, NarrowingsThatKeepFewOrMostPutBackInEveryOrder) {
    test_support::TempDir dir{"vorlinth-desktop-search-forms"};
    const VaultService service = VaultService::open(dir / "vault.json");
    ASSERT_TRUE(vorlinth_storage::save_vault(service.handle(), varied_inventory()));
    const std::vector<std::vector<std::string_view>> walks = {
        // most kept, then few, then erased one key at a time
        {"a", "ap", "app", "app-1", "app-12", "app-1", "app", "ap", "a", ""},
        // few kept at once, then most of those, then back to the start
        {"x", "", "app-12", "app-123", "", "app", "app-12", "app"},
        // back over a few-kept and a most-kept narrowing at once
        {"ap", "app-", "app-1", "ap", "app-1", "app-12", ""},
        // a narrowing that keeps none, and one that keeps all
        {"app", "app", "app-nothing", "app", "app-nothing at all", ""},
    };
    for (const auto& walk : walks) {
        auto app = testing::make_desktop_app(service);
        app->refresh_vault_view();
        const std::uint64_t before = app->vault_view.narrowed_searches;
        std::uint64_t steps = 0;
        for (const std::string_view search : walk) {
            SCOPED_TRACE(std::string(search));
            app->vault_view.search = std::string(search);
            app->refresh_vault_search();
            ++steps;
            const auto plain = service.search_hosts(search);
            ASSERT_TRUE(plain.has_value());
            EXPECT_EQ(host_ids(app->vault_view.hosts), host_ids(*plain));
        }
        EXPECT_EQ(app->vault_view.narrowed_searches - before, steps) << "no step read the file again";
    }
}

// A host whose own fields match the last search but not the next has its
// group chain walked; a broken chain then fails the search as the file's
// own search fails it, with its error shown and the lists kept.
TEST(VaultSearchTest, ANarrowingSearchThatMeetsABrokenGroupChainFailsAsTheFilesSearch) {
    test_support::TempDir dir{"vorlinth-desktop-search-broken"};
    const VaultService service = VaultService::open(dir / "vault.json");
    auto data = varied_inventory();
    data.hosts[3].name = "apx";
    data.hosts[3].group_id = vorlinth_domain::Uuid::new_v4();
    ASSERT_TRUE(vorlinth_storage::save_vault(service.handle(), data));
    auto app = testing::make_desktop_app(service);
    app->vault_view.search = "ap";
    app->refresh_vault_view();
    ASSERT_TRUE(service.search_hosts("ap").has_value());
    const auto shown = host_ids(app->vault_view.hosts);
    app->vault_view.search = "apy";
    app->refresh_vault_search();
    const auto plain = service.search_hosts("apy");
    ASSERT_FALSE(plain.has_value());
    EXPECT_EQ(app->status_message, vorlinth_i18n::user_error_text(plain.error()));
    EXPECT_EQ(host_ids(app->vault_view.hosts), shown);
}


// The header's search in a window over a data file: the field found and
// focused, texts typed and erased through it as the keyboard sends them.
class TypedSearch {
public:
    explicit TypedSearch(const VaultService& service) : w(service, 1280) {
        w.frame();
        const ui_toolkit::AccessNode* field = w.field("호스트 검색");
        EXPECT_TRUE(field) << "the header's search field";
        w.click(field);
    }
    // From the field's text to `text`: the keys that differ erased, the
    // rest typed, a key a frame; `settle`: the lists followed after each.
    void retype(std::string_view text, bool settle) {
        const std::string& now = w.app->header_search;
        std::size_t same = 0;
        while (same < now.size() && same < text.size() && now[same] == text[same])
            ++same;
        while (w.app->header_search.size() > same) {
            w.press(ui_toolkit::Key::Backspace);
            if (settle) {
                EXPECT_TRUE(settled());
            }
        }
        // One key a character, as typed (a character beyond ASCII is one).
        for (std::size_t at = same; at < text.size();) {
            std::size_t next = at + 1;
            while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
                ++next;
            w.type(std::string(text.substr(at, next - at)));
            EXPECT_EQ(w.app->header_search, text.substr(0, next)) << "the field shows the key at once";
            at = next;
            if (settle) {
                EXPECT_TRUE(settled());
            }
        }
    }
    // Frames until the lists are those of the text typed; false when they
    // are not within a minute.
    bool settled() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!w.app->vault_search_settled() && std::chrono::steady_clock::now() < deadline) {
            w.frame();
            if (!w.app->vault_search_settled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return w.app->vault_search_settled();
    }

    testing::FrameWindow w;
};

// Texts typed into the header a key at a time and erased, at a person's
// pace (the lists follow each key) and faster than the matching (several
// keys before the lists follow, a result on the way to the text typed since
// shown and narrowed again): each settled list is exactly what the data
// file's own search finds, in its order, whether it was narrowed, put back
// (a key erased), or both (a key typed in the place of one erased).
TEST(VaultSearchTest, TypedKeysListWhatTheFilesSearchFinds) {
    test_support::TempDir dir{"vorlinth-desktop-typed-search"};
    const VaultService service = VaultService::open(dir / "vault.json");
    ASSERT_TRUE(vorlinth_storage::save_vault(service.handle(), varied_inventory()));
    struct Walk {
        bool settle_each_key;
        std::vector<std::string_view> texts;
    };
    const std::vector<Walk> walks = {
        {true, {"app-12", "app-1", "app-13", "app", "APP-1", "äpp-12", "äp", "", "x", "", "rack-är", "r", ""}},
        {false, {"app-12", "app-1", "app-13", "app", "APP-1", "äpp-12", "äp", "", "x", "", "rack-är", "r", ""}},
        {false, {"app-123", "", "10.0.0.1", "10.0.0.13", "10.0", "gpu-app", "edge", ""}},
    };
    for (const Walk& walk : walks) {
        TypedSearch typed(service);
        auto& app = *typed.w.app;
        const std::uint64_t before = app.vault_view.narrowed_searches;
        for (const std::string_view text : walk.texts) {
            SCOPED_TRACE(std::string(text) + (walk.settle_each_key ? " (paced)" : " (fast)"));
            typed.retype(text, walk.settle_each_key);
            ASSERT_TRUE(typed.settled());
            EXPECT_EQ(app.vault_view.listed_search, text);
            const auto plain = service.search_hosts(text);
            ASSERT_TRUE(plain.has_value());
            EXPECT_EQ(host_ids(app.vault_view.hosts), host_ids(*plain));
        }
        EXPECT_GT(app.vault_view.narrowed_searches, before);
        EXPECT_FALSE(app.status_message) << "no step failed";
    }
}

// A key erased after its matching ended but before the frame took the
// result: the result is dropped, and the page lists the text left in the
// field, not the one erased.
TEST(VaultSearchTest, AResultTheSearchLeftBehindIsDropped) {
    test_support::TempDir dir{"vorlinth-desktop-stale-search"};
    const VaultService service = VaultService::open(dir / "vault.json");
    ASSERT_TRUE(vorlinth_storage::save_vault(service.handle(), varied_inventory()));
    TypedSearch typed(service);
    auto& app = *typed.w.app;
    typed.retype("app-", true);
    const auto shown = host_ids(app.vault_view.hosts);
    ASSERT_NE(shown, host_ids(*service.search_hosts("app-1")));
    typed.w.type("1");
    ASSERT_TRUE(testing::wait_until([&] { return app.host_narrowing().ended(); }))
        << "the key's matching ran and ended";
    typed.w.press(ui_toolkit::Key::Backspace);
    ASSERT_TRUE(typed.settled());
    EXPECT_EQ(app.header_search, "app-");
    EXPECT_EQ(host_ids(app.vault_view.hosts), shown) << "the hosts of \"app-\", not of \"app-1\"";
    typed.w.frame();
    EXPECT_EQ(host_ids(app.vault_view.hosts), shown);
}

// A key's result is shown in the frame after the one that first sees it
// ended: that frame lays out the texts of the cards it will show while it
// still lists the hosts before, and the next lists the key's, not later.
TEST(VaultSearchTest, AResultIsShownTheFrameAfterTheOneThatSawItEnd) {
    test_support::TempDir dir{"vorlinth-desktop-result-frame"};
    const VaultService service = VaultService::open(dir / "vault.json");
    ASSERT_TRUE(vorlinth_storage::save_vault(service.handle(), varied_inventory()));
    TypedSearch typed(service);
    auto& app = *typed.w.app;
    typed.retype("app-", true);
    const auto before = host_ids(app.vault_view.hosts);
    const auto found = host_ids(*service.search_hosts("app-1"));
    ASSERT_NE(before, found);
    typed.w.type("1");
    ASSERT_TRUE(testing::wait_until([&] { return app.host_narrowing().ended(); }))
        << "the key's matching ran and ended";
    typed.w.frame();
    EXPECT_EQ(host_ids(app.vault_view.hosts), before) << "the frame that saw it end lists the hosts before";
    EXPECT_FALSE(app.vault_search_settled());
    typed.w.frame();
    EXPECT_TRUE(app.vault_search_settled());
    EXPECT_EQ(app.vault_view.listed_search, "app-1");
    EXPECT_EQ(host_ids(app.vault_view.hosts), found);
}

// A typed key whose matching meets a broken group chain is told as the
// file's own search tells it, the lists kept.
TEST(VaultSearchTest, ATypedKeyThatMeetsABrokenGroupChainIsToldAndTheListsKept) {
    test_support::TempDir dir{"vorlinth-desktop-typed-broken"};
    auto data = varied_inventory();
    data.hosts[3].name = "apx";
    data.hosts[3].group_id = vorlinth_domain::Uuid::new_v4();
    const VaultService service = VaultService::open(dir / "vault.json");
    ASSERT_TRUE(vorlinth_storage::save_vault(service.handle(), data));
    TypedSearch typed(service);
    auto& app = *typed.w.app;
    typed.retype("ap", true);
    const auto kept = host_ids(app.vault_view.hosts);
    typed.retype("apy", true);
    const auto plain = service.search_hosts("apy");
    ASSERT_FALSE(plain.has_value());
    // The frame shows the status as a toast.
    const std::string told = vorlinth_i18n::user_error_text(plain.error());
    EXPECT_TRUE(app.status_message == told || typed.w.toasts_saying(told) == 1);
    EXPECT_EQ(host_ids(app.vault_view.hosts), kept);
}

}  // namespace
}  // namespace vorlinth_desktop
