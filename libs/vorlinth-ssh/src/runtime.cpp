#include "vorlinth_ssh/runtime.hpp"

#include <pthread.h>

namespace vorlinth_ssh {

Runtime::Runtime(std::size_t threads, std::size_t blocking_threads)
    : work_(asio::make_work_guard(io_)), blocking_(blocking_threads == 0 ? 1 : blocking_threads) {
    if (threads == 0) threads = 1;
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] {
            pthread_setname_np(pthread_self(), "vorlinth-ssh");
            io_.run();
        });
    }
}

Runtime::~Runtime() {
    stop();
}

void Runtime::stop() {
    work_.reset();
    io_.stop();
    for (auto& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    threads_.clear();
    blocking_.stop();
    blocking_.join();
}

}  // namespace vorlinth_ssh
