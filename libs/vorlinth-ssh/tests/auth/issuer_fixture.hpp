#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_ssh::testing {

// A stand-in for a Vault SSH certificate authority: Python's http.server over
// TLS with a self-signed certificate (its PEM is the CA file to trust). The
// role in the path decides the answer: "dev" signs the posted key with
// ssh-keygen for the posted principal (lifetime from the "ttl" in minutes,
// default 10); "forbidden" answers 403, "norole" 400 with an unknown-role
// error, "sealed" 503. Every request is appended to requests.log as JSON.
class IssuerServer {
public:
    explicit IssuerServer(const std::filesystem::path& ca_key) : ca_key_(ca_key) {
        auto openssl = test_support::run_process(
            {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", (dir_ / "tls.key").string(), "-out",
             cert_pem().string(), "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        EXPECT_TRUE(openssl.ok()) << openssl.err;
        test_support::write_file(dir_ / "issuer.py", script);
        start();
    }

    void start() {
        port_ = test_support::free_loopback_port();
        process_ = std::make_unique<test_support::ChildProcess>(
            std::vector<std::string>{"python3", (dir_ / "issuer.py").string(), std::to_string(port_),
                                     (dir_ / "tls.key").string(), cert_pem().string(), ca_key_.string(),
                                     (dir_ / "requests.log").string(), dir_.path().string()},
            dir_ / "server.log");
        EXPECT_TRUE(test_support::wait_for_port(port_)) << test_support::read_file(dir_ / "server.log");
    }
    void stop() { process_.reset(); }

    std::string address() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::filesystem::path cert_pem() const { return dir_ / "tls.pem"; }
    std::string requests() const {
        return std::filesystem::exists(dir_ / "requests.log") ? test_support::read_file(dir_ / "requests.log") : "";
    }
    std::size_t request_count() const {
        auto text = requests();
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

private:
    static constexpr const char* script = R"PY(
import http.server, json, ssl, subprocess, sys, os, tempfile
port, key, cert, ca, log, work = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6]

class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def answer(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def do_POST(self):
        raw = self.rfile.read(int(self.headers.get("Content-Length", "0"))).decode()
        with open(log, "a") as f:
            f.write(json.dumps({"path": self.path, "token": self.headers.get("X-Vault-Token"),
                                "agent": self.headers.get("User-Agent"),
                                "type": self.headers.get("Content-Type"), "body": raw}) + "\n")
        role = self.path.rsplit("/", 1)[-1]
        if role == "forbidden":
            return self.answer(403, {"errors": ["permission denied"]})
        if role == "norole":
            return self.answer(400, {"errors": ["Unknown Role: norole"]})
        if role == "sealed":
            return self.answer(503, {"errors": ["Vault is sealed"]})
        request = json.loads(raw)
        folder = tempfile.mkdtemp(dir=work)
        pub = os.path.join(folder, "key.pub")
        with open(pub, "w") as f:
            f.write(request["public_key"] + "\n")
        minutes = int(request.get("ttl", "10").rstrip("m"))
        subprocess.run(["ssh-keygen", "-q", "-s", ca, "-I", "issued", "-n", request["valid_principals"],
                        "-V", "-1m:+%dm" % minutes, pub], check=True)
        with open(os.path.join(folder, "key-cert.pub")) as f:
            self.answer(200, {"data": {"serial_number": "1", "signed_key": f.read()}})

server = http.server.HTTPServer(("127.0.0.1", port), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
)PY";

    test_support::TempDir dir_{"vorlinth-issuer"};
    std::filesystem::path ca_key_;
    std::uint16_t port_ = 0;
    std::unique_ptr<test_support::ChildProcess> process_;
};

}  // namespace vorlinth_ssh::testing
