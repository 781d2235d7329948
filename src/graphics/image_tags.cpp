/*
 * Reads an image tag from left to right into an ImageTag. One Cursor moves through a
 * NUL-terminated copy of the text: an optional filter block comes first, then either a ':' part or
 * a bare file name. A parser takes the cursor at its opening character, or just past it, and
 * leaves it after what it consumed, so the next can go on from there; the first error ends the
 * parse. The NUL stops the scans, which is why no length is passed along.
 */
#include "graphics/image_tags.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kaleid {

namespace {

// The tag as a NUL-terminated walk, the way the language was made to be read.
struct Cursor {
    const char* p;
    char at(size_t i = 0) const { return p[i]; }
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Decimal digits after any blanks; none read as 0. Values past the int
// range stay at its end.
int32_t read_unsigned(Cursor& c) {
    while (*c.p == ' ' || *c.p == '\t') ++c.p;
    // Clamping after each digit keeps v * 10 + 9 well inside 64 bits however long the number is;
    // 99999999999 reads as 2147483647.
    int64_t v = 0;
    while (is_digit(*c.p)) {
        v = std::min<int64_t>(v * 10 + (*c.p - '0'), INT32_MAX);
        ++c.p;
    }
    return static_cast<int32_t>(v);
}

// The font block's numbers: signs, then digits.
int32_t read_signed(Cursor& c) {
    // Each minus flips the sign, so --5 reads as 5 and +-5 as -5. The digits never give more than
    // INT32_MAX, so negating cannot overflow.
    bool negative = false;
    for (; *c.p == '+' || *c.p == '-'; ++c.p)
        if (*c.p == '-') negative = !negative;
    int64_t v = read_unsigned(c);
    return negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Six hex digits after a '#' (at c.p); steps over all seven bytes.
bool read_hex_colour(Cursor& c, uint32_t& rgb) {
    rgb = 0;
    for (int i = 1; i <= 6; ++i) {
        int d = hex_digit(c.at(i));  // stops at the NUL: it is no digit
        if (d < 0) return false;
        rgb = rgb << 4 | static_cast<uint32_t>(d);
    }
    c.p += 7;
    return true;
}

// Moves to the next `ch`; false at the end of the text.
bool seek(Cursor& c, char ch) {
    const char* found = std::strchr(c.p, ch);
    if (!found) return false;
    c.p = found;
    return true;
}

TagError parse_filters(Cursor& c, ImageTag& out) {
    ++c.p;  // '<'
    // Separators between filters are optional, and a repeated filter overwrites the earlier one. A
    // missing '>' meets the NUL, which matches no branch and is Malformed.
    for (;;) {
        char ch = *c.p;
        if (ch == '>') {
            ++c.p;
            return TagError::None;
        }
        if (ch == ' ' || ch == ',') {
            ++c.p;
        } else if (ch == 'b' || ch == 'B') {
            ++c.p;
            out.has_brightness = true;
            out.brightness = read_unsigned(c);
        } else if (ch == 'r' || ch == 'R') {
            if ((c.at(1) != 'g' && c.at(1) != 'G') || (c.at(2) != 'b' && c.at(2) != 'B'))
                return TagError::Malformed;
            c.p += 3;
            out.has_rgb = true;
            out.red_factor = read_unsigned(c);
            if (*c.p++ != ',') return TagError::Malformed;
            out.green_factor = read_unsigned(c);
            if (*c.p++ != ',') return TagError::Malformed;
            out.blue_factor = read_unsigned(c);
        } else {
            return TagError::Malformed;
        }
    }
}

// "/cells,delay,animation" after the '/'.
TagError parse_cells(Cursor& c, ImageTag& out) {
    out.cells = read_unsigned(c);
    // Cells divide the width; there is always at least one.
    if (out.cells < 1) return TagError::Malformed;
    if (!seek(c, ',')) return TagError::Malformed;
    ++c.p;
    if (*c.p == '<') {
        ++c.p;
        out.cell_delay = -1;
        out.cell_delays.clear();
        // Each round uses up at least one character or fails at the NUL, so a huge cell count ends
        // with the text. For /2,<100,300>,0 the list becomes 100, 300; only the last number must
        // be followed by '>'.
        for (int32_t i = 0; i < out.cells; ++i) {
            out.cell_delays.push_back(read_unsigned(c));
            char separator = *c.p;
            if (i == out.cells - 1 ? separator != '>' : separator == '\0')
                return TagError::Malformed;
            ++c.p;
        }
    } else {
        out.cell_delay = read_unsigned(c);
        out.cell_delays.clear();
    }
    if (!seek(c, ',')) return TagError::Malformed;
    ++c.p;
    out.anim_mode = read_unsigned(c);
    // A still picture takes StillCellDelay whatever delay was given, replacing even the -1 of a
    // list.
    if (out.anim_mode == static_cast<int32_t>(AnimMode::Still)) out.cell_delay = StillCellDelay;
    return TagError::None;
}

// ":s" after the 's'.
TagError parse_string_sprite(Cursor& c, ImageTag& out) {
    out.string_sprite = true;
    out.mode = TransparencyMode::Alpha;
    StringSpriteTag& t = out.text_sprite;
    if (*c.p == '/') {
        ++c.p;
        t.has_font = true;
        t.font_width = read_signed(c);
        if (!seek(c, ',')) return TagError::Malformed;
        ++c.p;
        t.font_height = read_signed(c);
        if (!seek(c, ',')) return TagError::Malformed;
        ++c.p;
        int32_t spacing = read_signed(c);
        // Added in 64 bits, since the sum of two large ints could overflow: width 20 and spacing 2
        // give a pitch of 22.
        t.pitch = saturate(int64_t{t.font_width} + spacing);
        if (*c.p == ',') {
            ++c.p;
            t.style = read_signed(c);
        }
        if (!seek(c, ';')) return TagError::Malformed;
        ++c.p;
    }
    // One cell per colour: #ffffff#ff0000Start gives two cells and the text Start. Until the limit
    // is reached a '#' must begin a colour; after eleven colours the rest is text even if it
    // starts with '#'.
    while (*c.p == '#' && t.colours.size() < MaxStringSpriteColours) {
        uint32_t rgb;
        if (!read_hex_colour(c, rgb)) return TagError::BadColour;
        t.colours.push_back(rgb);
    }
    if (t.colours.empty()) return TagError::NoTextColour;
    t.text = c.p;
    // The text is kept as well; for $12 the variable is 12, and anything after the digits is
    // ignored here.
    if (t.text.size() >= 2 && t.text[0] == '$' && is_digit(t.text[1])) {
        Cursor n{t.text.c_str() + 1};
        t.text_variable = read_unsigned(n);
    }
    out.cells = static_cast<int32_t>(t.colours.size());
    out.cell_delay = StillCellDelay;
    out.anim_mode = static_cast<int32_t>(AnimMode::Still);
    return TagError::None;
}

TagError parse_options(Cursor& c, ImageTag& out) {
    ++c.p;  // ':'
    out.has_options = true;
    while (*c.p == ' ' || *c.p == '\t') ++c.p;
    // For a, c, l and r only the first letter counts; the loop below skips the others. An unknown
    // letter, or a '/' at once, leaves mode empty, so the default applies.
    switch (*c.p) {
        case 'a':
        case 'c':
        case 'l':
        case 'r':
            out.mode = *c.p == 'a'   ? TransparencyMode::Alpha
                       : *c.p == 'c' ? TransparencyMode::Copy
                       : *c.p == 'l' ? TransparencyMode::LeftUp
                                     : TransparencyMode::RightUp;
            ++c.p;
            break;
        case '#': {
            uint32_t rgb;
            if (!read_hex_colour(c, rgb)) return TagError::BadColour;
            out.mode = TransparencyMode::ColorKey;
            out.key_red = static_cast<int32_t>(rgb >> 16);
            out.key_green = static_cast<int32_t>((rgb >> 8) & 0xFF);
            out.key_blue = static_cast<int32_t>(rgb & 0xFF);
            break;
        }
        case '!':
            ++c.p;
            out.mode = TransparencyMode::ColorKey;
            out.key_index = read_unsigned(c);
            break;
        case 'm': {
            ++c.p;
            // The name ends at '/' or ';' so that a cell specification may follow it; a mask path
            // therefore cannot contain '/'.
            size_t length = std::strcspn(c.p, "/;");
            out.has_mask = true;
            out.mask_file.assign(c.p, length);
            out.mode = TransparencyMode::Copy;
            c.p += length;
            break;
        }
        case 's':
            ++c.p;
            // No file name follows a string sprite: the rest of the tag is its text.
            return parse_string_sprite(c, out);
        default:
            break;
    }
    // Up to the ';' only a cell specification counts. Without a ';' the
    // option part has no end: a tag error rather than a guess.
    while (*c.p != ';') {
        if (*c.p == '\0') return TagError::Malformed;
        if (*c.p == '/') {
            ++c.p;
            if (TagError e = parse_cells(c, out); e != TagError::None) return e;
        } else {
            ++c.p;
        }
    }
    ++c.p;
    out.file_name = c.p;
    return TagError::None;
}

}  // namespace

TagError parse_image_tag(std::string_view tag, ImageTag& out) {
    out = ImageTag{};
    // The copy supplies the NUL the cursor relies on. Without a NUL in the tag, find gives npos
    // and MaxTagLength is the limit.
    std::string text(tag.substr(0, std::min(tag.find('\0'), MaxTagLength)));
    Cursor c{text.c_str()};
    if (*c.p == '*') {
        out.placeholder = true;
        return TagError::None;
    }
    if (*c.p == '<')
        if (TagError e = parse_filters(c, out); e != TagError::None) return e;
    if (*c.p == ':') return parse_options(c, out);
    out.file_name = c.p;
    return TagError::None;
}

}  // namespace kaleid
