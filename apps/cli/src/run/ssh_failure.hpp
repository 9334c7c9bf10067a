#pragma once

#include <chrono>
#include <cstdint>

#include "run/command_error.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

// What the console program makes of a failed SSH connection: whether to try
// again and after how long, the report it queues, and the lines it prints.
namespace vorlinth_cli {

// The error report's classification of an SSH failure, from its summary: a
// hop of a jump chain is classified by its own error.
vorlinth_diagnostics::FailureDescription ssh_failure_code(const vorlinth_ssh::SshError& error,
                                                          vorlinth_diagnostics::ReportSource source);

// Whether the first SSH failure among the causes is transient; an error
// without one is never retried.
bool is_retryable_connect_error(const CommandError& error);

// 750 ms doubled for each earlier retry, at most 3 s.
std::chrono::milliseconds retry_delay(std::uint32_t attempt);

// The four lines on standard error: title, stage/kind, next step, details.
void print_ssh_failure_report(const vorlinth_ssh::SshError& error);

// Queues the automatic report as the diagnostics settings allow; failures
// here never change what the user sees.
void queue_ssh_failure_report(const vorlinth_ssh::SshError& error);

}  // namespace vorlinth_cli
