/*
 * Checks the theme library browser twice over: first the functions that decide what is shown and
 * enabled for a given account snapshot, then the whole view drawn in a harness. The drawn tests
 * put a snapshot into a test service, let the view settle, and read labels and enabled states from
 * the frame's access nodes. Clicks go through the view and come back as commands recorded by the
 * service or as flags in the context. The search text and the grid mode live in the context's
 * memory, where tests also set them directly.
 */
#include "kestrune_ui_kit/library/library_view.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/account/account_service.hpp"
#include "account_screen_service.hpp"
#include "kestrune_ui_kit/account_views/account_views.hpp"

namespace kestrune_ui_kit::account {
namespace {

// The version number is fixed at 2, so items differ by pack id, version id and name.
LibraryItem library_view_item(std::string pack, std::string version, std::string name) {
    return {.pack_id = std::move(pack), .version_id = std::move(version), .version = 2, .name = std::move(name)};
}

std::vector<std::string> library_view_names(const std::vector<const LibraryItem*>& items) {
    std::vector<std::string> names;
    for (const LibraryItem* item : items)
        names.push_back(item->name);
    return names;
}

TEST(LibraryView, ShownItemsKeepTheFirstOfEachVersionAndTheSearchLooksAtNamesOnly) {
    AccountSnapshot s;
    // An item is identified by pack id and version id together. The installed ocean v1 repeats a
    // library entry and is left out, ocean v2 is a separate item, and dusk v1 shares just its
    // version id with others. Library entries come before installed ones.
    s.theme_library = {library_view_item("ocean", "v1", "Deep OCEAN blue"), library_view_item("forest", "v1", "Forest")};
    s.installed_themes = {library_view_item("ocean", "v1", "Deep ocean (installed copy)"),
                          library_view_item("ocean", "v2", "Evening"), library_view_item("dusk", "v1", "Dusk")};
    // The result holds pointers to items, so the snapshot has to outlive it.
    const auto shown = library_shown_items(s);
    EXPECT_EQ(library_view_names(shown), (std::vector<std::string>{"Deep OCEAN blue", "Forest", "Evening", "Dusk"}));
    // The query is trimmed and compared without regard to case, so " Ocean " finds "Deep OCEAN
    // blue".
    EXPECT_EQ(library_view_names(library_matching_items(shown, " Ocean ")),
              std::vector<std::string>{"Deep OCEAN blue"})
        << "the pack id of \"Evening\" holds the word, its name does not";
    // A query of spaces alone is empty after trimming and filters nothing.
    EXPECT_EQ(library_matching_items(shown, "  ").size(), 4u);
    EXPECT_TRUE(library_matching_items(shown, "nothing").empty());
    // Unicode lower-casing on both sides.
    const std::vector<LibraryItem> greek{library_view_item("g", "v1", "ΘΆΛΑΣΣΑ")};
    const std::vector<const LibraryItem*> greek_shown{&greek[0]};
    EXPECT_EQ(library_matching_items(greek_shown, "θάλ").size(), 1u);
}

TEST(LibraryView, SwatchesAreTheReadableOnesOfTheFirstEight) {
    LibraryItem item;
    // A readable entry is # and exactly six hex digits in either case; five or seven digits, a
    // colour name and a misplaced # are skipped. The limit of eight counts entries before this
    // filter, so the valid ninth is left out even though just four were accepted.
    item.swatches = {"#112233", "#12345", "red", "#aabbcc", "#1122334", "#000000", "112233#", "#FFFFFF", "#445566"};
    const auto swatches = library_swatches(item);
    std::vector<std::string> texts;
    // The text keeps the spelling of the entry, so lower-case digits stay lower-case.
    for (const auto& [color, text] : swatches)
        texts.push_back(text);
    EXPECT_EQ(texts, (std::vector<std::string>{"#112233", "#aabbcc", "#000000", "#FFFFFF"}))
        << "the ninth entry is never drawn";
    EXPECT_EQ(swatches[1].first, ui_toolkit::Color::rgb(0xAA, 0xBB, 0xCC));
}

TEST(LibraryView, ButtonsFollowTheSnapshot) {
    const LibraryItem item = library_view_item("ocean", "v1", "Ocean");
    const ThemeVersion same{"ocean", "v1"};
    struct Case {
        const char* what;
        AccountSnapshot snapshot;
        std::string state;
        bool apply;
        bool get;
    };
    const User mina{"u1", "mina"};
    // Apply needs an installed, idle item that is not the applied one, unless applying it failed;
    // it works signed out. Get needs a user, an idle service and an item that is not blocked; an
    // installed or applied item can be fetched again. Another version of the same pack does not
    // count as applied.
    const Case cases[] = {
        {"signed out, not installed", {}, "", false, false},
        {"signed in", {.user = mina}, "", false, true},
        {"blocked", {.user = mina}, "blocked", false, false},
        {"installed", {.installed_theme_ids = {same}, .user = mina}, "", true, true},
        {"installed while busy", {.installed_theme_ids = {same}, .user = mina, .busy = true}, "", false, false},
        {"installed, signed out", {.installed_theme_ids = {same}}, "", true, false},
        {"applied", {.installed_theme_ids = {same}, .user = mina, .applied_theme = same}, "", false, true},
        {"applied but failed",
         {.installed_theme_ids = {same}, .user = mina, .applied_theme = same, .applied_failed = true},
         "",
         true,
         true},
        {"another applied",
         {.installed_theme_ids = {same}, .user = mina, .applied_theme = ThemeVersion{"ocean", "v2"}},
         "",
         true,
         true},
    };
    for (const Case& c : cases) {
        // The state belongs to the item, not the snapshot, so each case sets it on its own copy.
        LibraryItem shown = item;
        shown.state = c.state;
        EXPECT_EQ(library_apply_enabled(c.snapshot, shown), c.apply) << c.what;
        EXPECT_EQ(library_get_enabled(c.snapshot, shown), c.get) << c.what;
    }
}

TEST(LibraryView, EmptyTextsBySituation) {
    const User mina{"u1", "mina"};
    struct Case {
        const char* what;
        AccountSnapshot snapshot;
        std::string_view query;
        std::string title;
        std::optional<std::string> message;
    };
    // Busy gives the "Refresh" title unless a sign-in code is pending. The sign-in hint takes the
    // place of the query when nobody is signed in and the service is idle; otherwise the query is
    // the message, and an empty query gives none.
    const Case cases[] = {
        {"busy", {.busy = true}, "", "Refresh", std::nullopt},
        {"busy with a query", {.busy = true}, "sea", "Refresh", "sea"},
        {"busy, sign-in pending", {.user_code = "AB-CD", .busy = true}, "sea", "No themes", "sea"},
        {"signed out", {}, "sea", "No themes", "Sign in to get color themes from your website library."},
        {"signed in", {.user = mina}, "", "No themes", std::nullopt},
        {"signed in with a query", {.user = mina}, "sea", "No themes", "sea"},
    };
    for (const Case& c : cases) {
        const auto text = library_empty_text(c.snapshot, c.query, "en");
        EXPECT_EQ(text.title, c.title) << c.what;
        EXPECT_EQ(text.message, c.message) << c.what;
    }
}

// The browser over a service whose worker never runs, in a region of the
// given width.
struct LibraryViewFixture {
    ui_toolkit::testing::Harness h;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    ui_toolkit::FrameOutput out;
    float width = 700;
    std::string language = "en";

    LibraryViewFixture() {
        // Wider than the widest region used below, 1900, so that region fits inside the window.
        h.viewport.inner_size = {2000, 800};
    }
    // Built from the harness context, so it must stay declared after h: members are constructed in
    // order and destroyed in reverse.
    testing::AccountScreenService service{h.ctx};
    void show(const AccountSnapshot& state) const { service.show(state); }
    const std::vector<AccountCommand>& sent() { return service.sent(); }
    const ui_toolkit::FrameOutput& frame() {
        out = h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{0, 0}, {width, 700}}, ui.make_id("dialog"),
                     [&](ui_toolkit::Ui& body) { library_view(body, theme, language); });
        });
        return out;
    }
    // Draws twice and keeps the second output, so that anything the first frame stored for the
    // next has taken effect.
    const ui_toolkit::FrameOutput& settle() {
        frame();
        return frame();
    }
    // The pointers lead into out and are invalid once another frame replaces it.
    std::vector<const ui_toolkit::AccessNode*> nodes(std::string_view label) const {
        std::vector<const ui_toolkit::AccessNode*> all;
        for (const auto& n : out.access)
            if (n.label == label) all.push_back(&n);
        return all;
    }
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        const auto all = nodes(label);
        return all.empty() ? nullptr : all.front();
    }
    // Presses the first node with this label. The centre is copied before drawing because frame()
    // replaces the nodes, and the pointer rests there for one frame before the click. A missing
    // label fails the test but leaves just this helper.
    void click(std::string_view label) {
        const auto* target = node(label);
        ASSERT_TRUE(target) << label;
        const auto at = target->rect.center();
        h.move(at);
        frame();
        h.click(at);
        frame();
    }
};

TEST(LibraryView, SignedOutAndEmptyAsksToSignInOnTheAccountPage) {
    LibraryViewFixture f;
    set_library_open(f.h.ctx, true);
    f.settle();
    // Title and message are joined with a full stop and a space into one access label.
    EXPECT_TRUE(f.node("No themes. Sign in to get color themes from your website library."));
    ASSERT_TRUE(f.node("Refresh"));
    EXPECT_FALSE(f.node("Refresh")->enabled);
    EXPECT_TRUE(f.node("Account")) << "nobody signed in";
    EXPECT_TRUE(f.node("0 / 0"));
    f.click("Sign in");
    EXPECT_TRUE(take_open_account_request(f.h.ctx));
    EXPECT_FALSE(library_open_flag(f.h.ctx)) << "the browser closes for the account page";
    EXPECT_TRUE(f.sent().empty()) << "the sign-in itself starts on the account page";
}

TEST(LibraryView, CountSearchAndTheAppliedItem) {
    LibraryViewFixture f;
    AccountSnapshot s{.installed_theme_ids = {{"ocean", "v1"}},
                      .user = User{"u1", "mina"},
                      .applied_theme = ThemeVersion{"ocean", "v1"},
                      .persisted = true};
    // Ocean gets the lower-case pack id that the installed and applied entries name; the other
    // items use their name as pack id and so count as not installed.
    for (const char* name : {"Ocean", "Forest", "Dusk", "Dawn", "Sand"})
        s.theme_library.push_back(library_view_item(name == std::string("Ocean") ? "ocean" : name, "v1", name));
    f.show(s);
    f.settle();
    EXPECT_TRUE(f.node("mina"));
    EXPECT_TRUE(f.node("5 / 5"));
    EXPECT_TRUE(f.node("Applied"));
    // There is one Apply button per item in list order, so index 0 is Ocean and index 1 is Forest.
    const auto applies = f.nodes("Apply");
    ASSERT_EQ(applies.size(), 5u);
    EXPECT_FALSE(applies[0]->enabled) << "the applied item";
    EXPECT_FALSE(applies[1]->enabled) << "not installed";

    // After the applied theme failed to load, its Apply comes back with the
    // missing-theme note at the top.
    s.applied_failed = true;
    f.show(s);
    f.settle();
    EXPECT_TRUE(f.nodes("Apply")[0]->enabled);
    EXPECT_FALSE(f.node("Applied"));
    EXPECT_TRUE(f.node(
        "The selected theme is missing or damaged. Get it again; the system theme is displayed temporarily."));
    // The first Apply belongs to Ocean, the one item that is installed.
    f.click("Apply");
    ASSERT_EQ(f.sent().size(), 1u);
    EXPECT_EQ(f.sent()[0], (AccountCommand{AccountCommand::ApplyLibraryTheme{"ocean", "v1"}}));
    // Posting made the service busy: the buttons are disabled at once.
    f.settle();
    EXPECT_FALSE(f.nodes("Apply")[0]->enabled);
    EXPECT_FALSE(f.nodes("Get theme")[0]->enabled);

    // Nothing matches: "0 / 5" and the query under the title.
    s.applied_failed = false;
    f.show(s);
    // Sets the search directly under the id the view reads. The stored type has to be std::string,
    // as a bare literal would be stored as another type.
    f.h.ctx.memory().insert(ui_toolkit::Id::from("kestrune-library-search"), std::string("zzz"));
    f.settle();
    EXPECT_TRUE(f.node("0 / 5"));
    EXPECT_TRUE(f.node("No themes. zzz"));
}

TEST(LibraryView, GridColumnsByWidthAndGetPostsTheInstall) {
    // Top edges of the Get buttons in item order; equal values mean the same row.
    const auto tops = [](LibraryViewFixture& f) {
        std::vector<float> ys;
        for (const auto* n : f.nodes("Get theme"))
            ys.push_back(n->rect.min.y);
        return ys;
    };
    AccountSnapshot s{.user = User{"u1", "mina"}, .persisted = true};
    for (const char* name : {"One", "Two", "Three", "Four"})
        s.theme_library.push_back(library_view_item(name, "v1", name));
    s.theme_library[1].state = "blocked";
    for (const auto& [width, columns] : {std::pair{400.0f, 1u}, {1900.0f, 3u}}) {
        LibraryViewFixture f;
        f.width = width;
        f.show(s);
        // The grid mode has to be stored before the first frame, so that the view starts in it.
        f.h.ctx.memory().insert(ui_toolkit::Id::from("kestrune-library-grid-view"), true);
        f.settle();
        const auto ys = tops(f);
        ASSERT_EQ(ys.size(), 4u) << width;
        // Counts the leading buttons that share the first one's top edge, which is the number of
        // columns. The size check ends the loop if all of them are in one row.
        std::size_t first_row = 0;
        while (first_row < ys.size() && ys[first_row] == ys[0])
            ++first_row;
        EXPECT_EQ(first_row, columns) << width;
        EXPECT_FALSE(f.nodes("Get theme")[1]->enabled) << "blocked";
        // Posting is checked in the wide pass alone, on the first item, since the second is
        // blocked.
        if (columns == 3) {
            const auto target = f.nodes("Get theme")[0]->rect.center();
            f.h.move(target);
            f.frame();
            f.h.click(target);
            f.frame();
            ASSERT_EQ(f.sent().size(), 1u);
            EXPECT_EQ(f.sent()[0], (AccountCommand{AccountCommand::InstallLibraryTheme{"One", "v1"}}));
        }
    }
    // The list toggle takes the view back to rows.
    LibraryViewFixture f;
    f.show(s);
    f.h.ctx.memory().insert(ui_toolkit::Id::from("kestrune-library-grid-view"), true);
    f.settle();
    f.click("List view");
    // The fallback is true, so this passes only if the click really stored false; a missing entry
    // would fail.
    EXPECT_FALSE(f.h.ctx.memory().get_or<bool>(ui_toolkit::Id::from("kestrune-library-grid-view"), true));
}

}  // namespace
}  // namespace kestrune_ui_kit::account
