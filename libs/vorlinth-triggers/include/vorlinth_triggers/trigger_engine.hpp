#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/completions.hpp"
#include "vorlinth_triggers/engine_session.hpp"
#include "vorlinth_triggers/session_metrics.hpp"
#include "vorlinth_triggers/trigger_clock.hpp"
#include "vorlinth_triggers/trigger_context.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_triggers {

// What the engine reads of the program around it, and where it hands over
// what it decided. Everything is called on the GUI thread within the step.
class TriggerHost {
public:
    virtual ~TriggerHost() = default;
    // The open terminal sessions in tab order, valid for this step.
    virtual std::span<EngineSession> engine_sessions() = 0;
    // The pending transfer notices of the SFTP screen, taken (the list is
    // then empty).
    virtual std::vector<TransferNotice> take_transfer_notices() = 0;
    // The OS family id the session layer recorded for the host, if any.
    virtual std::optional<std::string> host_os_family(const vorlinth_domain::Uuid& host) const = 0;
    virtual std::span<const vorlinth_domain::Host> hosts() const = 0;
    virtual std::span<const vorlinth_domain::Group> groups() const = 0;
    virtual const MonitorSource& monitors() const = 0;
    // A script's or webhook's result, in arrival order.
    virtual void handle_script_completion(TriggerState& state, const ScriptCompletion& completion) = 0;
    virtual void handle_webhook_completion(TriggerState& state, const WebhookCompletion& completion) = 0;
    // A rule fired in the context.
    virtual void run_trigger_actions(TriggerState& state, const TriggerFiring& firing,
                                     const TriggerContext& context) = 0;
};

struct EngineStep {
    // A rule is enabled: the program draws another frame within a second,
    // so that idle times, finished commands, sustain times and cooldowns
    // are looked at at least once a second.
    bool frame_within_a_second = false;
};

// The per-frame step: loads the triggers on first use, saves the history
// when due, handles the waiting completions, takes what the sessions, the
// SFTP screen and the monitors gathered and, while a rule is enabled,
// evaluates the rules and runs the actions of every firing. With no rule
// enabled the gathered input is dropped, so that enabling a rule never fires
// on what came before.
EngineStep run_trigger_engine(TriggerState& state, TriggerHost& host, const TriggerClock& clock);

// A group and its ancestors, nearest first: at most 33, stopping at a loop,
// a missing group or one without a parent.
std::vector<vorlinth_domain::Uuid> group_chain(std::optional<vorlinth_domain::Uuid> group,
                                               std::span<const vorlinth_domain::Group> groups);

// The chain of a saved host's group; empty for an unknown host or one
// without a group.
std::vector<vorlinth_domain::Uuid> host_group_chain(const std::optional<vorlinth_domain::Uuid>& host,
                                                    std::span<const vorlinth_domain::Host> hosts,
                                                    std::span<const vorlinth_domain::Group> groups);

inline constexpr std::size_t kGroupChainLimit = 33;

// Each notice joins the first connected context of its host, else a host
// context made for it ("SFTP · <name>"), which later notices of the host in
// the same frame join.
void attach_transfer_notices(std::vector<TriggerContext>& contexts, std::vector<TransferNotice> notices,
                             std::span<const vorlinth_domain::Host> hosts,
                             std::span<const vorlinth_domain::Group> groups);

}  // namespace vorlinth_triggers
