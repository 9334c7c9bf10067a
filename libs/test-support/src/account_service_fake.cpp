/*
 * Plays an OAuth account service with a themes, scenes, library and settings API over HTTPS, in a
 * Python child process. The C++ side and the script share nothing but files in one folder:
 * control() replaces control.json, which the script reads again for each request it handles; the
 * script appends those requests to requests.log, which requests() parses; release() creates a file
 * that held requests wait for. Tokens, spent refresh tokens and the settings document live in the
 * script's memory, so they last as long as its process, while the files stay in the folder. A test
 * sets the control document before the request it should affect.
 */
#include "test_support/account_service_fake.hpp"

#include <chrono>
#include <sstream>
#include <thread>

#include "test_support/temp_dir.hpp"

namespace test_support {
namespace {

// The arguments are port, key, certificate and folder, in the order HttpsServer::start() passes
// them. A request is logged before it is answered, then an entry in "answers" wins over the normal
// routes. Those routes run under the lock, which is not reentrant, so route() must not call log();
// held answers wait outside it and block no other request. Device codes and access tokens draw on
// one counter: after "device-1" the first generated token is "access-2". Settings are taken from
// the control document once, at the first authorized settings request; a PUT must then name the
// current revision (0 when there is none) and raises it by one, otherwise it gets 409.
constexpr const char* kAccountServiceScript = R"PY(
import hashlib, http.server, itertools, json, os, ssl, sys, threading, time, urllib.parse
port, key, cert, folder = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
base = "https://127.0.0.1:%d" % port
lock = threading.Lock()
counter = itertools.count(1)
issued = {}      # access token -> user
spent = set()    # refresh tokens given up by a rotation
devices = set()
exchanged = set()  # device codes already turned into tokens: single-use
settings = {"doc": None, "loaded": False}

def control():
    try:
        with open(os.path.join(folder, "control.json")) as f:
            return json.load(f)
    except FileNotFoundError:
        return {}

def log(entry):
    with lock, open(os.path.join(folder, "requests.log"), "a") as f:
        f.write(json.dumps(entry) + "\n")

def token_answer(grant, refresh):
    access = grant.get("access_token") or "access-%d" % next(counter)
    issued[access] = grant.get("user", {"id": "u-1", "name": "Mina"})
    body = {"access_token": access, "token_type": grant.get("token_type", "Bearer"),
            "expires_in": grant.get("expires_in", 3600),
            "scope": grant.get("scope", "profile offline_access library:read settings:read settings:write")}
    if refresh is not None:
        body["refresh_token"] = refresh
    return 200, body

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass

    def answer(self, status, body=None, headers=None):
        if isinstance(body, (dict, list)) or body is None and status >= 400:
            raw = json.dumps(body if body is not None else {}).encode()
        elif isinstance(body, str):
            raw = body.encode()
        else:
            raw = body or b""
        self.send_response(status)
        for name, value in (headers or {}).items():
            self.send_header(name, str(value))
        self.send_header("Content-Length", str(len(raw)))
        self.end_headers()
        self.wfile.write(raw)

    def bearer_user(self):
        value = self.headers.get("Authorization", "")
        if not value.startswith("Bearer "):
            return None
        return issued.get(value[len("Bearer "):])

    def handle_any(self, method):
        parts = urllib.parse.urlsplit(self.path)
        path, query = parts.path, urllib.parse.parse_qs(parts.query)
        raw = self.rfile.read(int(self.headers.get("Content-Length", "0") or "0"))
        form = []
        if self.headers.get("Content-Type", "") == "application/x-www-form-urlencoded":
            form = [[k, v] for k, v in urllib.parse.parse_qsl(raw.decode(), keep_blank_values=True)]
        log({"method": method, "path": path, "query": parts.query,
             "authorization": self.headers.get("Authorization"), "userAgent": self.headers.get("User-Agent", ""),
             "form": form, "body": raw.decode(errors="replace") if not form else ""})
        c = control()
        fields = dict(form) if form else {}
        override = c.get("answers", {}).get(method + " " + path)
        if override is not None:
            if override.get("hold"):
                # Held until the test drops "release" into the folder, so it
                # can act while the request is in flight.
                release = os.path.join(folder, "release")
                for _ in range(600):
                    if os.path.exists(release):
                        break
                    time.sleep(0.05)
            if override.get("close"):
                self.close_connection = True
                self.connection.shutdown(2)
                return
            return self.answer(override.get("status", 200), override.get("body", ""), override.get("headers"))
        with lock:
            return self.route(method, path, query, fields, raw, c)

    def route(self, method, path, query, fields, raw, c):
        if method == "POST" and path == "/api/auth/device/code":
            code = "device-%d" % next(counter)
            devices.add(code)
            user_code = "WDJB-MJHT"
            body = {"device_code": code, "user_code": user_code, "verification_uri": base + "/device",
                    "verification_uri_complete": base + "/device?user_code=" + user_code,
                    "expires_in": 600, "interval": 5}
            body.update(c.get("device", {}))
            return self.answer(200, body)
        if method == "POST" and path == "/api/auth/oauth2/token":
            grant = fields.get("grant_type")
            if grant == "urn:ietf:params:oauth:grant-type:device_code":
                code = fields.get("device_code")
                if code in exchanged:
                    return self.answer(400, {"error": "invalid_grant"})
                state = c.get("device_states", {}).get(code, "authorization_pending")
                if state != "approved":
                    return self.answer(400, {"error": state})
                exchanged.add(code)
                g = c.get("device_grant", {})
                return self.answer(*token_answer(g, g.get("refresh_token")))
            if grant == "refresh_token":
                token = fields.get("refresh_token")
                entry = c.get("refresh_tokens", {}).get(token)
                if entry is None or token in spent:
                    return self.answer(400, {"error": "invalid_grant"})
                rotate = entry.get("rotate_to")
                if rotate is not None:
                    spent.add(token)
                return self.answer(*token_answer(entry, rotate))
            return self.answer(400, {"error": "unsupported_grant_type"})
        if method == "POST" and path == "/api/auth/oauth2/revoke":
            return self.answer(c.get("revoke_status", 200), b"")
        if method == "GET" and path == "/api/desktop/me":
            if "Authorization" not in self.headers:
                return self.answer(c.get("probe_status", 401), {"error": "unauthorized"})
            user = self.bearer_user()
            if user is None:
                return self.answer(401, {"error": "invalid_token"})
            return self.answer(200, {"schemaVersion": 1, "user": user})
        if self.bearer_user() is None:
            return self.answer(401, {"error": "invalid_token"})
        if method == "GET" and path == "/api/desktop/library":
            kind = query.get("kind", ["theme"])[0]
            library = c.get("library", {})
            empty = {"schemaVersion": 1, "product": query.get("product", ["ssh"])[0], "items": []}
            return self.answer(200, library.get(kind, empty))
        for prefix in ("/api/desktop/themes/", "/api/desktop/scenes/"):
            if method == "GET" and path.startswith(prefix):
                name = prefix[len("/api/desktop/"):] + path[len(prefix):]
                pack = c.get("packs", {}).get(name)
                if pack is None:
                    return self.answer(404, {"error": "not_found"})
                payload = pack["payload"].encode()
                return self.answer(200, payload, {
                    "X-KESTRUNE-Payload-SHA256": pack.get("sha256", hashlib.sha256(payload).hexdigest()),
                    "X-KESTRUNE-Pack-Version": pack.get("version", 1)})
        if path == "/api/desktop/settings":
            if not settings["loaded"]:
                settings["doc"], settings["loaded"] = c.get("settings"), True
            if method == "GET":
                if settings["doc"] is None:
                    return self.answer(404, {"error": "not_found"})
                return self.answer(200, settings["doc"])
            if method == "PUT":
                pushed = json.loads(raw or b"{}")
                current = settings["doc"]["revision"] if settings["doc"] is not None else 0
                if pushed.get("revision") != current:
                    return self.answer(409, {"error": "conflict"})
                doc = dict(pushed.get("payload", {}))
                doc.update({"schemaVersion": 1, "product": query.get("product", ["ssh"])[0],
                            "revision": current + 1})
                settings["doc"] = doc
                return self.answer(200, doc)
        return self.answer(404, {"error": "not_found"})

    def do_GET(self):
        self.handle_any("GET")
    def do_POST(self):
        self.handle_any("POST")
    def do_PUT(self):
        self.handle_any("PUT")

server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
)PY";

}  // namespace

// HttpsServer's constructor returns only once the port accepts connections, so a client can
// connect as soon as this object exists. It throws when the certificate or the server could not be
// made.
AccountServiceFake::AccountServiceFake() : server_(kAccountServiceScript) {}

// Each call replaces the whole document: a key left out falls back to the script's default, it
// does not keep its earlier value. The "answers" keys are method and path without the query, so
// {"answers": {"GET /api/desktop/me": {"status": 503}}} makes that request get 503 with an empty
// body, with or without a token. A request already being held has read its answer, and a later
// call does not change it.
void AccountServiceFake::control(const nlohmann::json& document) const {
    // Written whole and renamed, so the server never reads half a file.
    write_file(server_.folder() / "control.json.tmp", document.dump());
    // Both names are in the same folder, so the rename replaces the old file in one step and a
    // request sees either the old document or the new one.
    std::filesystem::rename(server_.folder() / "control.json.tmp", server_.folder() / "control.json");
}

// Reads the whole log anew on each call, in the order in which the script wrote it. The result is
// a copy that later requests do not change.
std::vector<nlohmann::json> AccountServiceFake::requests() const {
    std::vector<nlohmann::json> out;
    const auto log = server_.folder() / "requests.log";
    // The script creates the log with its first request, so no file means no requests yet, also
    // right after forget_requests().
    if (!std::filesystem::exists(log)) return out;
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// The path must match exactly and without a query, since the script logs the query in a field of
// its own: a request for /api/desktop/library?kind=theme is found as /api/desktop/library.
std::vector<nlohmann::json> AccountServiceFake::requests_to(std::string_view path) const {
    std::vector<nlohmann::json> out;
    // requests() returns a temporary that lives until the loop ends, so its elements can be moved
    // out instead of copied.
    for (auto& request : requests())
        if (request.value("path", "") == path) out.push_back(std::move(request));
    return out;
}

// The script looks only at whether the file exists, so it can be empty. Nothing here removes it
// again: once it is there, later "hold" answers go out without waiting. Without it a held request
// is answered after about 30 seconds, 600 checks 0.05 seconds apart.
void AccountServiceFake::release() const { write_file(server_.folder() / "release", ""); }

// Counts all requests to the path that are in the log, not just those made after the call, so a
// second wait needs a higher count or forget_requests() in between. Requests are logged before
// they are held, which lets a test wait for one here, act while it is in flight and then call
// release(). True means the request arrived, not that it was answered.
bool AccountServiceFake::wait_for_requests(std::string_view path, std::size_t count) const {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The count is checked before the time, so a count of 0 or one already reached returns true at
    // once.
    while (requests_to(path).size() < count) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The script opens the log anew for each entry, so the next request simply starts a new file.
// Removing a log that does not exist is no error. Issued tokens and stored settings are not
// touched.
void AccountServiceFake::forget_requests() const {
    std::filesystem::remove(server_.folder() / "requests.log");
}

}  // namespace test_support
