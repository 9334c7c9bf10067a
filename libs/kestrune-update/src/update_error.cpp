#include "kestrune_update/update_error.hpp"

namespace kestrune_update {

std::string_view update_error_kind_text(UpdateErrorKind kind) {
    switch (kind) {
        case UpdateErrorKind::Download:
            return "Download";
        case UpdateErrorKind::Mismatch:
            return "Mismatch";
        case UpdateErrorKind::Denied:
            return "Denied";
        case UpdateErrorKind::Install:
            return "Install";
        case UpdateErrorKind::Unsupported:
            return "Unsupported";
    }
    return "Download";
}

UpdateErrorKind UpdateError::kind() const {
    switch (which) {
        case UpdateErrorCase::Network:
        case UpdateErrorCase::InvalidReleaseList:
        case UpdateErrorCase::Io:
            return UpdateErrorKind::Download;
        case UpdateErrorCase::SizeMismatch:
        case UpdateErrorCase::DigestMismatch:
        case UpdateErrorCase::SignatureRejected:
        case UpdateErrorCase::UntrustedAddress:
            return UpdateErrorKind::Mismatch;
        case UpdateErrorCase::Denied:
            return UpdateErrorKind::Denied;
        case UpdateErrorCase::InstallFailed:
            return UpdateErrorKind::Install;
        case UpdateErrorCase::NoUsableAsset:
        case UpdateErrorCase::UnsupportedInstall:
            return UpdateErrorKind::Unsupported;
    }
    return UpdateErrorKind::Download;
}

std::string update_error_detail(const UpdateError& error) {
    switch (error.which) {
        case UpdateErrorCase::InvalidReleaseList:
            return "invalid release list";
        case UpdateErrorCase::SizeMismatch:
            return std::to_string(error.actual) + " / " + std::to_string(error.expected);
        case UpdateErrorCase::NoUsableAsset:
        case UpdateErrorCase::DigestMismatch:
        case UpdateErrorCase::UnsupportedInstall:
            return {};
        default:
            return error.text;
    }
}

std::string UpdateError::message() const {
    std::string out(update_error_kind_text(kind()));
    out += ": ";
    out += update_error_detail(*this);
    return out;
}

}  // namespace kestrune_update
