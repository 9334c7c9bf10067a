#include "vorlinth_local/local_terminal_spec.hpp"

#include "vorlinth_domain/json/document.hpp"

namespace vorlinth_domain::json {

template <>
struct RecordFields<vorlinth_local::LocalTerminalSpec> {
    using Spec = vorlinth_local::LocalTerminalSpec;
    static constexpr std::string_view expecting = "struct LocalTerminalSpec";

    static void default_profile(Spec& spec) { spec.profile = vorlinth_local::kDefaultLocalShellProfile; }

    static std::span<const Field<Spec>> fields() {
        // A null profile is refused (the enum's reader takes names only); a
        // null working directory means none.
        static constexpr Field<Spec> table[] = {
            defaulted<&Spec::profile>("profile", &default_profile),
            optional<&Spec::working_directory>("workingDirectory", Absent::Omit, InArray::Optional),
            defaulted<&Spec::shell_integration>("shellIntegration"),
        };
        return table;
    }
};

}  // namespace vorlinth_domain::json

namespace vorlinth_local {

std::string_view local_shell_display_name(LocalShellProfile profile) {
    return vorlinth_domain::display_name(profile);
}

std::expected<LocalTerminalSpec, vorlinth_domain::JsonError> read_local_terminal_spec(std::string_view text) {
    return vorlinth_domain::json::read_document<LocalTerminalSpec>(text);
}

std::expected<std::string, vorlinth_domain::JsonError> write_local_terminal_spec(const LocalTerminalSpec& spec) {
    return vorlinth_domain::json::to_text(spec, vorlinth_domain::json::Layout::Compact);
}

}  // namespace vorlinth_local
