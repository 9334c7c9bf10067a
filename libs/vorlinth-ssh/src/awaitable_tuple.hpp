#pragma once

#include <asio/experimental/as_tuple.hpp>
#include <asio/use_awaitable.hpp>

namespace vorlinth_ssh {

// An awaited operation hands back its error code with its result instead of
// throwing it.
inline constexpr auto as_tuple = asio::experimental::as_tuple(asio::use_awaitable);

}  // namespace vorlinth_ssh
