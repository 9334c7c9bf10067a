// The records of the account service's answers and of "account.json", in one
// table: what reads, what it holds, and how a refused file is reported.
#include "kestrune_ui_kit/account/library_records.hpp"

#include <gtest/gtest.h>

#include "kestrune_ui_kit/account/account_file.hpp"
#include "kestrune_ui_kit/account/account_worker.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace kestrune_ui_kit::account {
namespace {

using RecordsCategory = Error::Preferences::Category;

// Picks the reader a case goes through. `Item` is a single library item and `Items` an array of
// them; `File` is the one kind read from disk, the others start from a parsed JSON value.
enum class RecordKind { Device, Tokens, User, Item, Items, File };

// The outcome in one line: "holds …" with the fields a case is about, or
// "fails" (answers) / "fails <category>: <message>" ("account.json").
std::string records_outcome(RecordKind kind, const std::optional<std::string>& text) {
    const auto opt = [](const auto& value) { return value ? std::to_string(*value) : std::string("none"); };
    // Handled before the parse further down, because a file case may have no text at all or text
    // that is cut off, and the reader itself must report that.
    if (kind == RecordKind::File) {
        // A fresh directory per case keeps one file from leaking into the next. It is declared
        // before the environment override, so it outlives the variable that points into it.
        const test_support::TempDir dir{"kit-library-records"};
        // The variable names the theme store, yet it steers the account file too: "account.json"
        // is looked for in the same directory.
        const test_support::ScopedEnv store{"KESTRUNE_THEME_STORE", (dir / "color-themes.json").string()};
        // Without a text nothing is written, and the missing file must read as the starting state,
        // schema 1 and generation 0, and not as an error.
        if (text) test_support::write_file(dir / "account.json", *text);
        const auto read = read_account_state();
        if (!read) {
            // `std::get` throws if the error holds another alternative, so a failure of any other
            // type ends the test here.
            const auto& failure = std::get<Error::Preferences>(read.error().error);
            // Indexed by the numeric value of the category, so the order must match the enum. A
            // category added or moved there needs the same change here, or outcomes get the wrong
            // name or read past the end.
            const char* names[] = {"not found", "invalid input", "invalid data", "already exists",
                                   "would block", "system", "unexpected end of file", "other"};
            const std::string category = names[static_cast<int>(failure.category)];
            // The reader's own wording is its own; the two fixed texts are pinned.
            const bool fixed = failure.category == RecordsCategory::Other;
            // Gives "fails other: Account metadata invalid" for the fixed texts, but a plain
            // "fails invalid data" for the rest.
            return "fails " + category + (fixed ? ": " + failure.text : "");
        }
        return "holds schema " + std::to_string(read->schema_version) + " generation " +
               std::to_string(read->generation) + " user " + (read->user ? read->user->name : "none");
    }
    // From here on a case must supply valid JSON: an empty optional can't be dereferenced and
    // `parse` throws on bad text. The parser also settles repeated keys by keeping the last, so an
    // item with `version` 3 and then 4 reaches its reader with 4 alone. The account file doesn't
    // pass through here, and there a repeated key is refused.
    const nlohmann::json value = nlohmann::json::parse(*text);
    switch (kind) {
        case RecordKind::Device: {
            // A missing interval and a null one both end as "none"; a value of the wrong type must
            // fail the whole record.
            const auto device = read_device(value);
            if (!device) return "fails";
            return "holds interval " + opt(device->interval) + " complete " +
                   device->verification_uri_complete.value_or("none");
        }
        case RecordKind::Tokens: {
            const auto tokens = read_tokens(value);
            if (!tokens) return "fails";
            // A null refresh token is printed as "none", which shows that the record was read
            // without one, as opposed to "fails".
            return "holds refresh " +
                   (tokens->refresh_token ? std::string(tokens->refresh_token->view()) : std::string("none")) +
                   " scope " + tokens->scope;
        }
        case RecordKind::User: {
            const auto user = read_user(value);
            return user ? "holds " + user->id + " " + user->name : "fails";
        }
        case RecordKind::Item: {
            const auto item = read_library_item(value);
            if (!item) return "fails";
            // Gives the number of swatches and not their colours, so the cases check the shape of
            // the list.
            return "holds version " + std::to_string(item->version) + " swatches " +
                   std::to_string(item->swatches.size());
        }
        case RecordKind::Items: {
            const auto items = read_library_items(value);
            // One bad element fails the array as a whole; there is no outcome for a partly read
            // list.
            return items ? "holds " + std::to_string(items->size()) : "fails";
        }
        // Returned from at the top. Listing it keeps the switch complete, so a compiler that warns
        // about unhandled enumerators can point out a new kind.
        case RecordKind::File:
            break;
    }
    // No case expects this text, so a kind that falls through the switch fails its comparison.
    return "unreachable";
}

// An item with `extra` spliced in before its closing brace.
std::string records_item(std::string_view version = "3", std::string_view extra = "") {
    // The version is spliced in as raw text, without quotes, so spellings such as 3.0, 1e2 or 2^64
    // reach the parser exactly as written; an integer parameter couldn't carry them. `extra`
    // follows the last field directly and has to bring its own leading comma.
    return R"({"packId":"ocean","versionId":"v3","version":)" + std::string(version) +
           R"(,"name":"Ocean","state":"ready","active":true,"updateAvailable":false)" + std::string(extra) + "}";
}

// Has the required fields and no interval, so an empty `extra` is itself the case of a missing
// interval. Anything added starts with a comma.
std::string records_device(std::string_view extra) {
    return R"({"device_code":"dc","user_code":"WDJB-MJHT","verification_uri":"https://a.test/device","expires_in":600)" +
           std::string(extra) + "}";
}

// A device answer that matters only for how often it asks to be polled.
Device records_polling_every(std::uint64_t seconds) {
    Device device;
    device.interval = seconds;
    return device;
}

// Leaves out `scope`, which is required: with an empty `extra` the answer is refused, and a case
// meant to pass has to add it.
std::string records_tokens(std::string_view extra) {
    return R"({"access_token":"at","expires_in":3600,"token_type":"Bearer")" + std::string(extra) + "}";
}

// The file's JSON, padded with blanks to exactly `size` bytes.
std::string records_padded_file(std::size_t size) {
    // Blanks after a complete JSON value are allowed, so the padding changes the file's length and
    // nothing it says.
    std::string text = R"({"schemaVersion":1,"generation":7,"user":{"id":"u1","name":"Mina"}})";
    // `size` must not be smaller than the text, or the unsigned difference wraps and `append`
    // throws.
    text.append(size - text.size(), ' ');
    return text;
}

// The kinds differ in how strict they are about the same fault. A repeated key passes in an item
// and is refused in the file. In the file, schema 2 is read and then turned down with the fixed
// version text, while 4,294,967,296, which is 2^32 and one past the 32-bit unsigned range, already
// fails as invalid data. A text that stops too early has a category of its own, apart from a wrong
// type or a second object after the first.
TEST(LibraryRecords, OneTableOfReadsAndRefusals) {
    // `text` is empty for the missing file alone; an empty text would be a file that exists.
    struct Case {
        const char* what;
        RecordKind kind;
        std::optional<std::string> text;
        std::string outcome;
    };
    // The integer rule goes by how the parser stores a number and not by its value: 3.0 and 1e2
    // are whole but stored as floating point, and so is 2^64, which no longer fits 64 bits. All
    // three are refused, while 2^64 - 1 = 18446744073709551615 is the largest version that reads.
    const Case cases[] = {
        // LibraryItem: swatches, the unsigned-integer rule, extra keys.
        {"item without swatches", RecordKind::Item, records_item(), "holds version 3 swatches 0"},
        {"item with two swatches", RecordKind::Item, records_item("3", R"(,"swatches":["#102030","#405060"])"),
         "holds version 3 swatches 2"},
        {"item swatches null", RecordKind::Item, records_item("3", R"(,"swatches":null)"), "fails"},
        {"item swatch a number", RecordKind::Item, records_item("3", R"(,"swatches":[7])"), "fails"},
        {"item version 3.0", RecordKind::Item, records_item("3.0"), "fails"},
        {"item version 1e2", RecordKind::Item, records_item("1e2"), "fails"},
        {"item version -1", RecordKind::Item, records_item("-1"), "fails"},
        {"item version 0", RecordKind::Item, records_item("0"), "holds version 0 swatches 0"},
        {"item version 2^64 - 1", RecordKind::Item, records_item("18446744073709551615"),
         "holds version 18446744073709551615 swatches 0"},
        {"item version 2^64", RecordKind::Item, records_item("18446744073709551616"), "fails"},
        {"item active as text", RecordKind::Item,
         R"({"packId":"p","versionId":"v","version":1,"name":"n","state":"s","active":"true","updateAvailable":false})",
         "fails"},
        {"item with extra keys", RecordKind::Item, records_item("3", R"(,"price":{"eur":3},"Name":7)"),
         "holds version 3 swatches 0"},
        {"item key twice keeps the last", RecordKind::Item, records_item("3", R"(,"version":4)"),
         "holds version 4 swatches 0"},
        {"list of two", RecordKind::Items, "[" + records_item() + "," + records_item("0") + "]", "holds 2"},
        {"list with one bad item", RecordKind::Items, "[" + records_item() + "," + records_item("-1") + "]", "fails"},
        // Tokens: refresh token none, expires_in and scope required.
        {"tokens refresh null", RecordKind::Tokens, records_tokens(R"(,"refresh_token":null,"scope":"library:read")"),
         "holds refresh none scope library:read"},
        {"tokens refresh given", RecordKind::Tokens, records_tokens(R"(,"refresh_token":"rt","scope":"a b")"),
         "holds refresh rt scope a b"},
        {"tokens without scope", RecordKind::Tokens, records_tokens(""), "fails"},
        {"tokens without expires_in", RecordKind::Tokens,
         R"({"access_token":"at","token_type":"Bearer","scope":"library:read"})", "fails"},
        // Device: interval none, null or a number.
        {"device without interval", RecordKind::Device, records_device(""), "holds interval none complete none"},
        {"device interval null", RecordKind::Device, records_device(R"(,"interval":null)"),
         "holds interval none complete none"},
        {"device interval 5", RecordKind::Device,
         records_device(R"(,"interval":5,"verification_uri_complete":"https://a.test/device?c=1")"),
         "holds interval 5 complete https://a.test/device?c=1"},
        {"device interval \"5\"", RecordKind::Device, records_device(R"(,"interval":"5")"), "fails"},
        {"device expires_in 1.5", RecordKind::Device,
         R"({"device_code":"d","user_code":"u","verification_uri":"v","expires_in":1.5})", "fails"},
        // User.
        {"user", RecordKind::User, R"({"id":"u1","name":"Mina","email":"m@a.test"})", "holds u1 Mina"},
        {"user id a number", RecordKind::User, R"({"id":7,"name":"Mina"})", "fails"},
        // "account.json": read straight from its bytes.
        {"no file", RecordKind::File, std::nullopt, "holds schema 1 generation 0 user none"},
        {"file without user", RecordKind::File, R"({"schemaVersion":1,"generation":5})",
         "holds schema 1 generation 5 user none"},
        {"file user null", RecordKind::File, R"({"schemaVersion":1,"generation":5,"user":null})",
         "holds schema 1 generation 5 user none"},
        {"file with extra keys", RecordKind::File, R"({"schemaVersion":1,"generation":5,"device":"x"})",
         "holds schema 1 generation 5 user none"},
        {"file user without name", RecordKind::File, R"({"schemaVersion":1,"generation":5,"user":{"id":"u1"}})",
         "fails invalid data"},
        {"file generation twice", RecordKind::File, R"({"schemaVersion":1,"generation":1,"generation":2})",
         "fails invalid data"},
        {"file user id twice", RecordKind::File,
         R"({"schemaVersion":1,"generation":1,"user":{"id":"a","id":"b","name":"n"}})", "fails invalid data"},
        {"file schema 2", RecordKind::File, R"({"schemaVersion":2,"generation":1})",
         "fails other: Account metadata version invalid"},
        {"file schema 0", RecordKind::File, R"({"schemaVersion":0,"generation":1})",
         "fails other: Account metadata version invalid"},
        {"file schema \"1\"", RecordKind::File, R"({"schemaVersion":"1","generation":1})", "fails invalid data"},
        {"file schema 1.0", RecordKind::File, R"({"schemaVersion":1.0,"generation":1})", "fails invalid data"},
        {"file schema 4,294,967,296", RecordKind::File, R"({"schemaVersion":4294967296,"generation":1})",
         "fails invalid data"},
        {"file generation -1", RecordKind::File, R"({"schemaVersion":1,"generation":-1})", "fails invalid data"},
        {"file generation 1.5", RecordKind::File, R"({"schemaVersion":1,"generation":1.5})", "fails invalid data"},
        {"file generation missing", RecordKind::File, R"({"schemaVersion":1})", "fails invalid data"},
        {"file generation 2^64 - 1", RecordKind::File, R"({"schemaVersion":1,"generation":18446744073709551615})",
         "holds schema 1 generation 18446744073709551615 user none"},
        {"file of 4,096 bytes", RecordKind::File, records_padded_file(4096), "holds schema 1 generation 7 user Mina"},
        {"file of 4,097 bytes", RecordKind::File, records_padded_file(4097), "fails other: Account metadata invalid"},
        {"file cut off", RecordKind::File, R"({"schemaVersion":1,"generation":)", "fails unexpected end of file"},
        {"file cut off in a text", RecordKind::File, R"({"schemaVersion":1,"user":{"id":"u)",
         "fails unexpected end of file"},
        {"file of two objects", RecordKind::File, R"({"schemaVersion":1,"generation":1} {"schemaVersion":1})",
         "fails invalid data"},
        {"file with blanks after", RecordKind::File, "{\"schemaVersion\":1,\"generation\":2}\n\t ",
         "holds schema 1 generation 2 user none"},
        {"file an array", RecordKind::File, "[]", "fails invalid data"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run shows every case that differs.
    for (const Case& c : cases)
        EXPECT_EQ(records_outcome(c.kind, c.text), c.outcome) << c.what;
}

TEST(LibraryRecords, TheServiceRulesStandOnTheRecords) {
    // A token answer with a null refresh token passes; the length rule of a
    // refresh token applies to a present one only.
    const auto tokens = parse_tokens(nlohmann::json::parse(
        R"({"access_token":"at","expires_in":60,"token_type":"Bearer","scope":"library:read","refresh_token":null})"));
    // Stops the test here if the answer was refused, since the next line dereferences it.
    ASSERT_TRUE(tokens);
    EXPECT_FALSE(tokens->refresh_token);
    // A device answer without an interval polls every 5 s; one above the
    // service's limit is taken into it.
    const auto device = read_device_answer(nlohmann::json::parse(records_device("")));
    ASSERT_TRUE(device);
    // The base answer carries no interval, so the 5 comes from the default.
    EXPECT_EQ(device_poll_interval(*device), 5u);
    // Zero is raised to 1 s; taken as it stands it would mean polling without a pause.
    EXPECT_EQ(device_poll_interval(records_polling_every(0)), 1u);
    // 90000 s is cut to 1800 s, so the wait stays between 1 s and half an hour.
    EXPECT_EQ(device_poll_interval(records_polling_every(90000)), 1800u);
    // An interval of the wrong type refuses the answer. Treating it as missing would also give 5 s
    // and hide the fault.
    EXPECT_FALSE(read_device_answer(nlohmann::json::parse(records_device(R"(,"interval":"5")"))));

    // The library list: 200 items read, 201 are refused as a whole, and so
    // is one item whose pack id holds a space or a dot.
    const auto document = [](std::size_t count, std::string_view pack) {
        nlohmann::json items = nlohmann::json::array();
        for (std::size_t i = 0; i < count; ++i) {
            auto item = nlohmann::json::parse(records_item());
            // Makes the entries differ although they share the pack id "ocean": v0, v1, v2 and so
            // on.
            item["versionId"] = "v" + std::to_string(i);
            // Changes the second item alone, so `count` must be at least 2 for `pack` to have an
            // effect.
            if (i == 1) item["packId"] = std::string(pack);
            items.push_back(std::move(item));
        }
        return nlohmann::json{{"schemaVersion", 1}, {"product", "ssh"}, {"items", std::move(items)}};
    };
    EXPECT_EQ(read_library_document(document(200, "ocean"), "ssh", true)->size(), 200u);
    // The items are as valid as in the 200 case, so the one extra entry is the reason for the
    // refusal.
    EXPECT_FALSE(read_library_document(document(201, "ocean"), "ssh", true));
    // The bad id sits between two good items: a reader that merely skipped it would return two and
    // fail here.
    EXPECT_FALSE(read_library_document(document(3, "oce an"), "ssh", true));
    // Installed themes are named by pack id, dot and version id, as in "dusk.v1"; a dot inside the
    // pack id would blur where it ends.
    EXPECT_FALSE(read_library_document(document(3, "oce.an"), "ssh", true));
}

}  // namespace
}  // namespace kestrune_ui_kit::account
