#pragma once

#include "test_support/ssh_agent.hpp"

namespace vorlinth_ssh::testing {

using SshAgentProcess = test_support::SshAgentProcess;

}  // namespace vorlinth_ssh::testing
