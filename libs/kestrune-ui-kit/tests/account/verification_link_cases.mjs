// Writes verification_link_cases.hpp: the expected link (or refusal) of each
// case, as a browser's URL reader gives it. Run once by hand with Node
// (`node verification_link_cases.mjs > verification_link_cases.hpp`); the
// build never runs it.
const base = "https://account.example.test";
const code = "WDJB-MJHT";
const host = "account.example.test";
const cases = [
  ["the service's own page", `https://${host}/device?user_code=${code}`, null, code],
  ["another host", `https://other.example.test/device?user_code=${code}`, null, code],
  ["plain http", `http://${host}/device?user_code=${code}`, null, code],
  ["another port", `https://${host}:8443/device?user_code=${code}`, null, code],
  ["the default port written out", `https://${host}:443/device?user_code=${code}`, null, code],
  ["host in capitals", `https://ACCOUNT.Example.TEST/device?user_code=${code}`, null, code],
  ["a user name", `https://mina@${host}/device?user_code=${code}`, null, code],
  ["a password alone", `https://:secret@${host}/device?user_code=${code}`, null, code],
  ["a user name and password", `https://mina:secret@${host}/device?user_code=${code}`, null, code],
  ["an empty user part", `https://@${host}/device?user_code=${code}`, null, code],
  ["path with a trailing slash", `https://${host}/device/?user_code=${code}`, null, code],
  ["path in capitals", `https://${host}/Device?user_code=${code}`, null, code],
  ["a longer path", `https://${host}/device/x?user_code=${code}`, null, code],
  ["a path that folds to the page", `https://${host}/a/../device?user_code=${code}`, null, code],
  ["no user_code pair", `https://${host}/device?code=${code}`, null, code],
  ["another user_code", `https://${host}/device?user_code=WDJB-MJHX`, null, code],
  ["user_code in small letters", `https://${host}/device?user_code=wdjb-mjht`, null, code],
  ["user_code percent-encoded", `https://${host}/device?user_code=WDJB%2DMJHT`, null, code],
  ["user_code among other pairs", `https://${host}/device?lang=ko&user_code=${code}`, null, code],
  ["a plus read as a space", `https://${host}/device?user_code=AB+CD`, null, "AB CD"],
  ["blanks around the text", `  https://${host}/device?user_code=${code}\n`, null, code],
  ["a tab inside the host", `https://account.exa\tmple.test/device?user_code=${code}`, null, code],
  ["a backslash before the path", `https://${host}\\device?user_code=${code}`, null, code],
  ["a fragment", `https://${host}/device?user_code=${code}#top`, null, code],
  ["not an address", "device", null, code],
  ["the bare page, code appended", null, `https://${host}/device`, code],
  ["the bare page with a query, code appended", null, `https://${host}/device?lang=ko`, code],
  ["the bare page on another host", null, `https://other.example.test/device`, code],
  ["the bare page with a trailing slash", null, `https://${host}/device/`, code],
  ["a code that needs encoding appended", null, `https://${host}/device`, "AB CD+E/F"],
  ["a bad complete link is not saved by a good one", `https://other.example.test/device?user_code=${code}`,
   `https://${host}/device`, code],
];

function link(complete, uri, userCode) {
  let url;
  try { url = new URL(complete ?? uri); } catch { return null; }
  if (url.origin !== new URL(base).origin) return null;
  if (url.username !== "" || url.password !== "") return null;
  if (url.pathname !== "/device") return null;
  if (complete === null) {
    const pair = new URLSearchParams([["user_code", userCode]]).toString();
    url.search = url.search ? url.search.slice(1) + "&" + pair : pair;
  }
  if (!new URLSearchParams(url.search).getAll("user_code").includes(userCode)) return null;
  return url.href;
}

const cpp = (s) => (s === null ? "std::nullopt" : JSON.stringify(s));
console.log("#pragma once");
console.log("");
console.log("// Made by verification_link_cases.mjs; edit that file, not this one.");
console.log("#include <optional>");
console.log("#include <string_view>");
console.log("");
console.log("namespace kestrune_ui_kit::account::testing {");
console.log("");
console.log("struct VerificationLinkCase {");
console.log("    std::string_view what;");
console.log("    std::optional<std::string_view> complete;");
console.log("    std::string_view uri;");
console.log("    std::string_view user_code;");
console.log("    std::optional<std::string_view> link;");
console.log("};");
console.log("");
console.log(`inline constexpr std::string_view verification_link_base = ${JSON.stringify(base)};`);
console.log("");
console.log("inline constexpr VerificationLinkCase verification_link_cases[] = {");
for (const [what, complete, uri, userCode] of cases) {
  const shownUri = uri ?? `https://${host}/device`;
  console.log(`    {${JSON.stringify(what)}, ${cpp(complete)}, ${JSON.stringify(shownUri)}, ${JSON.stringify(userCode)},`);
  console.log(`     ${cpp(link(complete, shownUri === uri ? uri : shownUri, userCode))}},`);
}
console.log("};");
console.log("");
console.log("}  // namespace kestrune_ui_kit::account::testing");
