/*
 * Reads one JSON record of host metrics into a RawSnapshot. kSnapshotFields ties each key to the
 * member it fills, and read_record works through that table, calling the small read_ functions for
 * metrics that may be null or are lists. These share one cursor, so each must consume exactly its
 * own value. The first error is passed straight up and ends the whole read, so a caller gets a
 * complete snapshot or an error, not a partly filled one.
 */
#include <array>
#include <span>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/json/text_cursor.hpp"
#include "vorlinth_monitoring/windows_probe.hpp"

namespace vorlinth_monitoring {
namespace snapshot_json {

using vorlinth_domain::json::Cursor;
using vorlinth_domain::json::Field;
using vorlinth_domain::json::Missing;
using vorlinth_domain::json::Number;
using vorlinth_domain::json::Result;
using vorlinth_domain::json::ValueKind;
namespace json = vorlinth_domain::json;

// Any JSON number, integer or not, as a 64-bit float.
Result<double> read_f64(Cursor& c) {
    if (VL_JSON_TRY(c.peek()) != ValueKind::Number) return std::unexpected(c.invalid_type("f64"));
    const Number n = VL_JSON_TRY(c.read_number());
    // The integer kinds are converted here and may be rounded: a double holds whole numbers
    // exactly up to 2^53, so 9007199254740993 becomes 9007199254740992.
    switch (n.kind) {
        case Number::Kind::Unsigned:
            return static_cast<double>(n.unsigned_value);
        case Number::Kind::Negative:
            return static_cast<double>(n.negative_value);
        case Number::Kind::Float:
            break;
    }
    return n.float_value;
}

Result<void> read_optional_f64(Cursor& c, std::optional<double>& out) {
    // Cleared first, so that null and a failed read both leave no value rather than an earlier
    // one.
    out.reset();
    if (VL_JSON_TRY(c.peek()) == ValueKind::Null) return c.read_null();
    out = VL_JSON_TRY(read_f64(c));
    return {};
}

// Null, or exactly three numbers.
Result<void> read_load(Cursor& c, std::optional<std::array<double, 3>>& out) {
    out.reset();
    const ValueKind kind = VL_JSON_TRY(c.peek());
    if (kind == ValueKind::Null) return c.read_null();
    if (kind != ValueKind::Array) return std::unexpected(c.invalid_type("an array of three numbers"));
    VL_JSON_CHECK(c.begin_array());
    // Filled apart from `out`, which is set only once the count is known to be right: [1, 2] and
    // [1, 2, 3, 4] both fail and leave `out` empty.
    std::array<double, 3> load{};
    for (double& value : load) {
        if (!VL_JSON_TRY(c.next_element())) return std::unexpected(c.error("a load of fewer than three values"));
        value = VL_JSON_TRY(read_f64(c));
    }
    // A fourth call is needed although three values are read: it must report the end of the array,
    // and no other step here moves past that end.
    if (VL_JSON_TRY(c.next_element())) return std::unexpected(c.error("a load of more than three values"));
    out = load;
    return {};
}

// Both counters are required: a cpu object with only "busy" fails the read instead of giving a
// total of zero.
constexpr std::array<Field<Cpu>, 2> kCpuFields{
    json::required<&Cpu::busy>("busy"),
    json::required<&Cpu::total>("total"),
};
constexpr std::array<Field<Memory>, 2> kMemoryFields{
    json::required<&Memory::total>("total"),
    json::required<&Memory::available>("available"),
};
constexpr std::array<Field<Disk>, 3> kDiskFields{
    json::required<&Disk::name>("name"),
    json::required<&Disk::total>("total"),
    json::required<&Disk::available>("available"),
};
constexpr std::array<Field<Network>, 3> kNetworkFields{
    json::required<&Network::name>("name"),
    json::required<&Network::received>("received"),
    json::required<&Network::sent>("sent"),
};

// Null, or the record with all of its fields.
template <class R, std::size_t N>
Result<void> read_optional_record(Cursor& c, std::optional<R>& out, const std::array<Field<R>, N>& fields,
                                  std::string_view expecting) {
    out.reset();
    if (VL_JSON_TRY(c.peek()) == ValueKind::Null) return c.read_null();
    // Read into a local record, so a failure halfway through the fields leaves `out` empty.
    R value{};
    VL_JSON_CHECK(json::read_record<R>(c, value, std::span<const Field<R>>(fields), expecting));
    out = std::move(value);
    return {};
}

// An array of at most `limit` records: a longer one fails at the element
// past the limit, before anything of it is read.
template <class R, std::size_t N>
Result<void> read_bounded_list(Cursor& c, std::vector<R>& out, const std::array<Field<R>, N>& fields,
                               std::string_view expecting, std::size_t limit) {
    if (VL_JSON_TRY(c.peek()) != ValueKind::Array) return std::unexpected(c.invalid_type("a sequence"));
    VL_JSON_CHECK(c.begin_array());
    out.clear();
    while (VL_JSON_TRY(c.next_element())) {
        // Tested before the element is added: with a limit of 128 the 128th record is still read
        // and the 129th fails. The message spells out 128, so it has to change together with the
        // limits passed in.
        if (out.size() == limit) return std::unexpected(c.error("more than 128 entries"));
        // Records are read in place at the end of the vector. A failing one stays there half
        // filled, which does no harm as read_snapshot_json then returns the error and drops the
        // snapshot.
        VL_JSON_CHECK(json::read_record<R>(c, out.emplace_back(), std::span<const Field<R>>(fields), expecting));
    }
    return {};
}

// This and the read_ functions below give each reader the one signature the field table can point
// to; they add the member, its field table and its limit.
Result<void> read_uptime(Cursor& c, RawSnapshot& s) {
    return read_optional_f64(c, s.uptime);
}
Result<void> read_cpu(Cursor& c, RawSnapshot& s) {
    return read_optional_record(c, s.cpu, kCpuFields, "struct Cpu");
}
Result<void> read_cpu_busy(Cursor& c, RawSnapshot& s) {
    return read_optional_f64(c, s.cpu_busy);
}
Result<void> read_memory(Cursor& c, RawSnapshot& s) {
    return read_optional_record(c, s.memory, kMemoryFields, "struct Memory");
}
Result<void> read_disks(Cursor& c, RawSnapshot& s) {
    return read_bounded_list(c, s.disks, kDiskFields, "struct Disk", kMaxSnapshotDisks);
}
Result<void> read_network(Cursor& c, RawSnapshot& s) {
    return read_bounded_list(c, s.network, kNetworkFields, "struct Network", kMaxSnapshotInterfaces);
}
Result<void> read_snapshot_load(Cursor& c, RawSnapshot& s) {
    return read_load(c, s.load);
}

// A key that may be missing (and an array that may end before it): it then
// keeps its default.
template <auto M>
constexpr Field<RawSnapshot> member(std::string_view key) {
    // For members the json library can read by their type alone.
    return json::defaulted<M>(key);
}
template <auto M>
constexpr Field<RawSnapshot> member(std::string_view key, Result<void> (*read)(Cursor&, RawSnapshot&)) {
    // For members with a reader of their own. M is used only to reset the member to its default,
    // while `read` does the writing, so both must refer to the same member: &RawSnapshot::uptime
    // goes with read_uptime.
    return {key, Missing::Default, false, json::Absent::Null, read, nullptr, nullptr, &json::detail::reset_member<M>};
}

// In field order, which is also the order of the array form.
constexpr std::array<Field<RawSnapshot>, 13> kSnapshotFields{
    member<&RawSnapshot::os>("os"),
    member<&RawSnapshot::os_id>("os_id"),
    member<&RawSnapshot::os_like>("os_like"),
    member<&RawSnapshot::boot>("boot"),
    member<&RawSnapshot::uptime>("uptime", &read_uptime),
    member<&RawSnapshot::cpu>("cpu", &read_cpu),
    member<&RawSnapshot::cpu_busy>("cpu_busy", &read_cpu_busy),
    member<&RawSnapshot::memory>("memory", &read_memory),
    member<&RawSnapshot::disks>("disks", &read_disks),
    member<&RawSnapshot::network>("network", &read_network),
    member<&RawSnapshot::load>("load", &read_snapshot_load),
    member<&RawSnapshot::unavailable>("unavailable"),
    member<&RawSnapshot::permission_denied>("permission_denied"),
};

}  // namespace snapshot_json

vorlinth_domain::json::Result<RawSnapshot> read_snapshot_json(std::string_view text) {
    vorlinth_domain::json::TextCursor cursor(text);
    RawSnapshot snapshot;
    VL_JSON_CHECK(vorlinth_domain::json::read_record<RawSnapshot>(
        cursor, snapshot, std::span<const vorlinth_domain::json::Field<RawSnapshot>>(snapshot_json::kSnapshotFields),
        "struct RawSnapshot"));
    // Checked after the record, so a text that starts with a valid record can still fail because
    // of what follows it.
    VL_JSON_CHECK(cursor.finish());
    return snapshot;
}

}  // namespace vorlinth_monitoring
