#pragma once

#include <pthread.h>

#include <string>

namespace vorlinth_sessions::testing {

// The name of the calling thread.
inline std::string thread_name() {
    char name[16] = {};
    ::pthread_getname_np(::pthread_self(), name, sizeof name);
    return name;
}

}  // namespace vorlinth_sessions::testing
