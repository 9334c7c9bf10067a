/*
 * Reads the catalogue's inputs and checks them: the keys, the pinned rows and a translation table
 * for a language. read_keys must come first, because the other two readers search its KeyList by
 * binary search and rely on its byte order; read_table also takes the rows from read_pinned. The
 * readers append to the caller's list of problems and go on where they can, so one run reports
 * many. read_keys and read_table return nothing if they added a problem. Places such as {0} go
 * through one strict reader for keys and translations alike, and the two results are then
 * compared.
 */
#include "catalogue_rules.hpp"

#include <algorithm>
#include <numeric>
#include <set>

#include "utf8.hpp"

namespace vorlinth_i18n::catalogue {
namespace {

// Puts the host in place of each mark. The search goes on after the inserted host, so the loop
// ends even if the host contained the mark.
std::string replace_mark(std::string_view text, std::string_view host) {
    std::string out(text);
    for (std::size_t at = out.find(kServiceHostMark); at != std::string::npos; at = out.find(kServiceHostMark, at))
        out.replace(at, kServiceHostMark.size(), host), at += host.size();
    return out;
}

// Checks length, first character and alphabet only; 253 is the longest a DNS name can be in text
// form. "a-1.example" passes, while "-a", "a_b" and "a:80" do not.
bool valid_host_name(std::string_view host) {
    if (host.empty() || host.size() > 253 || host.starts_with('.') || host.starts_with('-')) return false;
    return std::ranges::all_of(host, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
}

// Writes a line break as \n, so that a text quoted in a message stays on one line.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

// The places of a text, read strictly: every brace must belong to one.
struct Places {
    // Sets, so a place used twice counts once and the order of places in a text does not matter.
    std::set<std::size_t> arguments;  // {K}
    std::set<std::size_t> suffixes;   // {sK}
    std::set<std::size_t> choices;    // {nK:...}
    std::size_t literal_braces = 0;   // "{}"
    std::vector<std::string> problems;
};

// Counts the ASCII digits from `at`; 0 if there are none or if `at` is at or past the end.
std::size_t digits_at(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return end - at;
}

// Stops once the value reaches 1000, so a long run of digits cannot overflow: "12345" gives 1234.
std::size_t index_at(std::string_view text, std::size_t at, std::size_t count) {
    std::size_t value = 0;
    for (std::size_t i = 0; i < count && value < 1000; ++i)
        value = value * 10 + static_cast<std::size_t>(text[at + i] - '0');
    return value;
}

// Joins the category names in the order a choice must list its forms, for use in a message.
std::string form_names(UiLanguage language) {
    std::string names;
    for (const auto category : plural_forms(language)) {
        if (!names.empty()) names += '|';
        names += category == PluralCategory::One    ? "one"
                 : category == PluralCategory::Few  ? "few"
                 : category == PluralCategory::Many ? "many"
                                                    : "other";
    }
    return names;
}

// A plural choice "{nK:form|form...}" starting at `open`; returns where it ends.
std::size_t read_choice(std::string_view text, std::size_t open, std::size_t digits, UiLanguage language,
                        Places& places) {
    // For "{n0:a|b}" at 0 with one digit, the colon is at 3 and the brace at 7, so the body is
    // "a|b" and reading goes on at 8.
    const std::size_t colon = open + 2 + digits;
    const std::size_t close = text.find('}', colon);
    const std::string_view code = language_code(language);
    if (close == std::string_view::npos) {
        places.problems.push_back("a plural choice without its closing brace");
        // Without a closing brace there is no telling where the choice ends, so the rest of the
        // text is not read.
        return text.size();
    }
    const std::string_view body = text.substr(colon + 1, close - colon - 1);
    // Forms cannot hold places. Reading resumes after the first closing brace, so "{n0:a{b}|c}" is
    // reported twice: here, and for its last brace, which then closes nothing.
    if (body.find('{') != std::string_view::npos) {
        places.problems.push_back("a brace inside a plural form: " + std::string(text.substr(open, close + 1 - open)));
        return close + 1;
    }
    // Recorded even if the number of forms is wrong, so the caller can still check that the key
    // has this argument.
    places.choices.insert(index_at(text, open + 2, digits));
    const std::size_t wanted = plural_forms(language).size();
    // Bars separate forms, so there is one form more than bars; an empty body counts as one empty
    // form.
    const auto forms = static_cast<std::size_t>(std::ranges::count(body, '|')) + 1;
    if (wanted < 2) {
        places.problems.push_back("a plural choice, but " + std::string(code) + " has one plural form");
    } else if (forms != wanted) {
        places.problems.push_back("a plural choice with " + std::to_string(forms) + " forms; " + std::string(code) +
                                  " needs " + std::to_string(wanted) + " (" + form_names(language) + ")");
    }
    return close + 1;
}

// Walks the text once and sorts each brace into a kind of place or a problem. Every branch moves
// `at` forward, so the loop ends on any input. The language decides whether suffixes are allowed
// and how many forms a choice needs.
Places read_places(std::string_view text, UiLanguage language) {
    Places places;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '}') {
            places.problems.push_back("a closing brace that closes no place");
            ++at;
            continue;
        }
        if (text[at] != '{') {
            ++at;
            continue;
        }
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("{}")) {
            ++places.literal_braces;
            at += 2;
            continue;
        }
        const char kind = rest.size() > 1 ? rest[1] : '\0';
        // The digits start after "{" in {0}, but after the letter in {s0} and {n0:...}.
        const std::size_t skip = (kind == 's' || kind == 'n') ? 2 : 1;
        const std::size_t digits = digits_at(text, at + skip);
        // A zero byte stands for the end of the text and matches none of the endings below, so
        // "{0" is reported and not read as a place.
        const char after = at + skip + digits < text.size() ? text[at + skip + digits] : '\0';
        if (digits > 0 && skip == 1 && after == '}') {
            places.arguments.insert(index_at(text, at + 1, digits));
            at += 2 + digits;
        } else if (digits > 0 && kind == 's' && after == '}') {
            if (language != UiLanguage::En) places.problems.push_back("the plural suffix {sK} is for English only");
            places.suffixes.insert(index_at(text, at + 2, digits));
            at += 3 + digits;
        } else if (digits > 0 && kind == 'n' && after == ':') {
            at = read_choice(text, at, digits, language, places);
        } else {
            places.problems.push_back("a brace that opens no place: " + std::string(rest.substr(0, 12)));
            // Steps over the brace alone, so a good place right behind it is still read: "{x{0}"
            // gives one problem and argument 0.
            ++at;
        }
    }
    return places;
}

// Lists the places in rising order, such as "{0}{2}", for messages.
std::string set_text(const std::set<std::size_t>& set) {
    std::string out;
    for (const auto k : set)
        out += "{" + std::to_string(k) + "}";
    return out.empty() ? "none" : out;
}

// A text of nothing but spaces counts them all.
std::size_t leading_spaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? text.size() : first;
}

bool has_hangul(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto c = utf8::next(text, at);
        if (!c) return false;
        if (utf8::is_hangul(*c)) return true;
    }
    return false;
}

}  // namespace

// Keeps the keys in two orders: `written` as the file has them, with the mark, and `keys` sorted
// with the host in place. position[i] is where written key i stands in `keys`.
std::optional<KeyList> read_keys(const std::string& file, std::string_view content, std::string_view service_host,
                                 std::vector<Problem>& problems) {
    // The list may already hold problems from earlier files, so success is judged by whether it
    // grew during this call.
    const std::size_t before = problems.size();
    if (!valid_host_name(service_host))
        problems.push_back({file, 0, "the service host " + quoted(service_host) + " is no host name"});
    KeyList list;
    list.service_host = service_host;
    std::size_t marked = 0;
    for (auto& record : read_records(file, content, 1, problems)) {
        const std::string& key = record.fields[0];
        const auto problem = [&](std::string message) { problems.push_back({file, record.line, std::move(message)}); };
        if (key.empty()) problem("an empty key");
        // Strictly rising order rules out duplicates too, and the binary searches over `written`
        // depend on it.
        if (!list.written.empty() && !(list.written.back() < key))
            problem(list.written.back() == key ? "the key is given twice" : "the key is out of byte order");
        // Counts keys that hold the mark, not marks: a key that names the host twice counts once.
        if (key.find(kServiceHostMark) != std::string::npos) ++marked;
        // Keys are read as Korean, so an English plural suffix {sK} in a key is a problem.
        for (auto& message : read_places(key, UiLanguage::Ko).problems)
            problem(std::move(message));
        list.written.push_back(key);
    }
    if (marked != 1)
        problems.push_back(
            {file, 0, "exactly one key must name the service host with " + std::string(kServiceHostMark)});
    if (problems.size() != before) return std::nullopt;

    // The host may sort differently from the mark it replaces, so the final keys are ranked anew.
    // `order` lists written indexes by rank and `position` is its inverse: final keys c, a, b give
    // order 1, 2, 0 and position 2, 0, 1.
    std::vector<std::size_t> order(list.written.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::string> final_keys;
    for (const auto& written : list.written) {
        final_keys.push_back(replace_mark(written, service_host));
        if (written.find(kServiceHostMark) != std::string::npos) list.announcements_key = final_keys.back();
    }
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) { return final_keys[a] < final_keys[b]; });
    list.position.resize(order.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        list.position[order[rank]] = rank;
        list.keys.push_back(final_keys[order[rank]]);
    }
    // Equal keys are neighbours after the sort. Two different written keys can become equal if one
    // has the mark where the other spells out the host.
    if (std::ranges::adjacent_find(list.keys) != list.keys.end()) {
        problems.push_back({file, 0, "with the service host in place, two keys are equal"});
        return std::nullopt;
    }
    return list;
}

// Rows hold a language code, a key as written and the exact translation. A bad row is reported and
// left out, and the good ones are returned all the same.
Pinned read_pinned(const std::string& file, std::string_view content, const KeyList& keys,
                   std::vector<Problem>& problems) {
    Pinned pinned;
    for (auto& record : read_records(file, content, 3, problems)) {
        const auto problem = [&](std::string message) { problems.push_back({file, record.line, std::move(message)}); };
        const auto language = language_of_code(record.fields[0]);
        // Korean is the language of the keys and has no table, so it cannot have pinned rows.
        if (!language || *language == UiLanguage::Ko) {
            problem("no language has a table with the code " + quoted(record.fields[0]));
            continue;
        }
        if (!std::ranges::binary_search(keys.written, record.fields[1])) {
            problem("not a key: " + quoted(record.fields[1]));
            continue;
        }
        // emplace leaves an existing entry alone, so the first of two rows for the same language
        // and key stays.
        if (!pinned.emplace(std::pair(*language, record.fields[1]), record.fields[2]).second)
            problem("the row is pinned twice");
    }
    return pinned;
}

// Takes the language from the file name: "de.tsv" is the German table. Other endings, unknown
// codes and Korean give nothing.
std::optional<UiLanguage> table_language(std::string_view file_name) {
    if (!file_name.ends_with(".tsv")) return std::nullopt;
    const auto language = language_of_code(file_name.substr(0, file_name.size() - 4));
    if (!language || *language == UiLanguage::Ko) return std::nullopt;
    return language;
}

// Compares one translation with its key and returns every mismatch as a message. Both texts are
// expected with the host already in place.
std::vector<std::string> translation_problems(UiLanguage language, std::string_view key, std::string_view translation) {
    std::vector<std::string> problems;
    // An empty text would fail several checks below as well, so only this one message is given.
    if (translation.empty()) return {"the translation is empty"};
    if (translation == key)
        problems.emplace_back("the translation equals its key (leave such texts out of the catalogue)");
    if (has_hangul(translation)) problems.emplace_back("the translation holds Hangul");
    const Places wanted = read_places(key, UiLanguage::Ko);
    Places found = read_places(translation, language);
    problems.insert(problems.end(), found.problems.begin(), found.problems.end());
    // Each argument of the key must appear and no other may, but order and repetition are free:
    // "{1} of {0}" fits a key with {0} and {1}.
    if (found.arguments != wanted.arguments)
        problems.push_back("argument places " + set_text(found.arguments) + ", the key has " +
                           set_text(wanted.arguments));
    // A suffix or choice takes its number from an argument, so that argument must be among the
    // key's.
    for (const auto& [set, what] :
         {std::pair{&found.suffixes, "a plural suffix"}, std::pair{&found.choices, "a plural choice"}})
        for (const auto k : *set)
            if (!wanted.arguments.contains(k))
                problems.push_back(std::string(what) + " for argument " + std::to_string(k) + ", which the key lacks");
    // Compared by count, since "{}" has no number to tell one from another.
    if (found.literal_braces != wanted.literal_braces)
        problems.emplace_back("the literal \"{}\" of the key must stay, once each");
    if (leading_spaces(translation) != leading_spaces(key))
        problems.push_back("starts with " + std::to_string(leading_spaces(translation)) + " spaces, the key with " +
                           std::to_string(leading_spaces(key)));
    const auto breaks = [](std::string_view text) { return std::ranges::count(text, '\n'); };
    if (breaks(translation) != breaks(key))
        problems.push_back(std::to_string(breaks(translation)) + " line breaks, the key has " +
                           std::to_string(breaks(key)));
    if (translation.ends_with("…") != key.ends_with("…"))
        problems.emplace_back(key.ends_with("…") ? "the key ends with \"…\", the translation must too"
                                                 : "ends with \"…\", the key does not");
    return problems;
}

// Returns the translations in the order of keys.keys, not in that of the file, so that entry i
// belongs to keys.keys[i].
std::optional<std::vector<std::string>> read_table(UiLanguage language, const std::string& file,
                                                   std::string_view content, const KeyList& keys, const Pinned& pinned,
                                                   std::vector<Problem>& problems) {
    const std::size_t before = problems.size();
    std::vector<std::string> translations(keys.keys.size());
    // The line on which each written key was found, with 0 for none yet. It serves to find both
    // duplicates and missing rows.
    std::vector<std::size_t> line_of(keys.written.size(), 0);
    const std::string* previous = nullptr;
    std::size_t last_line = 0;
    for (auto& record : read_records(file, content, 2, problems)) {
        const auto problem = [&](std::string message) { problems.push_back({file, record.line, std::move(message)}); };
        last_line = record.line;
        const std::string& written_key = record.fields[0];
        // Equal neighbours are let through here, because the duplicate check below reports them
        // with the line of the first.
        if (previous && !(*previous < written_key) && *previous != written_key) problem("the row is out of byte order");
        // Set before the row is checked further, so even a row with an unknown key takes part in
        // the order check. The pointer stays valid because the loop keeps the records alive.
        previous = &record.fields[0];
        const auto found = std::ranges::lower_bound(keys.written, written_key);
        if (found == keys.written.end() || *found != written_key) {
            problem("not a key: " + quoted(written_key));
            continue;
        }
        const auto index = static_cast<std::size_t>(found - keys.written.begin());
        if (line_of[index] != 0) {
            problem("the key is given twice (first at line " + std::to_string(line_of[index]) + ")");
            continue;
        }
        // Noted before the translation is checked, so a row with a bad translation is not reported
        // as missing too.
        line_of[index] = record.line;
        const bool names_host = written_key.find(kServiceHostMark) != std::string::npos;
        if (names_host && record.fields[1].find(kServiceHostMark) == std::string::npos)
            problem("the translation must name the service host with " + std::string(kServiceHostMark));
        // The checks see the texts as they will be shown, with the host in place, while the pinned
        // row is compared as written, mark included.
        const std::string key = replace_mark(written_key, keys.service_host);
        const std::string translation = replace_mark(record.fields[1], keys.service_host);
        for (auto& message : translation_problems(language, key, translation))
            problem(std::move(message));
        const auto pin = pinned.find({language, written_key});
        if (pin != pinned.end() && pin->second != record.fields[1])
            problem("a pinned row: the translation must read " + quoted(pin->second));
        // `index` counts in written order, and `position` turns it into the place in the sorted
        // keys.
        translations[keys.position[index]] = translation;
    }
    for (std::size_t index = 0; index < keys.written.size(); ++index) {
        if (line_of[index] != 0) continue;
        // Named at the row it belongs before, where an editor adds it.
        std::size_t at = last_line + 1;
        for (std::size_t later = index + 1; later < keys.written.size(); ++later)
            if (line_of[later] != 0) {
                at = line_of[later];
                break;
            }
        problems.push_back({file, at, "the key " + quoted(keys.written[index]) + " has no row"});
    }
    if (problems.size() != before) return std::nullopt;
    return translations;
}

}  // namespace vorlinth_i18n::catalogue
