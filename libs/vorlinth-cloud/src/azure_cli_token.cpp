/*
 * Gets an Azure access token by running the az command line tool and letting judge_azure_cli_run
 * read its output. A run that did not finish is mapped to a CloudError before any output is looked
 * at. The token is asked for the Resource Manager address plus "/", so that setting should carry
 * no slash at its end.
 */
#include "cli_process.hpp"
#include "vorlinth_cloud/access_tokens.hpp"

namespace vorlinth_cloud {

std::expected<vorlinth_secrets::SecretBuffer, CloudError> fetch_azure_cli_token(const CloudEndpoints& endpoints,
                                                                                const std::atomic<bool>& cancel,
                                                                                CliLimits limits) {
    // Separate arguments, no shell: the Resource Manager setting is never
    // read as shell syntax.
    const std::vector<std::string> argv{"az",     "account", "get-access-token", "--resource",
                                        endpoints.azure_resource_manager + "/", "--output", "json"};
    auto run = detail::run_cli_program(argv, cancel, limits);
    if (!run) {
        switch (run.error()) {
            case detail::CliFailure::NotStarted:
                return std::unexpected(CloudError::Configuration{"az-cli-missing"});
            case detail::CliFailure::TimedOut:
                return std::unexpected(CloudError::TimedOut{});
            case detail::CliFailure::Cancelled:
                return std::unexpected(CloudError::Cancelled{});
        }
    }
    auto token = judge_azure_cli_run(run->exit_code, run->out, run->err);
    // The output contains the token as text, so it is wiped once judged, whether or not a token
    // was found.
    vorlinth_secrets::wipe(run->out.data(), run->out.size());
    return token;
}

}  // namespace vorlinth_cloud
