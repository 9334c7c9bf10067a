/*
 * Creates vaults and tags, giving each a new id once its name has passed the checks.
 */
#include "validation/trim.hpp"
#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain {

using Kind = ValidationError::Kind;

std::expected<Vault, ValidationError> Vault::create(std::string name) {
    detail::trim_in_place(name);
    // Counted after trimming, so "  Home " has 4 characters and a name of blanks alone has 0 and
    // is refused.
    const std::size_t chars = char_count(name);
    if (chars < 1 || chars > limits::kVaultNameMaxChars || has_control(name) || !is_valid_utf8(name)) {
        return std::unexpected(ValidationError(Kind::InvalidVaultName));
    }
    Vault vault;
    vault.id = Uuid::new_v4();
    vault.name = std::move(name);
    // A new vault starts as personal, without members and at key epoch 0.
    vault.kind = VaultKind::Personal;
    vault.members.clear();
    vault.key_epoch = 0;
    return vault;
}

std::expected<Tag, ValidationError> Tag::create(Uuid vault_id, std::string name) {
    Tag tag;
    tag.name = VL_TRY(validate_tag_name(std::move(name)));
    tag.id = Uuid::new_v4();
    tag.vault_id = vault_id;
    return tag;
}

}  // namespace vorlinth_domain
