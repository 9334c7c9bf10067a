/*
 * Serves a release list and release files over HTTPS from a Python script, with faults that tests
 * can switch on per path. The C++ side and the script share nothing but files in server_.folder():
 * the methods write the list, the release files and modes.json, and the script appends to
 * requests.log. The script reads these files anew for each request, so a change holds from the
 * next request without a restart.
 */
#include "test_support/release_service.hpp"

#include <nlohmann/json.hpp>
#include <sstream>

#include "test_support/temp_dir.hpp"

namespace test_support {

namespace {

// Each GET is logged before it is answered, so a client that has its reply finds its request in
// the log. Modes are looked up by the path without its query, and a path with no file gets 404.
// "longer" declares value bytes, sends the real body and closes. "stall" declares the full length,
// sends the first value bytes, logs a STALL entry and then holds the connection for up to 300
// seconds. Requests have their own threads, so a stalled one does not hold up others.
constexpr const char* kReleaseServiceScript = R"PY(
import http.server, json, os, ssl, sys, urllib.parse
port, key, cert, folder = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
files = os.path.join(folder, "files")
lock = __import__("threading").Lock()

def log(entry):
    with lock, open(os.path.join(folder, "requests.log"), "a") as f:
        f.write(json.dumps(entry) + "\n")

def modes():
    try:
        with open(os.path.join(folder, "modes.json")) as f:
            return json.load(f)
    except FileNotFoundError:
        return {}

def body_of(path):
    if path == "/api/updates/ssh":
        name = os.path.join(files, "releases.json")
    elif path.startswith("/releases/"):
        rest = urllib.parse.unquote(path[len("/releases/"):])
        name = os.path.normpath(os.path.join(files, "releases", rest))
        if not name.startswith(os.path.join(files, "releases") + os.sep):
            return None
    else:
        return None
    try:
        with open(name, "rb") as f:
            return f.read()
    except (FileNotFoundError, IsADirectoryError):
        return None

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass
    def do_GET(self):
        parts = urllib.parse.urlsplit(self.path)
        log({"method": "GET", "path": parts.path, "query": parts.query,
             "userAgent": self.headers.get("User-Agent", "")})
        mode = modes().get(parts.path, {})
        kind = mode.get("mode", "normal")
        body = body_of(parts.path)
        if kind == "over-8-mib":
            body = b"[" + b" " * (8 * 1024 * 1024 - 1) + b"]"
        if kind == "404" or body is None:
            self.send_response(404)
            self.send_header("Content-Length", "9")
            self.end_headers()
            self.wfile.write(b"not found")
            return
        self.send_response(200)
        if kind == "longer":
            self.send_header("Content-Length", str(mode["value"]))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if kind == "stall":
            self.wfile.write(body[:mode["value"]])
            self.wfile.flush()
            log({"method": "STALL", "path": parts.path, "query": parts.query, "userAgent": ""})
            # Until the client gives up and closes the connection.
            self.connection.settimeout(300)
            try:
                self.connection.recv(1)
            except OSError:
                pass
            self.close_connection = True
            return
        self.wfile.write(body)

server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
)PY";

}  // namespace

ReleaseService::ReleaseService() : server_(kReleaseServiceScript) {
    // The script does not make these folders, and set_release_list writes into "files" without
    // creating it.
    std::filesystem::create_directories(server_.folder() / "files" / "releases");
}

std::string ReleaseService::site_root() const {
    return server_.address() + "/";
}

std::string ReleaseService::release_list_address() const {
    return site_root() + "api/updates/ssh";
}

std::string ReleaseService::download_base() const {
    return site_root() + "releases/";
}

// Until this is first called the list's address answers 404.
void ReleaseService::set_release_list(std::string_view json) const {
    write_file(server_.folder() / "files" / "releases.json", json);
}

std::filesystem::path ReleaseService::release_file_path(std::string_view tag, std::string_view name) const {
    return server_.folder() / "files" / "releases" / tag / name;
}

// The tag becomes a folder both on disk and in the address: tag "v1" and name "a.zip" are stored
// as files/releases/v1/a.zip and served at releases/v1/a.zip. Putting the same pair again replaces
// the bytes.
std::string ReleaseService::put_release_file(std::string_view tag, std::string_view name,
                                             std::string_view bytes) const {
    const auto path = release_file_path(tag, name);
    std::filesystem::create_directories(path.parent_path());
    write_file(path, bytes);
    return download_base() + std::string(tag) + "/" + std::string(name);
}

// The path is the one in the request line, such as "/api/updates/ssh", not a full address. Each
// path has one mode, which lasts until it is set again; the old file is read first so that other
// paths keep theirs.
void ReleaseService::set_mode(std::string_view path, std::string_view mode, std::uint64_t value) const {
    const auto file = server_.folder() / "modes.json";
    nlohmann::json modes =
        std::filesystem::exists(file) ? nlohmann::json::parse(read_file(file)) : nlohmann::json::object();
    // The script takes a path without an entry as normal, so going back means erasing it.
    if (mode == "normal")
        modes.erase(std::string(path));
    else
        modes[std::string(path)] = {{"mode", mode}, {"value", value}};
    // Written whole and renamed, so the server never reads half a file.
    write_file(server_.folder() / "modes.json.tmp", modes.dump());
    std::filesystem::rename(server_.folder() / "modes.json.tmp", file);
}

void ReleaseService::answer_not_found(std::string_view path) const {
    set_mode(path, "404", 0);
}

// The declared length must exceed the file's size for the client to see the body end early: 150
// declared for a 100-byte file leaves 50 bytes that never come.
void ReleaseService::answer_longer_than_declared(std::string_view path, std::uint64_t declared) const {
    set_mode(path, "longer", declared);
}

// With a 1000-byte file and bytes 100, the client gets 100 and waits for 900 more.
void ReleaseService::stall_after(std::string_view path, std::uint64_t bytes) const {
    set_mode(path, "stall", bytes);
}

// The body is "[", 8388607 spaces and "]", in all 8388609 bytes, one more than 8 MiB. It replaces
// the real body, so the path needs no file.
void ReleaseService::answer_over_8_mib(std::string_view path) const {
    set_mode(path, "over-8-mib", 0);
}

void ReleaseService::answer_normally(std::string_view path) const {
    set_mode(path, "normal", 0);
}

// Gives the requests in the order they were logged. STALL entries are marks for stalled_on, not
// requests, and are left out.
std::vector<ReleaseService::Request> ReleaseService::requests() const {
    std::vector<Request> out;
    const auto log = server_.folder() / "requests.log";
    if (!std::filesystem::exists(log)) return out;
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);) {
        // A line the server is still writing is not a request yet.
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded() || entry["method"] == "STALL") continue;
        out.push_back({entry["method"], entry["path"], entry["query"], entry["userAgent"]});
    }
    return out;
}

// This drops the STALL marks too, so stalled_on is false until the next stall. The script opens
// the log for each entry and so makes it again; a log that is not there is no error.
void ReleaseService::forget_requests() const {
    std::filesystem::remove(server_.folder() / "requests.log");
}

// The mark is written after the partial body is flushed, so true means the server has sent those
// bytes. It stays true after the client has gone, until forget_requests.
bool ReleaseService::stalled_on(std::string_view path) const {
    const auto log = server_.folder() / "requests.log";
    if (!std::filesystem::exists(log)) return false;
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);) {
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        if (!entry.is_discarded() && entry["method"] == "STALL" && entry["path"] == path) return true;
    }
    return false;
}

}  // namespace test_support
