/*
 * Turns the raw text of an advert into a name and an identifier, or an error saying why it was
 * refused. ParseHouseAdText cuts the text at its underscores and treats the two fields
 * differently: PlainHouseAdName rewrites the name until it can be shown, while IsStorePackageName
 * only accepts or refuses the identifier. Nothing here keeps state between calls.
 */
#include "ads/house_ad_text.h"

#include "platform/text/rich_text.h"

namespace keyrain {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text with every "<...>" span removed, then any angle bracket left over.
std::string WithoutTags(std::string_view s) {
    // "a<b>c<d" becomes "acd": a closed span goes whole, an unclosed bracket goes alone.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') {
            const std::size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        if (s[i] != '<' && s[i] != '>') out += s[i];
    }
    return out;
}

}  // namespace

bool IsStorePackageName(std::string_view id) {
    if (id.empty() || id.size() > kMaxStoreIdLength) return false;
    int parts = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = id.find('.', start);
        const std::string_view part =
            id.substr(start, dot == std::string_view::npos ? id.size() - start : dot - start);
        // The empty test catches a leading, doubled or trailing dot; for "com." the second part
        // starts at the very end of the text and is empty.
        if (part.empty() || !IsLetter(part.front())) return false;
        for (char c : part)
            if (!IsLetter(c) && !IsDigit(c) && c != '_') return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts >= 2;
}

std::string PlainHouseAdName(std::string_view name) {
    const std::string untagged = WithoutTags(name);
    const std::string_view s = untagged;
    std::u32string kept;
    bool space = false;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = platform::NextCodePoint(s, i);
        if (c == 0xFEFF) continue;  // a byte-order mark is no character
        // Blanks are only remembered here and written before the next kept character, so "  A  B "
        // gives "A B" with nothing at either end.
        if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029) {
            space = true;
            continue;
        }
        if (space && !kept.empty()) kept += U' ';
        space = false;
        kept += c;
    }
    if (kept.size() > kMaxHouseAdNameLength) {
        // One place is left for the ellipsis: 31 code points become 29 and the ellipsis, or fewer
        // when spaces stood at the cut.
        kept.resize(kMaxHouseAdNameLength - 1);
        while (!kept.empty() && kept.back() == U' ')
            kept.pop_back();
        kept += U'\u2026';
    }
    std::string out;
    for (char32_t c : kept)
        platform::AppendCodePoint(out, c);
    return out;
}

platform::Result<HouseAdText> ParseHouseAdText(std::string_view text) {
    using R = platform::Result<HouseAdText>;
    const std::size_t first = text.find('_');
    if (first == std::string_view::npos)
        return R::Fail("the text has no \"_\" between name and id");
    std::string_view id = text.substr(first + 1);
    // With no second "_", find returns npos and substr takes the whole rest.
    id = Trim(id.substr(0, id.find('_')));
    HouseAdText ad{PlainHouseAdName(text.substr(0, first)), std::string(id)};
    if (ad.name.empty()) return R::Fail("the text has no name before its \"_\"");
    // The refused identifier is cleaned and shortened like a name before it goes into the message.
    if (!IsStorePackageName(ad.storeId))
        return R::Fail("\"" + PlainHouseAdName(id) + "\" is not a store package name");
    return ad;
}

}  // namespace keyrain
