/*
 * Looks up a host name with the system resolver, blocking until it answers, and returns the IPv4
 * and IPv6 addresses in the resolver's order. Failures fall into three groups: nothing found, a
 * system error taken from errno, and a general I/O error.
 */
#include "resolve.hpp"

#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace vorlinth_ssh::detail {

std::expected<std::vector<asio::ip::address>, IoError> resolve_host(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver would list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (rc != 0) {
        switch (rc) {
            case EAI_NONAME:
            case EAI_AGAIN:
            case EAI_FAIL:
#ifdef EAI_NODATA
            case EAI_NODATA:
#endif
                // The lookup found nothing: the same "not found" class a
                // missing name has on every platform.
                return std::unexpected(IoError::custom(std::errc::no_such_file_or_directory, gai_strerror(rc)));
            case EAI_SYSTEM:
                return std::unexpected(IoError::from_errno(errno));
            default:
                return std::unexpected(IoError::custom(std::errc::io_error, gai_strerror(rc)));
        }
    }
    std::vector<asio::ip::address> addresses;
    // Entries of other families are skipped, so the result can be empty even though the lookup
    // succeeded.
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            auto* in = reinterpret_cast<sockaddr_in*>(entry->ai_addr);
            asio::ip::address_v4::bytes_type bytes;
            // Both sides hold the address in network byte order, so the bytes are copied without
            // swapping.
            std::memcpy(bytes.data(), &in->sin_addr, 4);
            addresses.emplace_back(asio::ip::address_v4(bytes));
        } else if (entry->ai_family == AF_INET6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(entry->ai_addr);
            asio::ip::address_v6::bytes_type bytes;
            std::memcpy(bytes.data(), &in6->sin6_addr, 16);
            // The scope id names the network interface, without which a link-local address cannot
            // be reached.
            addresses.emplace_back(asio::ip::address_v6(bytes, in6->sin6_scope_id));
        }
    }
    ::freeaddrinfo(found);
    return addresses;
}

}  // namespace vorlinth_ssh::detail
