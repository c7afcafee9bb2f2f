/*
 * Splits label text into runs of literal text and tags, and converts between UTF-8 bytes and code
 * points. The parser walks the bytes once, tries a tag at each '<', and on a match emits the
 * literal stretch before it and then the tag. Text runs are views into the source, so that string
 * must outlive them. The parser needs no decoding, because '<' is ASCII and cannot occur inside a
 * multi-byte UTF-8 sequence.
 */
#include "platform/text/rich_text.h"

#include <string>

#include "platform/core/misuse.h"

namespace keyrain::platform {

namespace {

// Reads "<name=digits>" at the start of `s`; returns the tag's length, or 0
// when it is not exactly that form with a value in 0..max.
std::size_t MatchValueTag(std::string_view s, std::string_view name, int max, int& value) {
    // For "<size=24>" head is 6, the digits sit at 6 and 7, '>' at 8, and the result is 9. The
    // length test below asks for at least one digit and the '>' after the head.
    const std::size_t head = 1 + name.size() + 1;  // '<' name '='
    if (s.size() < head + 2 || s[0] != '<' || s.substr(1, name.size()) != name ||
        s[1 + name.size()] != '=')
        return 0;
    long long v = 0;
    std::size_t i = head;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Checked after each digit, so v stays small however long the digit string is and cannot
        // overflow.
        if (v > max) return 0;
    }
    if (i == head || i >= s.size() || s[i] != '>') return 0;
    // Written only on a full match, so a failed try leaves the caller's value alone.
    value = static_cast<int>(v);
    return i + 1;
}

void AppendText(std::vector<RichRun>& out, std::string_view whole, std::size_t begin,
                std::size_t end) {
    if (begin == end) return;
    // Literal pieces are contiguous in the source, so a run simply grows.
    if (!out.empty() && out.back().kind == RichRunKind::Text &&
        out.back().text.data() + out.back().text.size() == whole.data() + begin) {
        out.back().text =
            std::string_view(out.back().text.data(), out.back().text.size() + end - begin);
        return;
    }
    out.push_back({RichRunKind::Text, whole.substr(begin, end - begin), 0});
}

}  // namespace

// "x<size=20>y</size>" gives Text "x", Size 20, Text "y", SizeEnd. A size still open at the end of
// the text gets no SizeEnd run.
void ParseRichText(std::string_view text, std::vector<RichRun>& out) {
    out.clear();
    static constexpr std::string_view kSizeEnd = "</size>";
    int openSizes = 0;
    std::size_t literalStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        std::string_view rest = text.substr(i);
        RichRun tag;
        std::size_t length = 0;
        if ((length = MatchValueTag(rest, "sprite", kMaxRichSpriteIndex, tag.value)) != 0) {
            tag.kind = RichRunKind::Sprite;
        } else if ((length = MatchValueTag(rest, "size", kMaxRichSize, tag.value)) != 0 &&
                   tag.value > 0) {
            tag.kind = RichRunKind::Size;
            ++openSizes;
        } else if (openSizes > 0 && rest.starts_with(kSizeEnd)) {
            length = kSizeEnd.size();
            tag.kind = RichRunKind::SizeEnd;
            --openSizes;
        } else {
            // Also reached by "<size=0>", which matches the form but fails the test for a positive
            // value. literalStart stays put, so the '<' joins the literal around it.
            ++i;  // not a tag: the '<' is text
            continue;
        }
        AppendText(out, text, literalStart, i);
        out.push_back(tag);
        i += length;
        literalStart = i;
    }
    AppendText(out, text, literalStart, text.size());
}

// The shifts bind tighter than & and |. U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendCodePoint(std::string& out, char32_t cp) {
    const auto byte = [&out](char32_t b) { out.push_back(static_cast<char>(b)); };
    if (cp < 0x80) {
        byte(cp);
    } else if (cp < 0x800) {
        byte(0xC0 | cp >> 6);
        byte(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        byte(0xE0 | cp >> 12);
        byte(0x80 | (cp >> 6 & 0x3F));
        byte(0x80 | (cp & 0x3F));
    } else {
        byte(0xF0 | cp >> 18);
        byte(0x80 | (cp >> 12 & 0x3F));
        byte(0x80 | (cp >> 6 & 0x3F));
        byte(0x80 | (cp & 0x3F));
    }
}

char32_t NextCodePoint(std::string_view s, std::size_t& pos) {
    if (pos >= s.size())
        Misuse("NextCodePoint: position " + std::to_string(pos) + " is past the end of a text of " +
               std::to_string(s.size()) + " bytes");
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;  // overlong
        if (lead == 0xED) hi = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;  // overlong
        if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        ++pos;
        return kReplacementCharacter;
    }
    std::size_t k = pos + 1;
    for (int n = 1; n < length; ++n, ++k) {
        const unsigned char min = n == 1 ? lo : 0x80;
        const unsigned char max = n == 1 ? hi : 0xBF;
        // For E2 82 41 this stops at 41, having skipped two bytes, and the next call returns 'A'.
        // ED A0 80 fails at its second byte, so it yields three replacement characters, one per
        // byte.
        if (k >= s.size() || byte(k) < min || byte(k) > max) {
            pos = k;  // the bytes so far were a valid prefix: skip them together
            return kReplacementCharacter;
        }
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    pos = k;
    return cp;
}

}  // namespace keyrain::platform
