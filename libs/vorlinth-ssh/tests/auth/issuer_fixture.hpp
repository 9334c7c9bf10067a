#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "test_support/https_server.hpp"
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
    explicit IssuerServer(const std::filesystem::path& ca_key) : server_(script, {ca_key.string()}) {}

    void stop() { server_.stop(); }

    std::string address() const { return server_.address(); }
    std::filesystem::path cert_pem() const { return server_.cert_pem(); }
    std::string requests() const {
        const auto log = server_.folder() / "requests.log";
        return std::filesystem::exists(log) ? test_support::read_file(log) : "";
    }
    std::size_t request_count() const {
        auto text = requests();
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

private:
    static constexpr const char* script = R"PY(
import http.server, json, ssl, subprocess, sys, os, tempfile
port, key, cert, work, ca = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
log = os.path.join(work, "requests.log")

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

    test_support::HttpsServer server_;
};

}  // namespace vorlinth_ssh::testing
