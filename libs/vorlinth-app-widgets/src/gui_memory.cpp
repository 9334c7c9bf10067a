/*
 * Keeps small pieces of interface state in the context's memory, so widgets that share no object
 * can pass values to one another. An entry is found by a key and a value type, so a writer and its
 * reader must build the same key and name the same type. Keys are hashed from a fixed text, with a
 * session, host, region or side mixed in where several entries coexist. Some values stay to be
 * read again through copies, while one-shot requests go through the memory's take.
 */
#include "vorlinth_app_widgets/gui_memory.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Id;

// The 16 bytes of an id hashed after `id`.
Id with_uuid(Id id, const vorlinth_domain::Uuid& uuid) {
    // Two big-endian 64-bit words are hashed, bytes 0 to 7 and then 8 to 15; a half that ends in
    // 01 02 ends its word in 0x0102. Changing the order changes the keys made from an id.
    for (std::size_t half = 0; half < 2; ++half) {
        std::uint64_t value = 0;
        for (std::size_t i = half * 8; i < half * 8 + 8; ++i)
            value = (value << 8) | uuid.bytes[i];
        id = id.with(value);
    }
    return id;
}

// A pair key: the text's id with the component hashed after it.
Id session_pair_key(std::string_view text, const vorlinth_domain::Uuid& session) {
    return with_uuid(Id::from(text), session);
}

// A pair key whose component may be none (a new host): a tag tells none
// from every id.
Id host_pair_key(std::string_view text, const std::optional<vorlinth_domain::Uuid>& host) {
    // No host gives the text plus tag 0; a host gives the text, tag 1 and then both id halves.
    const Id tagged = Id::from(text).with(std::uint64_t{host ? 1u : 0u});
    return host ? with_uuid(tagged, *host) : tagged;
}

using SharedConnectionTest = std::shared_ptr<vorlinth_ssh::HostConnectionTestSlot>;

Id terminal_focus_pair(const vorlinth_domain::Uuid& session) {
    return session_pair_key("terminal-focus-key", session);
}

const Id& drag_outline_key() {
    // Hashed once, on first use, then shared by the setter, getter and clearer below.
    static const Id id = Id::from("catalog-drag-outline");
    return id;
}

// Returns a copy, so the caller holds no pointer into the memory. An entry that is not found gives
// an empty optional, which keeps "not set" apart from a stored false or zero.
template <class T>
std::optional<T> memory_copy(ui_toolkit::Context& ctx, Id key) {
    if (const T* stored = ctx.memory().get<T>(key)) return *stored;
    return std::nullopt;
}

}  // namespace

void set_terminal_focus_key(ui_toolkit::Context& ctx, const vorlinth_domain::Uuid& session, ui_toolkit::Id widget) {
    ctx.memory().insert(terminal_focus_pair(session), widget);
}

std::optional<ui_toolkit::Id> terminal_focus_key(ui_toolkit::Context& ctx, const vorlinth_domain::Uuid& session) {
    return memory_copy<Id>(ctx, terminal_focus_pair(session));
}

// Reverse lookup by trying the sessions in order and returning the index of the first match. A
// session with no stored key yields an empty optional, which equals no widget id, so it is passed
// over.
std::optional<std::size_t> session_of_terminal_focus_key(ui_toolkit::Context& ctx,
                                                         std::span<const vorlinth_domain::Uuid> sessions,
                                                         ui_toolkit::Id widget) {
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (terminal_focus_key(ctx, sessions[i]) == widget) return i;
    }
    return std::nullopt;
}

void set_host_connection_test(ui_toolkit::Context& ctx, const std::optional<vorlinth_domain::Uuid>& host,
                              std::shared_ptr<vorlinth_ssh::HostConnectionTestSlot> test) {
    // The stored type is the shared pointer itself. The getter and the clearer must name that same
    // type to find the entry.
    ctx.memory().insert(host_pair_key("host-connection-test", host), SharedConnectionTest(std::move(test)));
}

// A missing entry and a stored null pointer both come back as null. Otherwise the caller becomes a
// further owner of the slot, which then outlives a clear.
std::shared_ptr<vorlinth_ssh::HostConnectionTestSlot> get_host_connection_test(
    ui_toolkit::Context& ctx, const std::optional<vorlinth_domain::Uuid>& host) {
    return memory_copy<SharedConnectionTest>(ctx, host_pair_key("host-connection-test", host)).value_or(nullptr);
}

void clear_host_connection_test(ui_toolkit::Context& ctx, const std::optional<vorlinth_domain::Uuid>& host) {
    ctx.memory().remove<SharedConnectionTest>(host_pair_key("host-connection-test", host));
}

// The first outline stored for an item stays: a later one with the same item is dropped, even if
// its other fields differ. To replace it, clear it first or pass another item.
void set_catalog_drag_outline(ui_toolkit::Context& ctx, CatalogDragOutline outline) {
    if (const auto* stored = ctx.memory().get<CatalogDragOutline>(drag_outline_key());
        stored && stored->item == outline.item)
        return;
    ctx.memory().insert(drag_outline_key(), std::move(outline));
}

std::optional<CatalogDragOutline> get_catalog_drag_outline(ui_toolkit::Context& ctx) {
    return memory_copy<CatalogDragOutline>(ctx, drag_outline_key());
}

void clear_catalog_drag_outline(ui_toolkit::Context& ctx) {
    ctx.memory().remove<CatalogDragOutline>(drag_outline_key());
}

void set_rail_tabs_icon_only(ui_toolkit::Context& ctx, ui_toolkit::Id region, bool icon_only) {
    ctx.memory().insert(region.with("rail-tabs-icon-only"), icon_only);
}

// A region with no entry reads as false, that is, not icon-only.
bool get_rail_tabs_icon_only(ui_toolkit::Context& ctx, ui_toolkit::Id region) {
    return memory_copy<bool>(ctx, region.with("rail-tabs-icon-only")).value_or(false);
}

void request_open_account(ui_toolkit::Context& ctx) {
    ctx.memory().insert(Id::from("kestrune-open-account"), true);
}

std::optional<bool> take_open_account_request(ui_toolkit::Context& ctx) {
    return ctx.memory().take<bool>(Id::from("kestrune-open-account"));
}

void set_hosts_group_armed_focus_cancel(ui_toolkit::Context& ctx) {
    ctx.memory().insert(Id::from("hosts-group-armed-focus-cancel"), true);
}

// The setter stores nothing but true, so what matters to a caller is whether a value came back at
// all.
std::optional<bool> take_hosts_group_armed_focus_cancel(ui_toolkit::Context& ctx) {
    return ctx.memory().take<bool>(Id::from("hosts-group-armed-focus-cancel"));
}

void set_vault_armed_focus_cancel(ui_toolkit::Context& ctx) {
    ctx.memory().insert(Id::from("vault-armed-focus-cancel"), true);
}

// Used by confirm_delete_pair, which gives its cancel button the focus when a value comes back.
std::optional<bool> take_vault_armed_focus_cancel(ui_toolkit::Context& ctx) {
    return ctx.memory().take<bool>(Id::from("vault-armed-focus-cancel"));
}

void set_sftp_filter_open(ui_toolkit::Context& ctx, std::uint8_t side, bool open) {
    ctx.memory().insert(Id::from("sftp-filter-open").with(std::uint64_t{side}), open);
}

// Empty means that no state was stored for this side, which a caller can tell from a stored false.
// The side is part of the key, so the sides do not overwrite each other.
std::optional<bool> sftp_filter_open(ui_toolkit::Context& ctx, std::uint8_t side) {
    return memory_copy<bool>(ctx, Id::from("sftp-filter-open").with(std::uint64_t{side}));
}

void set_builtin_theme_picked(ui_toolkit::Context& ctx, std::uint8_t theme) {
    ctx.memory().insert(Id::from("kestrune-builtin-theme-picked"), theme);
}

}  // namespace vorlinth_app_widgets
