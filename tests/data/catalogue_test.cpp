// The song catalogue's reader on catalogues written every odd way: what it takes, what it keeps
// of duplicated members, and the exact message for each kind of fault.
#include "data/catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace keyrain {
namespace {

// One song with the six members; `extra` goes in before the closing brace.
std::string Song(const std::string& id = "1", const std::string& extra = "") {
    // The id goes in as raw JSON text, so a caller can pass a number, a quoted string, null or
    // 1e400 alike. extra must bring its own leading comma; being placed after the six members, it
    // is how the cases repeat one of them with a later value.
    return R"({"id": )" + id +
           R"(, "name": "A", "singer": "B", "status": 0, "rank": 0, "price": 0)" + extra + "}";
}
std::string Catalogue(const std::string& songs, const std::string& extra = "") {
    // songs is pasted between the brackets as it stands: empty text gives an empty array, and
    // several songs need the comma that the caller writes between them. extra lands after the
    // array but inside the outer object, so it too has to start with a comma.
    return R"({"Level": [)" + songs + "]" + extra + "}";
}

TEST(Catalogue, TakesOddlyWrittenCataloguesAndKeepsTheLastOfARepeatedMember) {
    struct Case {
        std::string json;
        std::vector<InfoDataLevel> levels;
    };
    // What the default Song() must read as. The constructor takes id, name, singer, status, rank
    // and price, the order in which Song writes them.
    const InfoDataLevel a(1, "A", "B", 0, 0, 0);
    // Sixty arrays nested in one another. As a member's value they lie inside the song, the Level
    // array and the outer object, so the text is 63 deep, just short of the limit of 64 levels
    // that the nesting message further down names.
    const std::string deep = std::string(60, '[') + std::string(60, ']');
    for (const Case& c : {
             Case{Catalogue(""), {}},
             Case{" \t\r\n" + Catalogue(Song()) + "\n ", {a}},
             // A byte-order mark before it, a NUL byte (and anything) after it.
             Case{"\xef\xbb\xbf" + Catalogue(Song()), {a}},
             Case{Catalogue(Song()) + std::string("\0 x", 3), {a}},
             // Unknown members, nested or not, wherever they are; a number too small for a
             // double is as good as 0.
             Case{Catalogue(Song("1", R"(, "tiny": 1e-400)")), {a}},
             Case{Catalogue(Song("1", R"(, "x": {"a": [1, {"b": null}], "c": "\u00e9"})"),
                            R"(, "z": [true, false, null, -0.5e-3])"),
                  {a}},
             Case{R"({"before": {"Level": 5}, )" + Catalogue(Song()).substr(1), {a}},
             Case{Catalogue(Song("1", ", \"deep\": " + deep)), {a}},
             // The last of a repeated member counts, whatever the ones before it were.
             Case{Catalogue(Song("\"x\"", ", \"id\": 7")), {InfoDataLevel(7, "A", "B", 0, 0, 0)}},
             Case{Catalogue(Song("1", ", \"name\": \"C\", \"name\": \"D\"")),
                  {InfoDataLevel(1, "D", "B", 0, 0, 0)}},
             Case{R"({"Level": 5, "Level": [)" + Song() + "]}", {a}},
             Case{R"({"Level": [{"id": 1}], "Level": [)" + Song() + "]}", {a}},
             // Integers at the ends of the range; -0 is 0.
             Case{Catalogue(Song("1", ", \"price\": -2147483648") + ", " + Song("2147483647") +
                            ", " + Song("1", ", \"price\": -0")),
                  {InfoDataLevel(1, "A", "B", 0, 0, INT32_MIN),
                   InfoDataLevel(2147483647, "A", "B", 0, 0, 0), a}},
             // The ends of what the rows can show.
             Case{Catalogue(Song("1", ", \"status\": 3, \"rank\": 3")),
                  {InfoDataLevel(1, "A", "B", 3, 3, 0)}},
             // Escapes, in values and in member names.
             Case{R"({"Level": [{"i\u0064": 2, "name": "\u00e9\"\\\/\n\ud83c\udfb9", "singer": "",
                     "status": 1, "rank": 2, "price": 3}]})",
                  {InfoDataLevel(2, "\xc3\xa9\"\\/\n\xf0\x9f\x8e\xb9", "", 1, 2, 3)}},
         }) {
        auto read = ParseCatalogue(c.json);
        // ASSERT leaves the whole test at the first refused case, so value() is not asked of a
        // failed read; the cases after it go unchecked until that one passes.
        ASSERT_TRUE(read) << c.json << "\n" << read.error();
        // Equal sizes have to be certain before the loop indexes both lists with the same i.
        ASSERT_EQ(read.value().size(), c.levels.size()) << c.json;
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            const InfoDataLevel& got = read.value()[i];
            const InfoDataLevel& want = c.levels[i];
            EXPECT_EQ(got.idLevel, want.idLevel) << c.json;
            EXPECT_EQ(got.nameLevel, want.nameLevel) << c.json;
            EXPECT_EQ(got.singer, want.singer) << c.json;
            EXPECT_EQ(got.status, want.status) << c.json;
            EXPECT_EQ(got.rank, want.rank) << c.json;
            EXPECT_EQ(got.price, want.price) << c.json;
        }
    }
}

// The whole message is compared, so a change of wording in the reader has to be made here too. A
// fault inside a song starts with Level[i], counted from 0, while a fault of the outer object has
// no such prefix: Song() + ", 5" puts the bad entry second and so gives Level[1].
TEST(Catalogue, NamesTheSongAndTheMemberAtFault) {
    struct Case {
        std::string json;
        std::string error;
    };
    // Complete but for the price, the last member checked, so the message shows that the five
    // before it were accepted.
    const std::string noPrice = R"({"id": 1, "name": "A", "singer": "B", "status": 0, "rank": 0})";
    // Faults are found in the fixed member order, not the order of the text: {"price": "x",
    // "singer": 1} is reported for its missing id. An integer is judged in steps. 2147483648 fits
    // 64 bits but not 32 and is out of range, with no bounds given; 18446744073709551616, one past
    // the unsigned 64-bit maximum, is no longer taken for an integer; a rank of 4 fits 32 bits but
    // fails the member's own limits, which the message then gives.
    for (const Case& c : {
             // The document's own shape.
             Case{"[]", "expected an object with member \"Level\", found array"},
             Case{"null", "expected an object with member \"Level\", found null"},
             Case{"7", "expected an object with member \"Level\", found number"},
             Case{"\"Level\"", "expected an object with member \"Level\", found string"},
             Case{"{}", "member \"Level\" is missing"},
             Case{R"({"level": []})", "member \"Level\" is missing"},
             Case{R"({"Level": {}})", "member \"Level\": expected an array, found object"},
             Case{R"({"Level": null})", "member \"Level\": expected an array, found null"},
             Case{R"({"Level": [], "Level": true})",
                  "member \"Level\": expected an array, found boolean"},
             // A song that is not an object.
             Case{Catalogue(Song() + ", 5"),
                  "Level[1]: expected an object with member \"id\", found number"},
             Case{Catalogue("[]"), "Level[0]: expected an object with member \"id\", found array"},
             Case{Catalogue("null"), "Level[0]: expected an object with member \"id\", found null"},
             // Missing and mistyped members, the first in the order id, name, singer, status,
             // rank, price.
             Case{Catalogue(Song() + ", " + noPrice), "Level[1]: member \"price\" is missing"},
             Case{Catalogue("{}"), "Level[0]: member \"id\" is missing"},
             Case{Catalogue(R"({"price": "x", "singer": 1})"),
                  "Level[0]: member \"id\" is missing"},
             Case{Catalogue(R"({"price": "x", "singer": 1, "id": 0})"),
                  "Level[0]: member \"name\" is missing"},
             Case{Catalogue(R"({"price": "x", "singer": 1, "id": 0, "name": ""})"),
                  "Level[0]: member \"singer\": expected a string, found number"},
             Case{Catalogue(Song("null")),
                  "Level[0]: member \"id\": expected an integer, found null"},
             Case{Catalogue(Song("\"1\"")),
                  "Level[0]: member \"id\": expected an integer, found string"},
             Case{Catalogue(Song("true")),
                  "Level[0]: member \"id\": expected an integer, found boolean"},
             Case{Catalogue(Song("[1]")),
                  "Level[0]: member \"id\": expected an integer, found array"},
             Case{Catalogue(Song("{}")),
                  "Level[0]: member \"id\": expected an integer, found object"},
             Case{Catalogue(Song("1", ", \"name\": null")),
                  "Level[0]: member \"name\": expected a string, found null"},
             Case{Catalogue(Song("1", ", \"singer\": [\"B\"]")),
                  "Level[0]: member \"singer\": expected a string, found array"},
             Case{Catalogue(Song("1", ", \"rank\": \"\"")),
                  "Level[0]: member \"rank\": expected an integer, found string"},
             // The last of a repeated member counts.
             Case{Catalogue(Song("1", ", \"id\": \"1\"")),
                  "Level[0]: member \"id\": expected an integer, found string"},
             // Numbers that are not 32-bit integers.
             Case{Catalogue(Song("1.5")),
                  "Level[0]: member \"id\": expected an integer, found number"},
             Case{Catalogue(Song("7.0")),
                  "Level[0]: member \"id\": expected an integer, found number"},
             Case{Catalogue(Song("1e2")),
                  "Level[0]: member \"id\": expected an integer, found number"},
             Case{Catalogue(Song("-0.0")),
                  "Level[0]: member \"id\": expected an integer, found number"},
             Case{Catalogue(Song("2147483648")),
                  "Level[0]: member \"id\": 2147483648 is out of range"},
             Case{Catalogue(Song("-2147483649")),
                  "Level[0]: member \"id\": -2147483649 is out of range"},
             Case{Catalogue(Song("18446744073709551615")),
                  "Level[0]: member \"id\": 18446744073709551615 is out of range"},
             Case{Catalogue(Song("-9223372036854775808")),
                  "Level[0]: member \"id\": -9223372036854775808 is out of range"},
             Case{Catalogue(Song("18446744073709551616")),
                  "Level[0]: member \"id\": expected an integer, found number"},
             Case{Catalogue(Song("-9223372036854775809")),
                  "Level[0]: member \"id\": expected an integer, found number"},
             Case{Catalogue(Song("1" + std::string(300, '0'))),
                  "Level[0]: member \"id\": expected an integer, found number"},
             // Values the menus have no place or picture for.
             Case{Catalogue(Song() + ", " + Song("-2147483648")),
                  "Level[1]: member \"id\": -2147483648 is out of range (1 to 2147483647)"},
             Case{Catalogue(Song("0")),
                  "Level[0]: member \"id\": 0 is out of range (1 to 2147483647)"},
             Case{Catalogue(Song("1", ", \"status\": -2147483648")),
                  "Level[0]: member \"status\": -2147483648 is out of range (0 to 3)"},
             Case{Catalogue(Song("1", ", \"status\": 4")),
                  "Level[0]: member \"status\": 4 is out of range (0 to 3)"},
             Case{Catalogue(Song("1", ", \"rank\": 4")),
                  "Level[0]: member \"rank\": 4 is out of range (0 to 3)"},
             Case{Catalogue(Song("1", ", \"rank\": -1")),
                  "Level[0]: member \"rank\": -1 is out of range (0 to 3)"},
         }) {
        auto read = ParseCatalogue(c.json);
        ASSERT_FALSE(read) << c.json;
        EXPECT_EQ(read.error(), c.error) << c.json;
    }
}

// Text that is not JSON is refused as such, before any song is looked at: a broken member
// further on outweighs a missing one before it.
TEST(Catalogue, RefusesTextThatIsNotJsonBeforeLookingAtTheSongs) {
    // The {} ahead of Song("01") lacks an id, yet the answer must be "not JSON", since the whole
    // text is parsed first. A byte-order mark counts only when complete and at the very start:
    // after a space, or cut to two bytes, it is refused. A number too large for a double is
    // refused even in an unknown member: 1 with 400 zeros fails here, while the 1 with 300 zeros
    // above still fits a double and is merely no integer.
    for (const std::string& json : {
             std::string(""),
             std::string("nope"),
             std::string(R"({"Level": [], })"),
             std::string(R"({"Level": []} x)"),
             std::string(R"({"Level": [],})"),
             std::string(R"({"Level": [] // songs)"
                         "\n}"),
             std::string(R"({'Level': []})"),
             std::string(R"({"Level": [)"),
             Catalogue("{}, " + Song("01")),
             Catalogue("{}, " + Song("1", ", \"x\": [1,]")),
             Catalogue(Song("1", ", \"x\": \"\xff\"")),
             Catalogue(Song("1", ", \"x\": \"\\ud800\"")),
             Catalogue(Song("1", ", \"x\": \"\\udc00\"")),
             Catalogue(Song("1", ", \"x\": \"a\tb\"")),
             Catalogue(Song("1", ", \"x\": NaN")),
             std::string("\0", 1) + Catalogue(Song()),
             Catalogue(Song("1", std::string(", \"x\": \"\0\"", 9))),
             " \xef\xbb\xbf" + Catalogue(Song()),
             "\xef\xbb" + Catalogue(Song()),
             Catalogue(Song("1e400")),
             std::string("1e400"),
             std::string(R"({"Level": [1e400]})"),
             std::string(R"({"Level": -1e400})"),
             std::string(R"({"x": 1e400, "Level": []})"),
             Catalogue(Song("1", ", \"x\": -1e400")),
             Catalogue(Song("1", ", \"x\": 1" + std::string(400, '0'))),
         }) {
        auto read = ParseCatalogue(json);
        ASSERT_FALSE(read) << json;
        // Only the prefix is compared, as the rest depends on where the parser stops; the next
        // test checks that part.
        EXPECT_TRUE(read.error().starts_with("not JSON: ")) << json << "\n" << read.error();
    }
}

// A fault in the text says where it is, in plain text whatever the bytes there.
TEST(Catalogue, SaysWhereTheTextIsNotJsonInPlainText) {
    struct Bad {
        std::string text;
        // A piece the message must contain, either the place or the kind of fault.
        const char* where;
    };
    // Lines and columns count from 1: in {"a": } the closing brace, found where a value should be,
    // is the seventh character. The 100000 open brackets show that nesting is cut off at a limit
    // with an ordinary error, however long the text goes on.
    for (const Bad& b :
         {Bad{"", "line 1, column 1"}, Bad{"{\"a\": }", "line 1, column 7"},
          Bad{"{\n\"a\": 1,\n}", "line 3"},
          Bad{"[1] x", "expected nothing after the top-level value"},
          Bad{"{'a': 1}", "line 1, column 2"}, Bad{"{\"a\": \"\xff\"}", "ill-formed UTF-8"},
          Bad{"{\"a\": \x01}", "found 0x01"},
          Bad{std::string(100000, '['), "nesting deeper than 64 levels"}}) {
        auto r = ParseCatalogue(b.text);
        // One case is 100000 characters long, so a failure prints no more than the first 20.
        ASSERT_FALSE(r) << b.text.substr(0, 20);
        EXPECT_TRUE(r.error().starts_with("not JSON: ")) << r.error();
        EXPECT_NE(r.error().find(b.where), std::string::npos) << r.error();
        // Bytes such as \xff and \x01 from the cases must not be copied raw into the message, nor
        // a line break. Where char is signed, a byte from 0x80 up is negative and fails the first
        // comparison; where it is unsigned, it fails the second.
        for (char c : r.error())
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "unprintable byte in: " << r.error();
    }
}

}  // namespace
}  // namespace keyrain

namespace keyrain {
namespace {

// An added catalogue's songs carry on the numbering: the next id is taken, any other refused
// with a line naming the song, and the songs after it still come in.
TEST(Catalogue, AddedSongsTakeTheNextIdsOrAreRefusedByName) {
    const auto level = [](std::int32_t id, const char* name) {
        return InfoDataLevel(id, name, "S", 0, 0, 0);
    };
    std::vector<InfoDataLevel> levels{level(1, "One"), level(2, "Two")};
    std::vector<std::string> refused;
    // The next id starts at 3, one past the last song. Three takes it and moves it to 4; Clash
    // with 2 lies below and is taken already; Gap with 5 lies above. Neither refusal moves the
    // number on, so Four with 4 still fits.
    AppendCatalogue(
        levels, {level(3, "Three"), level(2, "Clash"), level(5, "Gap"), level(4, "Four")}, refused);
    std::vector<std::string> names;
    for (const InfoDataLevel& l : levels)
        names.push_back(l.nameLevel);
    EXPECT_EQ(names, (std::vector<std::string>{"One", "Two", "Three", "Four"}));
    EXPECT_EQ(refused, (std::vector<std::string>{
                           "The added song \"Clash\" (id 2) is left out: its id is taken; the "
                           "next free id is 4",
                           "The added song \"Gap\" (id 5) is left out: its id leaves a gap; the "
                           "next id is 4"}));
}

}  // namespace
}  // namespace keyrain
