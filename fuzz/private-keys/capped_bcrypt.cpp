// The fuzzed files name their own bcrypt round count; a mutated count in the
// billions would stall the run on one input without testing anything more.
#include <algorithm>

#include "keys/bcrypt_pbkdf.hpp"

namespace vorlinth_ssh::key_files {

std::string uncapped_bcrypt_pbkdf(std::string_view passphrase, std::string_view salt, std::uint32_t rounds,
                                  std::size_t length);

std::string bcrypt_pbkdf(std::string_view passphrase, std::string_view salt, std::uint32_t rounds, std::size_t length) {
    return uncapped_bcrypt_pbkdf(passphrase, salt, std::min<std::uint32_t>(rounds, 2), length);
}

}  // namespace vorlinth_ssh::key_files
