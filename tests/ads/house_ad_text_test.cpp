// The house advert's text: which texts give a name and a store id, and what
// of each survives.
#include "ads/house_ad_text.h"

#include <gtest/gtest.h>

#include <string>

namespace keyrain {
namespace {

// The text is split at underscores: the first field is the name, the second the store id, and
// further fields are dropped, so "Tile Party_com.keyrain.party_more_fields" gives "Tile Party" and
// "com.keyrain.party".
TEST(HouseAdText, NameAndStoreIdOrWhyNot) {
    struct Case {
        std::string text;
        bool ok;
        std::string name, id;
    };
    // Tags go in a single pass and leftover angle brackets are dropped, so what remains cannot
    // form a new tag: "<<sprite=1>sprite=1>Go" ends as "sprite=1Go". White space around an id is
    // trimmed, but inside it rejects the text. The last row fails on length, with an id of 4 + 255
    // = 259 characters.
    const Case cases[] = {
        {"Tile Party_com.keyrain.party", true, "Tile Party", "com.keyrain.party"},
        {"Tile Party_com.keyrain.party_more_fields", true, "Tile Party", "com.keyrain.party"},
        {"Tile Party_com.keyrain.party\n", true, "Tile Party", "com.keyrain.party"},
        {"Tile Party_ com.keyrain.party \r\n\t", true, "Tile Party", "com.keyrain.party"},
        {"\xEF\xBB\xBFTile\n\tParty _com.k2.p_3", true, "Tile Party", "com.k2.p"},
        {"<sprite=3>Tile<size=90> Party</size>_com.a.b", true, "Tile Party", "com.a.b"},
        {"<<sprite=1>sprite=1>Go_com.a.b", true, "sprite=1Go", "com.a.b"},
        {"A < B >_com.a.b", true, "A", "com.a.b"},
        {"A < B_com.a.b", true, "A B", "com.a.b"},
        {"Caf\xC3\xA9 \xFF_com.a.b", true, "Caf\xC3\xA9 \xEF\xBF\xBD", "com.a.b"},
        {"Tile Party", false, "", ""},
        {"", false, "", ""},
        {"_com.a.b", false, "", ""},
        {"<sprite=1>_com.a.b", false, "", ""},
        {"Tile Party_", false, "", ""},
        {"Tile Party_com", false, "", ""},
        {"Tile Party_com..b", false, "", ""},
        {"Tile Party_com.1b", false, "", ""},
        {"Tile Party_com.b.", false, "", ""},
        {"Tile Party_com.a b", false, "", ""},
        {"Tile Party_com.a\nb", false, "", ""},
        {"Tile Party_com.a&x=1", false, "", ""},
        {"Tile Party_com.caf\xC3\xA9", false, "", ""},
        {"Tile Party_com." + std::string(255, 'a'), false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseHouseAdText(c.text);
        ASSERT_EQ(parsed.ok(), c.ok) << parsed.error();
        if (!c.ok) {
            // A rejected text has to say why; its name and id columns are not compared.
            EXPECT_FALSE(parsed.error().empty());
            continue;
        }
        EXPECT_EQ(parsed.value().name, c.name);
        EXPECT_EQ(parsed.value().storeId, c.id);
    }
}

TEST(HouseAdText, ALongNameIsCutWithAnEllipsis) {
    // The two spaces collapse to one, leaving 29 + 1 + 4 = 34 characters, over the limit of 30.
    // The cut leaves no space before the ellipsis, which itself counts as the 30th character.
    const std::string name = PlainHouseAdName(std::string(29, 'x') + "  yyyy");
    EXPECT_EQ(name, std::string(29, 'x') + "\xE2\x80\xA6");
    EXPECT_EQ(PlainHouseAdName(std::string(30, 'x')), std::string(30, 'x'));
}

}  // namespace
}  // namespace keyrain
