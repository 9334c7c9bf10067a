#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vorlinth_triggers {

// What makes a rule fire, in declared order: the order of the label table
// and of the tags an unknown tag's error lists.
enum class ConditionKind : std::uint8_t {
    Connected,
    Disconnected,
    Failed,
    Output,
    Idle,
    Cpu,
    Memory,
    CommandFinished,
    Disk,
    Network,
    HostOs,
    ForwardFailed,
    TransferDone,
    TransferFailed,
};
inline constexpr std::size_t kConditionKindCount = 14;

// The kinds as the rule editor's picker lists them (not the declared order).
inline constexpr std::array<ConditionKind, kConditionKindCount> kConditionPickerOrder = {
    ConditionKind::Connected,    ConditionKind::Disconnected,    ConditionKind::Failed, ConditionKind::Output,
    ConditionKind::Idle,         ConditionKind::CommandFinished, ConditionKind::Cpu,    ConditionKind::Memory,
    ConditionKind::Disk,         ConditionKind::Network,         ConditionKind::HostOs, ConditionKind::ForwardFailed,
    ConditionKind::TransferDone, ConditionKind::TransferFailed,
};

// A tagged value: the kind and that kind's fields. The member initialisers
// are the values of a new condition of each kind.
struct Condition {
    struct Connected {
        friend bool operator==(const Connected&, const Connected&) = default;
    };
    struct Disconnected {
        friend bool operator==(const Disconnected&, const Disconnected&) = default;
    };
    struct Failed {
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    // One line of terminal output matches `pattern` (plain text unless
    // `regex`; letter case ignored unless `case_sensitive`).
    struct Output {
        std::string pattern;
        bool regex = false;
        bool case_sensitive = false;
        friend bool operator==(const Output&, const Output&) = default;
    };
    struct Idle {
        std::uint32_t seconds = 300;
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    // Thresholds in percent of capacity.
    struct Cpu {
        float above = 90.0f;
        friend bool operator==(const Cpu&, const Cpu&) = default;
    };
    struct Memory {
        float above = 90.0f;
        friend bool operator==(const Memory&, const Memory&) = default;
    };
    struct CommandFinished {
        std::uint32_t min_seconds = 30;
        friend bool operator==(const CommandFinished&, const CommandFinished&) = default;
    };
    struct Disk {
        float above = 90.0f;
        friend bool operator==(const Disk&, const Disk&) = default;
    };
    struct Network {
        float above_mbps = 100.0f;
        friend bool operator==(const Network&, const Network&) = default;
    };
    // `os` is one of the OS family ids, or empty for any; read unchecked.
    struct HostOs {
        std::string os;
        friend bool operator==(const HostOs&, const HostOs&) = default;
    };
    struct ForwardFailed {
        friend bool operator==(const ForwardFailed&, const ForwardFailed&) = default;
    };
    struct TransferDone {
        friend bool operator==(const TransferDone&, const TransferDone&) = default;
    };
    struct TransferFailed {
        friend bool operator==(const TransferFailed&, const TransferFailed&) = default;
    };

    using Variant = std::variant<Connected, Disconnected, Failed, Output, Idle, Cpu, Memory, CommandFinished, Disk,
                                 Network, HostOs, ForwardFailed, TransferDone, TransferFailed>;
    static constexpr std::array<std::string_view, kConditionKindCount> kind_names = {
        "connected",        "disconnected", "failed",  "output",  "idle",           "cpu",           "memory",
        "command_finished", "disk",         "network", "host_os", "forward_failed", "transfer_done", "transfer_failed",
    };

    // Where a condition is needed without a choice: output, empty pattern.
    Variant value = Output{};

    ConditionKind kind() const { return static_cast<ConditionKind>(value.index()); }
    std::string_view kind_name() const { return kind_names[value.index()]; }
    template <typename Case>
    const Case* get_if() const {
        return std::get_if<Case>(&value);
    }
    template <typename Case>
    Case* get_if() {
        return std::get_if<Case>(&value);
    }

    friend bool operator==(const Condition&, const Condition&) = default;
};

// The label key of a kind ("연결됨", "출력에 글자가 나타남", …): a catalogue
// key that every caller passes through `translate`.
std::string_view condition_kind_label(ConditionKind kind);

// A new condition of the kind: idle 300 s, command_finished 30 s, cpu,
// memory and disk 90 %, network 100 Mbit/s, an empty pattern or OS.
Condition default_condition_for_kind(ConditionKind kind);

// cpu, memory, disk and network: fed by the monitoring of SSH hosts, the
// only kinds a rule's sustain time applies to.
bool is_metric_condition(ConditionKind kind);
// connected, disconnected, failed, output, idle and command_finished: the
// kinds a local terminal can raise.
bool applies_to_local_terminals(ConditionKind kind);

// An operating-system family as a host-OS condition names it: its id (the
// session layer's detection reports the same ids) and its label, shown as
// it is in every language.
struct OsFamily {
    std::string_view id;
    std::string_view label;
};
inline constexpr std::array<OsFamily, 13> kOsFamilies = {{
    {"windows", "Windows"},
    {"macos", "macOS"},
    {"ubuntu", "Ubuntu"},
    {"debian", "Debian"},
    {"raspbian", "Raspberry Pi OS"},
    {"fedora", "Fedora"},
    {"redhat", "Red Hat"},
    {"arch", "Arch Linux"},
    {"alpine", "Alpine Linux"},
    {"suse", "SUSE"},
    {"freebsd", "FreeBSD"},
    {"linux", "Linux"},
    {"network", "Network"},
}};
// The label of the empty `os` (a catalogue key, translated by the caller).
inline constexpr std::string_view kAnyOsLabel = "모든 OS";

}  // namespace vorlinth_triggers
