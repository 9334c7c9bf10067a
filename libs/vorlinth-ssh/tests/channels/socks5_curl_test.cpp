/*
 * Sends a real download through a dynamic forward: a Python HTTP server on loopback serves a
 * pseudo-random file, curl fetches it by way of the forward's SOCKS port, and the copy must equal
 * the original. The fake opener keeps the channel request, which shows the target curl asked for.
 * The forward's counters are read last, once the connection has drained.
 */
#include <gtest/gtest.h>

#include <random>

#include "channels/forward_test_support.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_ssh {
namespace {

// curl as a real SOCKS5 client: it names the target by host name, so the
// channel request must carry "localhost" as curl sent it.
TEST(DynamicForwardCurl, FetchesAFileThroughTheSocksServer) {
    const auto curl = test_support::find_program("curl");
    const auto python = test_support::find_program("python3");
    if (!curl || !python) GTEST_SKIP() << "curl or python3 missing";

    test_support::TempDir root;
    std::mt19937 generator(11);
    // 1,048,579 bytes, three past a whole MiB: a copy made in power-of-two blocks of two bytes or
    // more ends on a partly filled one.
    std::string body(1024 * 1024 + 3, '\0');
    for (auto& b : body)
        b = static_cast<char>(generator());
    test_support::write_file(root / "payload.bin", body);

    const auto http_port = test_support::free_loopback_port();
    test_support::ChildProcess http({python->string(), "-m", "http.server", std::to_string(http_port), "--bind",
                                     "127.0.0.1", "--directory", root.path().string()});
    // The child process needs time to bind its port; a fetch started earlier could be refused.
    ASSERT_TRUE(test_support::wait_for_port(http_port));

    Runtime runtime;
    auto opener = std::make_shared<testing::FakeOpener>();
    ForwardSpec spec;
    spec.bind_host = "127.0.0.1";
    spec.kind = ForwardKind::Dynamic;
    auto forward = testing::start(runtime, opener, spec);
    ASSERT_TRUE(forward.has_value()) << forward.error().message();

    const auto fetched = root / "fetched.bin";
    auto result = test_support::run_process({curl->string(), "-sS", "--max-time", "20", "--socks5-hostname",
                                             "127.0.0.1:" + std::to_string(forward->port()), "-o", fetched.string(),
                                             "http://localhost:" + std::to_string(http_port) + "/payload.bin"});
    ASSERT_TRUE(result.ok()) << result.err;
    EXPECT_TRUE(test_support::read_file(fetched) == body);
    // Stops the test here on an empty list, which the [0] reads below could not survive.
    ASSERT_EQ(opener->requests().size(), 1u);
    EXPECT_EQ(opener->requests()[0].host, "localhost");
    EXPECT_EQ(opener->requests()[0].port, http_port);
    // curl can exit before the forward has finished closing its side, so the count is polled.
    ASSERT_TRUE(testing::eventually([&] { return forward->stats()->active.load() == 0; }));
    EXPECT_GT(forward->stats()->bytes_received.load(), body.size());  // the body plus the HTTP head
    EXPECT_EQ(forward->stats()->failed.load(), 0u);
}

}  // namespace
}  // namespace vorlinth_ssh
