/*
 * Gives each newly constructed handle its own recovery slot, parsed copy and writer slot, even for
 * the same path.
 */
#include "vorlinth_storage/vault_handle.hpp"

#include "background_writer.hpp"
#include "parsed_copy.hpp"

namespace vorlinth_storage {

VaultHandle::VaultHandle(std::filesystem::path path)
    : path_(std::move(path)),
      slot_(std::make_shared<RecoverySlot>()),
      parsed_(std::make_shared<detail::ParsedCopy>()),
      writer_(std::make_shared<WriterSlot>()) {}

}  // namespace vorlinth_storage
