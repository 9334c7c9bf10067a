#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_desktop_prefs/fleet_console.hpp"
#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_domain/wire_names.hpp"

// The fleet monitoring view's table layout, filter, sort and named views
// ("monitor_views" of the preferences). Names, widths and column sets are
// stored as given; the fleet view checks them.
namespace vorlinth_desktop_prefs {

// The fleet table's columns, in their own order.
enum class Column : std::uint8_t { Host, Group, Status, Cpu, Memory, Disk, Network, Updated };

enum class LayoutMode : std::uint8_t { Overview, Detail };

struct ColumnPref {
    Column column = Column::Host;
    bool visible = true;
    float width = 0;

    friend bool operator==(const ColumnPref&, const ColumnPref&) = default;
};

// All eight columns in order with their widths, every one shown but "Updated".
std::vector<ColumnPref> default_columns();

struct Presentation {
    LayoutMode layout = LayoutMode::Overview;
    float detail_width = 320;
    bool grouped = false;
    std::vector<ColumnPref> columns = default_columns();

    friend bool operator==(const Presentation&, const Presentation&) = default;
};

struct Query {
    std::string search;
    std::optional<vorlinth_domain::Uuid> group;
    std::string tag;
    std::string os;
    std::optional<Status> status;
    bool attention_only = false;
    Sort sort = Sort::Attention;
    bool descending = false;

    friend bool operator==(const Query&, const Query&) = default;
};

struct ViewSnapshot {
    bool console = false;
    Query query;
    Presentation presentation;

    friend bool operator==(const ViewSnapshot&, const ViewSnapshot&) = default;
};

struct SavedView {
    vorlinth_domain::Uuid id;
    std::string name;
    ViewSnapshot snapshot;

    friend bool operator==(const SavedView&, const SavedView&) = default;
};

// An edited, not yet saved state; `active` names the saved view it belongs
// to, none for the one that belongs to no saved view.
struct WorkingView {
    std::optional<vorlinth_domain::Uuid> active;
    ViewSnapshot snapshot;

    friend bool operator==(const WorkingView&, const WorkingView&) = default;
};

struct ViewSettings {
    Presentation presentation;
    std::vector<SavedView> saved;
    std::optional<vorlinth_domain::Uuid> active;
    std::vector<WorkingView> working;

    // Whether `snapshot` differs from the active saved view's, field by
    // field (a mere column move counts); false while no saved view is
    // active, since a view never saved has nothing to differ from.
    bool is_changed(const ViewSnapshot& snapshot) const;

    friend bool operator==(const ViewSettings&, const ViewSettings&) = default;
};

}  // namespace vorlinth_desktop_prefs

namespace vorlinth_domain {

template <>
struct WireNames<vorlinth_desktop_prefs::Column> {
    static constexpr std::string_view type_name = "Column";
    static constexpr std::array<std::string_view, 8> names{"Host",   "Group", "Status",  "Cpu",
                                                           "Memory", "Disk",  "Network", "Updated"};
};
template <>
struct WireNames<vorlinth_desktop_prefs::LayoutMode> {
    static constexpr std::string_view type_name = "LayoutMode";
    static constexpr std::array<std::string_view, 2> names{"Overview", "Detail"};
};

}  // namespace vorlinth_domain

namespace vorlinth_domain::json {

#define VORLINTH_VIEW_RECORD(R)                                            \
    template <>                                                            \
    struct RecordFields<vorlinth_desktop_prefs::R> {                       \
        static constexpr std::string_view expecting = "struct " #R;        \
        static std::span<const Field<vorlinth_desktop_prefs::R>> fields(); \
    }

VORLINTH_VIEW_RECORD(ColumnPref);
VORLINTH_VIEW_RECORD(Presentation);
VORLINTH_VIEW_RECORD(Query);
VORLINTH_VIEW_RECORD(ViewSnapshot);
VORLINTH_VIEW_RECORD(SavedView);
VORLINTH_VIEW_RECORD(WorkingView);
VORLINTH_VIEW_RECORD(ViewSettings);

#undef VORLINTH_VIEW_RECORD

}  // namespace vorlinth_domain::json
