#include "vorlinth_desktop/app/system_ops.hpp"

#include <fmt/format.h>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop {
namespace {

bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && vorlinth_domain::ascii_iequal(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool is_local_target(std::string_view target) {
    const auto trimmed = vorlinth_domain::trim_ws(target);
    return !starts_with_ascii_nocase(trimmed, "http://") && !starts_with_ascii_nocase(trimmed, "https://");
}

std::expected<void, DesktopError> open_site_page(SystemOps& ops, std::string_view site_base,
                                                 std::string_view address) {
    const std::string prefix = std::string(site_base) + "/";
    const bool under_site = address.starts_with(prefix);
    const auto rest = under_site ? address.substr(prefix.size()) : std::string_view{};
    const bool clean = rest.find_first_of("\t\r\n \\") == std::string_view::npos;
    if (!under_site || !clean) {
        DesktopError refused;
        refused.kind = DesktopError::Kind::NotSitePage;
        return std::unexpected(refused);
    }
    return ops.open(address);
}

std::expected<void, UpdateActionError> run_update_action(SystemOps& ops, const UpdateAction& action) {
    using Kind = UpdateActionError::Kind;
    if (const auto* run = std::get_if<UpdateRun>(&action)) {
        auto code = ops.run(run->program, run->arguments);
        if (!code) {
            const bool missing = code.error().os == std::errc::no_such_file_or_directory;
            if (missing) return std::unexpected(UpdateActionError{Kind::NotRunnable, fmt::format("{}: {}", run->program, code.error().os.message())});
            return std::unexpected(UpdateActionError{Kind::Failed, code.error().message()});
        }
        if (*code == 0) return {};
        for (const auto& [status, text] : run->exit_texts)
            if (*code == status) return std::unexpected(UpdateActionError{Kind::Failed, text});
        const Kind kind = *code == 126 || *code == 127 ? Kind::NotRunnable : Kind::Failed;
        return std::unexpected(UpdateActionError{kind, fmt::format("{} exit {}", run->program, *code)});
    }
    if (const auto* replace = std::get_if<UpdateReplace>(&action)) {
        if (auto done = ops.replace_file(replace->source, replace->target); !done)
            return std::unexpected(UpdateActionError{Kind::Failed, done.error().message()});
        return {};
    }
    const auto& spawn = std::get<UpdateSpawn>(action);
    if (auto done = ops.spawn_detached(spawn.program, spawn.arguments); !done)
        return std::unexpected(UpdateActionError{Kind::Failed, done.error().message()});
    return {};
}

}  // namespace vorlinth_desktop
