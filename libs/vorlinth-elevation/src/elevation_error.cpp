#include "vorlinth_elevation/elevation_error.hpp"

namespace vorlinth_elevation {

ElevationError ElevationError::failed(std::string text) {
    ElevationError error(Kind::Failed);
    error.text_ = std::move(text);
    return error;
}

ElevationError ElevationError::io(vorlinth_domain::IoError io) {
    ElevationError error(Kind::Io);
    error.io_ = std::move(io);
    return error;
}

std::string ElevationError::message() const {
    switch (kind_) {
        case Kind::Declined:
            return "administrator rights were not granted";
        case Kind::Failed:
            return text_;
        case Kind::Io:
            return io_ ? io_->message() : std::string();
        case Kind::Cancelled:
            return "the administrator terminal was cancelled";
    }
    return {};
}

}  // namespace vorlinth_elevation
