/*
 * Turns an errno value into an IoError that carries a coarse kind, the code itself and the
 * system's text for it.
 */
#include "vorlinth_ssh/io_error.hpp"

#include <cerrno>
#include <cstring>

namespace vorlinth_ssh {
namespace {

IoErrorKind kind_of_errno(int code) {
    switch (code) {
        case ENOENT: return IoErrorKind::NotFound;
        case EACCES:
        case EPERM: return IoErrorKind::PermissionDenied;
        case ECONNREFUSED: return IoErrorKind::ConnectionRefused;
        case ECONNRESET: return IoErrorKind::ConnectionReset;
        case ECONNABORTED: return IoErrorKind::ConnectionAborted;
        case ENOTCONN: return IoErrorKind::NotConnected;
        case EADDRINUSE: return IoErrorKind::AddrInUse;
        case EADDRNOTAVAIL: return IoErrorKind::AddrNotAvailable;
        case EPIPE: return IoErrorKind::BrokenPipe;
        case ETIMEDOUT: return IoErrorKind::TimedOut;
        default: return IoErrorKind::Other;
    }
}

}  // namespace

IoError IoError::from_errno(int code) {
    char buffer[256] = {};
    // This is the GNU strerror_r, which may return a static string and leave buffer untouched, so
    // the text must come from the returned pointer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return IoError{kind_of_errno(code), code, text != nullptr ? text : "unknown error"};
}

}  // namespace vorlinth_ssh
