/*
 * Turns the two bytes of a text unit into a box of 0 and 255 coverage pixels. A request is
 * answered from the coverage cache or goes to draw_unit, which finds a face for the script's font
 * name through fontconfig, decodes the bytes, and scales, turns and renders the glyph outlines
 * with FreeType. HarfBuzz is used just to find vertical forms. The shared source sets itself up on
 * first use and keeps its faces, sizes and tables between calls; it takes no lock, so calls must
 * not overlap. A synthetic source draws plain blocks without any font.
 */
#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/text_codec.h"

namespace kaleid {
namespace {

// Beyond these a glyph could not fit any box the engine allocates, and FreeType
// refuses sizes above 0xFFFF pixels anyway.
constexpr int32_t kMaxFontPixels = 8192;
// Repeated characters cost a lookup; the cache is emptied when it outgrows this.
constexpr size_t kCoverageCacheBytes = 32u << 20;
// In pixels, one byte each: a 512 by 512 box is exactly this size and is still cached.
constexpr size_t kLargestCachedUnit = 256u << 10;
// When a face reaches this many sizes, size_for frees them all and starts again.
constexpr size_t kSizesPerFace = 64;
// Hinted for the monochrome target, outlines only (an embedded bitmap could be
// neither rotated nor emboldened): the same pixels on every run.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP;

// The gap from 0xA0 to 0xDF holds the single-byte half-width katakana, which must not swallow the
// byte after them.
bool is_lead_byte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail_byte(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// ---- face names

std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        // The number of continuation bytes the first byte announces; -1 for a byte that cannot
        // start a character.
        int extra = c < 0x80            ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        bool ok = extra >= 0 && i + extra < s.size();
        // The mask keeps the payload bits of the first byte: 0x1F, 0x0F and 0x07 for one, two and
        // three continuation bytes.
        char32_t cp = extra > 0 ? c & (0x3F >> extra) : c;
        for (int k = 1; ok && k <= extra; ++k) {
            uint8_t t = static_cast<uint8_t>(s[i + k]);
            ok = (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3F);
        }
        // A broken or cut-off sequence gives U+FFFD and moves on by one byte, so decoding picks up
        // again at the next good character. The bytes E3 81 at the end of the text give two
        // replacements.
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? extra + 1 : 1;
    }
    return out;
}

// Encodes one code point: U+3042 takes the three-byte branch and becomes E3 81 82.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Scripts spell the Windows faces every way: full- or half-width letters, with
// or without the space, any letter case. Fold those differences away.
std::string fold_face_name(std::string_view utf8) {
    std::string out;
    for (char32_t cp : decode_utf8(utf8)) {
        // Full-width forms lie 0xFEE0 above ASCII. This comes before the case step so that
        // full-width U+FF2D becomes `M` and then `m`.
        if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0;
        if (cp == U' ' || cp == 0x3000) continue;
        if (cp >= U'A' && cp <= U'Z') cp += U'a' - U'A';
        append_utf8(out, cp);
    }
    return out;
}

// fontconfig knows nothing of the Windows Japanese faces: a bare match of
// "ＭＳ ゴシック" returns a Latin font. The IPA fonts have the same metrics
// and the same split into fixed-pitch and proportional faces.
struct FaceAlias {
    const char* folded;
    const char* family;
};
// The keys must be spelled as fold_face_name leaves them: lower case, half-width letters, no
// spaces. It does not fold half-width katakana, hence the separate entries for those spellings.
constexpr FaceAlias kWindowsFaces[] = {
    {"msゴシック", "IPAGothic"},   {"msｺﾞｼｯｸ", "IPAGothic"},    {"msgothic", "IPAGothic"},
    {"mspゴシック", "IPAPGothic"}, {"mspｺﾞｼｯｸ", "IPAPGothic"},  {"mspgothic", "IPAPGothic"},
    {"msuiゴシック", "IPAPGothic"}, {"msuigothic", "IPAPGothic"}, {"ms明朝", "IPAMincho"},
    {"msmincho", "IPAMincho"},     {"msp明朝", "IPAPMincho"},     {"mspmincho", "IPAPMincho"},
};
// Tried when the requested name leads to no usable face.
constexpr const char* kFallbackFamily = "IPAGothic";

// What fontconfig found: the file, the face's index within it (a collection holds several) and the
// family name of the match.
struct FontFile {
    std::string path;
    int index = 0;
    std::string family;
};

// Outline fonts for Japanese text.
FcPattern* japanese_pattern() {
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    // The pattern holds its own copy. The pattern itself belongs to the caller, who destroys it.
    FcLangSetDestroy(langs);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    return pattern;
}

// Always asked with lang=ja, and only a font that covers Japanese is taken.
std::optional<FontFile> match_japanese(FcConfig* config, const std::string& family) {
    FcPattern* pattern = japanese_pattern();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig expects both substitutions before a match: the configured rules first, then
    // defaults for what is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<FontFile> found;
    FcLangSet* covered = nullptr;
    FcChar8* file = nullptr;
    FcChar8* name = nullptr;
    int index = 0;
    // FcFontMatch returns the nearest font even when it lacks what was asked for, so the language
    // is checked on the result.
    if (FcPatternGetLangSet(match, FC_LANG, 0, &covered) == FcResultMatch &&
        FcLangSetHasLang(covered, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetString(match, FC_FAMILY, 0, &name);
        // The strings point into `match`, so they are copied before it is destroyed.
        found = FontFile{reinterpret_cast<const char*>(file), index,
                         name ? reinterpret_cast<const char*>(name) : ""};
    }
    FcPatternDestroy(match);
    return found;
}

// ---- faces

struct Face {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    FontFile file;
    // Font design units per em; the fields below use the same units.
    int32_t em = 0;
    // The cell a Windows font of height H fills: ascent + descent = H.
    int32_t ascent = 0, descent = 0;
    // The bottom of the em square that full-width glyphs are drawn in.
    int32_t em_bottom = 0;
    // Keyed by x and y pixels per em in 26.6. A null value records a size that FreeType refused,
    // so it is not tried again.
    std::map<std::pair<FT_F26Dot6, FT_F26Dot6>, FT_Size> sizes;
    // Code point to the glyph for upright columns, filled by vertical_glyph.
    std::unordered_map<uint32_t, uint32_t> vertical_glyphs;

    ~Face() {
        if (hb) hb_font_destroy(hb);
        if (ft) FT_Done_Face(ft);  // and every size made for it
    }
};

// Sets the em and cell measures and leaves ascent + descent above zero, because draw_unit divides
// by the sum. open() has already turned away faces with an em of 0.
void read_metrics(Face& face) {
    face.em = face.ft->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face.ft, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF.
    bool has_os2 = os2 && os2->version != 0xFFFF;
    if (has_os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        face.ascent = os2->usWinAscent;
        face.descent = os2->usWinDescent;
    } else {
        face.ascent = face.ft->ascender;
        // FreeType gives the descender as negative below the baseline, while usWinDescent is
        // already positive there.
        face.descent = -face.ft->descender;
    }
    if (face.ascent + face.descent <= 0) {
        // Last resort when the font states no usable heights: an em of 2048 gives 1792 above the
        // baseline and 256 below.
        face.ascent = face.em * 7 / 8;
        face.descent = face.em - face.ascent;
    }
    // Typographic heights that add up to one em state the em square directly. Otherwise the
    // descent is scaled from the cell to the em: descent 300 in a cell of 1200 with an em of 1000
    // gives -250.
    if (has_os2 && os2->sTypoAscender - os2->sTypoDescender == face.em)
        face.em_bottom = os2->sTypoDescender;
    else
        face.em_bottom = static_cast<int32_t>(-int64_t(face.descent) * face.em /
                                              (face.ascent + face.descent));
}

// A byte of a monochrome bitmap as its eight pixels, most significant bit first.
const auto kBitsAsPixels = [] {
    // 0xA0, for example, becomes 255, 0, 255 and five zeros, so blit looks up a whole byte instead
    // of testing bits.
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (int v = 0; v < 256; ++v)
        for (int k = 0; k < 8; ++k) table[v][k] = (v & (0x80 >> k)) ? 255 : 0;
    return table;
}();

// The pixels of a monochrome bitmap whose top-left lands at (left, top), clipped.
void blit(const FT_Bitmap& bitmap, int32_t left, int32_t top, uint8_t* box, int32_t width,
          int32_t height) {
    int32_t rows = static_cast<int32_t>(bitmap.rows);
    int32_t cols = static_cast<int32_t>(bitmap.width);
    int32_t pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    // The visible columns of the bitmap: with left -3, 10 columns and a box 5 wide, columns 3 to 7
    // land on box columns 0 to 4.
    int32_t x0 = std::max(0, -left), x1 = std::min(cols, width - left);
    for (int32_t r = std::max(0, -top); r < rows && top + r < height; ++r) {
        // An upward flow keeps the bottom row first in memory.
        const uint8_t* src = bitmap.buffer + int64_t(bitmap.pitch < 0 ? rows - 1 - r : r) * pitch;
        uint8_t* row = box + int64_t(top + r) * width;
        for (int32_t j = x0 >> 3; x0 < x1 && j <= (x1 - 1) >> 3; ++j) {
            if (!src[j]) continue;
            const uint8_t* bits = kBitsAsPixels[src[j]].data();
            // Keeps within both the visible range and this byte's eight columns. Pixels are ORed
            // in, so overlapping bold copies and neighbouring characters do not erase each other.
            for (int32_t c = std::max(x0, j * 8), end = std::min(x1, j * 8 + 8); c < end; ++c)
                row[left + c] |= bits[c - j * 8];
        }
    }
}

// Owns the libraries, the faces and the caches. A name leads to a Face through by_name_, which
// points into files_; faces are not dropped before the source is destroyed, so those pointers stay
// good.
class FreeTypeGlyphSource final : public GlyphSource {
public:
    // The faces must go while the FreeType library still exists. Left to the members' own
    // destruction they would go after this body, when the library is already closed.
    ~FreeTypeGlyphSource() override {
        by_name_.clear();
        files_.clear();
        if (library_) FT_Done_FreeType(library_);
        if (config_) FcConfigDestroy(config_);
    }

    void render_unit(const FontRequest& font, const uint8_t bytes[2], uint8_t* coverage,
                     int32_t width, int32_t height) override {
        if (width <= 0 || height <= 0 || !coverage) return;
        size_t area = size_t(width) * size_t(height);
        // Cleared before the font is checked, so a request that cannot be drawn gives an empty
        // box, not old pixels.
        std::memset(coverage, 0, area);
        // A width of 0 is allowed and means natural proportions. Its limit is half that of the
        // height because the em is twice the width.
        if (font.height <= 0 || font.width < 0 || font.height > kMaxFontPixels ||
            font.width > kMaxFontPixels / 2)
            return;
        std::string key = font.face_sjis;
        // All that shapes the pixels besides the face name. The last number packs the flags and
        // the two bytes: bold with 82 A0 gives 0xA08201.
        int32_t numbers[] = {font.height, font.width, width, height,
                             (font.bold ? 1 : 0) | (font.vertical ? 2 : 0) | bytes[0] << 8 |
                                 bytes[1] << 16};
        // Ends the name, whose length varies, before the fixed-size numbers.
        key.push_back('\0');
        key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
        if (auto it = coverage_cache_.find(key); it != coverage_cache_.end()) {
            // The box size is part of the key, so a stored entry has exactly `area` bytes.
            std::memcpy(coverage, it->second.data(), area);
            return;
        }
        draw_unit(font, bytes, coverage, width, height);
        if (area > kLargestCachedUnit) return;
        // Emptied as a whole instead of tracking which entries are old. Afterwards any unit that
        // passed the size check above fits. Keys are not counted.
        if (cached_bytes_ + area > kCoverageCacheBytes) {
            coverage_cache_.clear();
            cached_bytes_ = 0;
        }
        coverage_cache_.emplace(std::move(key), std::vector<uint8_t>(coverage, coverage + area));
        cached_bytes_ += area;
    }

    std::string family_for(std::string_view face_sjis) {
        // The `@` asks for vertical forms and is not part of the font's name; draw_unit strips it
        // too.
        if (!face_sjis.empty() && face_sjis[0] == '@') face_sjis.remove_prefix(1);
        Face* face = face_named(face_sjis);
        return face ? face->file.family : std::string();
    }

    const Face* face_for_measurements(std::string_view face_sjis) { return face_named(face_sjis); }

    // Null when fontconfig could not load its configuration.
    FcConfig* config() {
        start();
        return config_;
    }

private:
    // Fonts are looked for on first use, so that runs that draw no text never pay.
    void start() {
        if (started_) return;
        // Set before the attempt, so a failed setup is not repeated for every character.
        started_ = true;
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
        config_ = FcInitLoadConfigAndFonts();
    }

    Face* face_named(std::string_view name_sjis) {
        std::string name(name_sjis);
        if (auto it = by_name_.find(name); it != by_name_.end()) return it->second;
        start();
        Face* face = nullptr;
        if (library_ && config_) {
            std::string utf8 = cp932_to_utf8(name);
            std::string folded = fold_face_name(utf8);
            std::string family = utf8;
            for (const FaceAlias& alias : kWindowsFaces)
                if (folded == alias.folded) family = alias.family;
            std::optional<FontFile> file = match_japanese(config_, family);
            if (file) face = open(*file);
            // Skipped when the fallback is the family that has just failed.
            if (!face && family != kFallbackFamily) {
                file = match_japanese(config_, kFallbackFamily);
                if (file) face = open(*file);
            }
        }
        by_name_.emplace(std::move(name), face);
        return face;
    }

    // Opens each file and index once, so several names that lead to the same font share one Face
    // with its sizes and vertical glyphs.
    Face* open(const FontFile& file) {
        auto key = std::make_pair(file.path, file.index);
        if (auto it = files_.find(key); it != files_.end()) return it->second.get();
        auto face = std::make_unique<Face>();
        face->file = file;
        if (FT_New_Face(library_, file.path.c_str(), file.index, &face->ft) != 0) face->ft = nullptr;
        // Glyphs are scaled from outlines and looked up by Unicode code point, and the metrics
        // divide by the em, so a face that lacks one of these is refused.
        if (face->ft && (!FT_IS_SCALABLE(face->ft) || face->ft->units_per_EM == 0 ||
                         FT_Select_Charmap(face->ft, FT_ENCODING_UNICODE) != 0)) {
            FT_Done_Face(face->ft);
            face->ft = nullptr;
        }
        Face* result = nullptr;
        if (face->ft) {
            read_metrics(*face);
            hb_blob_t* blob = hb_blob_create_from_file(file.path.c_str());
            hb_face_t* hb_face = hb_face_create(blob, file.index);
            face->hb = hb_font_create(hb_face);
            // HarfBuzz objects are reference counted: the font keeps the face and the face keeps
            // the blob, so only our own references are dropped.
            hb_face_destroy(hb_face);
            hb_blob_destroy(blob);
            result = face.get();
        }
        // A null entry records a font that cannot be used, so the file is not opened again.
        files_.emplace(std::move(key), result ? std::move(face) : nullptr);
        return result;
    }

    // x and y are pixels per em in 26.6, one size object each, so that changing
    // between the text window's font and a ruby or sprite font costs nothing.
    FT_Size size_for(Face& face, FT_F26Dot6 x, FT_F26Dot6 y) {
        auto key = std::make_pair(x, y);
        if (auto it = face.sizes.find(key); it != face.sizes.end()) return it->second;
        if (face.sizes.size() >= kSizesPerFace) {
            for (auto& [unused, size] : face.sizes)
                if (size) FT_Done_Size(size);
            face.sizes.clear();
        }
        FT_Size size = nullptr;
        if (FT_New_Size(face.ft, &size) == 0) {
            // FT_Request_Size changes the face's active size, so the new one is made active first.
            FT_Activate_Size(size);
            FT_Size_RequestRec request = {FT_SIZE_REQUEST_TYPE_NOMINAL, x, y, 0, 0};
            if (FT_Request_Size(face.ft, &request) != 0) {
                FT_Done_Size(size);
                size = nullptr;
            }
        }
        face.sizes.emplace(key, size);
        return size;
    }

    // The glyph that the font's vertical-writing substitution puts in place of
    // a full-width character ("ー", "（", "、" …), or the glyph itself.
    uint32_t vertical_glyph(Face& face, uint32_t code_point, uint32_t glyph) {
        // The plain glyph is stored first and stays as the answer unless shaping finds a better
        // one, so each character is shaped once per face.
        auto [it, fresh] = face.vertical_glyphs.try_emplace(code_point, glyph);
        if (!fresh) return it->second;
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_codepoints(buffer, &code_point, 1, 0, 1);
        hb_buffer_guess_segment_properties(buffer);
        hb_script_t script = hb_buffer_get_script(buffer);
        // Punctuation and the long vowel mark are "common"; the font files its
        // vertical forms under the Japanese scripts.
        if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN)
            hb_buffer_set_script(buffer, HB_SCRIPT_HAN);
        hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
        hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
        hb_feature_t vert = {HB_TAG('v', 'e', 'r', 't'), 1, HB_FEATURE_GLOBAL_START,
                             HB_FEATURE_GLOBAL_END};
        hb_shape(face.hb, buffer, &vert, 1);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        // Only a single glyph that exists can take the character's place; 0 is the font's missing
        // glyph.
        if (count == 1 && info[0].codepoint != 0) it->second = info[0].codepoint;
        hb_buffer_destroy(buffer);
        return it->second;
    }

    // 0: nothing to draw (a control byte, a blank lead byte, bytes that are not
    // Shift_JIS). The converter is slow to open, so a lead byte's whole row of
    // characters is converted the first time one of them is met.
    uint32_t decode(uint8_t lead, uint8_t trail) {
        // The tables do not change size, so this reference stays good while the row is filled in.
        // `trail` must pass is_trail_byte, or the loop never reaches its slot.
        uint32_t& slot = double_[lead << 8 | trail];
        if (slot != kUndecoded) return slot;
        std::string row;
        // Leaves out 0x7F, which makes 188 pairs, 376 bytes, for one conversion.
        for (int t = 0x40; t <= 0xFC; ++t)
            if (is_trail_byte(uint8_t(t))) row += {char(lead), char(t)};
        // Each pair converts to one character or one replacement.
        std::u32string text = decode_utf8(cp932_to_utf8(row));
        for (size_t i = 0; i < row.size() / 2; ++i) {
            char32_t cp = i < text.size() ? text[i] : 0xFFFD;
            double_[lead << 8 | uint8_t(row[2 * i + 1])] = drawable(cp) ? cp : 0;
        }
        return slot;
    }
    uint32_t decode(uint8_t single) {
        // Single bytes are converted one at a time, each on its first use.
        uint32_t& slot = single_[single];
        if (slot == kUndecoded) {
            std::u32string text = decode_utf8(cp932_to_utf8(std::string(1, char(single))));
            slot = text.size() == 1 && drawable(text[0]) ? text[0] : 0;
        }
        return slot;
    }
    // Drops control characters and the replacement character. A space passes; its outline is
    // empty, but its advance still counts.
    static bool drawable(char32_t cp) { return cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0) && cp != 0xFFFD; }

    // Draws into a box that render_unit has cleared. Each character is loaded at its size, turned
    // as needed, rendered and merged in at the pen, which then moves on by the advance.
    void draw_unit(const FontRequest& font, const uint8_t bytes[2], uint8_t* box, int32_t width,
                   int32_t height) {
        std::string_view name = font.face_sjis;
        bool vertical_forms = !name.empty() && name[0] == '@';
        if (vertical_forms) name.remove_prefix(1);
        Face* face = face_named(name);
        if (!face) return;

        struct Character {
            uint32_t code_point;
            bool full_width;
        } characters[2];
        int count = 0;
        // A lead byte makes one full-width character, or none with a bad trail byte. Otherwise
        // there are two half-width ones, and a byte that gives nothing keeps its place with code
        // point 0, so that the second character does not slide into the first half.
        if (is_lead_byte(bytes[0])) {
            if (is_trail_byte(bytes[1]))
                characters[count++] = {decode(bytes[0], bytes[1]), true};
        } else {
            for (int k = 0; k < 2; ++k) {
                bool single = bytes[k] != 0 && !is_lead_byte(bytes[k]);
                characters[count++] = {single ? decode(bytes[k]) : 0, false};
            }
        }

        // Windows sizes: the height is the whole cell (ascent + descent), the
        // width the half-width advance. Full-width CJK glyphs are one em, so an
        // em of twice the width fills the cell exactly; the faces' average
        // widths (956 units of 2048 in IPA P Gothic) would push them past it.
        int32_t cell = face->ascent + face->descent;
        // 26.6 pixels per em, rounded. For height 24, an em of 2000 and a cell of 2400 this gives
        // 1280, which is 20 pixels.
        FT_F26Dot6 y_ppem = (int64_t(font.height) * 64 * face->em + cell / 2) / cell;
        // Twice the half width in 26.6: width 12 gives 1536, an em of 24 pixels.
        FT_F26Dot6 x_ppem = font.width > 0 ? FT_F26Dot6(font.width) * 128 : y_ppem;
        // Pixels from the top of the cell: with the numbers above and an ascent of 1800, row 18.
        int32_t baseline = static_cast<int32_t>((int64_t(font.height) * face->ascent + cell / 2) / cell);
        FT_Size lying = size_for(*face, x_ppem, y_ppem);
        // The face has one slot, which every load overwrites, so a glyph is finished before the
        // next is loaded.
        FT_GlyphSlot slot = face->ft->glyph;

        int32_t pen = 0;
        for (int k = 0; k < count; ++k) {
            const Character& ch = characters[k];
            // Half an em, used when no glyph can be drawn, so that the pen still moves on.
            FT_Pos advance = x_ppem / 2;
            // In a vertical-forms face a full-width glyph is turned a quarter to
            // the left and scaled with the axes swapped, so that the run's quarter
            // turn to the right stands it upright in the column.
            bool stand = vertical_forms && ch.full_width;
            FT_Size size = stand ? size_for(*face, y_ppem, x_ppem) : lying;
            uint32_t glyph = ch.code_point ? FT_Get_Char_Index(face->ft, ch.code_point) : 0;
            if (stand && glyph) glyph = vertical_glyph(*face, ch.code_point, glyph);
            if (glyph && size && FT_Activate_Size(size) == 0 &&
                FT_Load_Glyph(face->ft, glyph, kLoadFlags) == 0 &&
                slot->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Outline* outline = &slot->outline;
                if (stand) {
                    // This size was requested with the axes swapped, so the em along its y axis is
                    // x_ppem, the full-width step along the run.
                    advance = FT_MulFix(face->em, size->metrics.y_scale);
                    FT_Pos centre_x = FT_MulFix(face->em, size->metrics.x_scale) / 2;
                    // The middle of the em square above the baseline, em_bottom + em / 2 scaled:
                    // with -250 and 1000 it is 250 units up.
                    FT_Pos centre_y = FT_MulFix(2 * face->em_bottom + face->em, size->metrics.y_scale) / 2;
                    // Takes (x, y) to (-y, x), which puts the square's centre at (-centre_y,
                    // centre_x); the translation below starts from there.
                    FT_Matrix left_turn = {0, -0x10000, 0x10000, 0};
                    FT_Outline_Transform(outline, &left_turn);
                    // The em square's centre to the middle of the character's cell.
                    FT_Outline_Translate(outline, advance / 2 + centre_y,
                                         FT_Pos(baseline) * 64 - FT_Pos(font.height) * 32 - centre_x);
                } else {
                    advance = slot->advance.x;
                }
                int32_t origin_x = pen, origin_y = baseline, along_x = 1, along_y = 0;
                // Here the run goes down the box. Turning takes (x, y) to (y, -x), so the ascent
                // points right and the baseline becomes a vertical line: height 24 with baseline
                // 18 puts it at column 6, leaving room for the descent on its left.
                if (font.vertical) {
                    FT_Matrix right_turn = {0, 0x10000, -0x10000, 0};
                    FT_Outline_Transform(outline, &right_turn);
                    origin_x = font.height - baseline;
                    origin_y = pen;
                    along_x = 0, along_y = 1;
                }
                // Bold is synthesised as Windows does it: the glyph drawn again,
                // shifted along the run by a 24th of the em each time.
                int32_t copies = font.bold ? 1 + std::max<int32_t>(1, (y_ppem + 12 * 64) / (24 * 64)) : 1;
                // Rendered after all the turning, because only the outline can be turned.
                // bitmap_top counts upwards from the origin while box rows count downwards, so it
                // is subtracted.
                if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0 &&
                    slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                    for (int32_t k = 0; k < copies; ++k)
                        blit(slot->bitmap, origin_x + slot->bitmap_left + k * along_x,
                             origin_y - slot->bitmap_top + k * along_y, box, width, height);
            }
            // Rounds 26.6 to whole pixels: 800, or 12.5 pixels, moves the pen by 13.
            pen += static_cast<int32_t>((advance + 32) >> 6);
        }
    }

    // Lies outside Unicode, so it cannot be taken for a character or for 0, which means converted
    // but nothing to draw.
    static constexpr uint32_t kUndecoded = 0xFFFFFFFF;

    bool started_ = false;
    FT_Library library_ = nullptr;
    FcConfig* config_ = nullptr;
    // Owns the faces, by path and index.
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> files_;
    std::unordered_map<std::string, Face*> by_name_;  // nullptr: no usable font
    std::vector<uint32_t> single_ = std::vector<uint32_t>(256, kUndecoded);
    // Indexed by lead << 8 | trail, so 82 A0 is entry 0x82A0.
    std::vector<uint32_t> double_ = std::vector<uint32_t>(65536, kUndecoded);
    std::unordered_map<std::string, std::vector<uint8_t>> coverage_cache_;
    // The pixel bytes in coverage_cache_; has to be reset whenever that is cleared.
    size_t cached_bytes_ = 0;
};

FreeTypeGlyphSource& shared_source() {
    static FreeTypeGlyphSource source;
    return source;
}

// Not owned: it must stay alive until another source or null is set, and null brings back the
// shared one.
GlyphSource* test_source = nullptr;

}  // namespace

GlyphSource& glyph_source() { return test_source ? *test_source : shared_source(); }

void set_glyph_source_for_tests(GlyphSource* source) { test_source = source; }

std::unique_ptr<GlyphSource> make_freetype_glyph_source() {
    // A source of its own, sharing no faces or caches with the shared one.
    return std::make_unique<FreeTypeGlyphSource>();
}

// Draws a filled block for each visible character, so the result depends on the request alone and
// not on installed fonts.
void SyntheticGlyphSource::render_unit(const FontRequest& font, const uint8_t bytes[2],
                                       uint8_t* coverage, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || !coverage) return;
    std::memset(coverage, 0, size_t(width) * size_t(height));
    if (font.height <= 0) return;
    // Leaves a one-pixel margin so that neighbouring blocks stay apart; bold gives up the right
    // margin. In a 12 by 24 half, columns 1 to 10 are filled, or 1 to 11 when bold, in rows 1 to
    // 22.
    auto fill = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t right = font.bold ? x1 : x1 - 1;
        for (int32_t y = y0 + 1; y < y1 - 1; ++y)
            for (int32_t x = x0 + 1; x < right; ++x) coverage[size_t(y) * width + x] = 255;
    };
    if (is_lead_byte(bytes[0])) {
        // 81 40 is the full-width space and stays blank, as does a pair with a bad trail byte.
        if (is_trail_byte(bytes[1]) && !(bytes[0] == 0x81 && bytes[1] == 0x40)) fill(0, 0, width, height);
        return;
    }
    for (int k = 0; k < 2; ++k) {
        uint8_t b = bytes[k];
        // Visible ASCII and half-width katakana; a space, a control byte or a lead byte in second
        // place leaves its half empty.
        if (!((b > 0x20 && b < 0x7F) || (b >= 0xA1 && b <= 0xDF))) continue;
        if (font.vertical)
            fill(0, k == 0 ? 0 : height / 2, width, k == 0 ? height / 2 : height);
        else
            fill(k == 0 ? 0 : width / 2, 0, k == 0 ? width / 2 : width, height);
    }
}

// Asks the shared source even while a test source is set.
std::string font_family_for(std::string_view face_sjis) { return shared_source().family_for(face_sjis); }

std::vector<std::string> fixed_pitch_japanese_families() {
    std::vector<std::string> names;
    FcConfig* config = shared_source().config();
    if (!config) return names;
    FcPattern* pattern = japanese_pattern();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SPACING, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        // A font that states no spacing counts as proportional and is left out.
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        // fontconfig orders its spacing values, so this keeps dual-width, monospaced and
        // character-cell fonts.
        if (spacing < FC_DUAL) continue;
        FcChar8* chosen = nullptr;
        FcChar8* family = nullptr;
        for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &family) == FcResultMatch; ++k) {
            FcChar8* lang = nullptr;
            // The first name is the fallback; the loop goes on to look for the Japanese one. Name
            // k and language k belong together.
            if (!chosen) chosen = family;
            if (FcPatternGetString(font, FC_FAMILYLANG, k, &lang) == FcResultMatch &&
                std::strcmp(reinterpret_cast<const char*>(lang), "ja") == 0) {
                chosen = family;
                break;
            }
        }
        // Converted while the font set still exists, as `chosen` points into it, and to the
        // encoding in which scripts name faces.
        if (chosen) names.push_back(utf8_to_cp932(reinterpret_cast<const char*>(chosen)));
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // unique removes only neighbours, so sorting comes first; the styles of one family would
    // otherwise repeat its name.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// A library and face apart from the shared source, so measuring does not disturb its sizes or
// glyph slot.
struct BareGlyphRenderer::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

BareGlyphRenderer::BareGlyphRenderer(std::string_view face_sjis, int32_t pixel_height)
    : impl_(std::make_unique<Impl>()) {
    // The shared source is asked only which file to use; the face is opened afresh. On any failure
    // `face` stays null and ok() is false.
    const Face* found = shared_source().face_for_measurements(face_sjis);
    if (!found || FT_Init_FreeType(&impl_->library) != 0) return;
    if (FT_New_Face(impl_->library, found->file.path.c_str(), found->file.index, &impl_->face) != 0 ||
        FT_Set_Pixel_Sizes(impl_->face, 0, pixel_height) != 0) {
        if (impl_->face) FT_Done_Face(impl_->face);
        impl_->face = nullptr;
    }
}

BareGlyphRenderer::~BareGlyphRenderer() {
    // The face goes before the library it was made from.
    if (impl_->face) FT_Done_Face(impl_->face);
    if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool BareGlyphRenderer::ok() const { return impl_->face != nullptr; }

// Returns the bitmap's size in bytes, so 20 rows with a pitch of 3 give 60. 0 stands for a failure
// as well as for a glyph without pixels.
int64_t BareGlyphRenderer::render(uint32_t code_point) {
    if (!impl_->face || FT_Load_Char(impl_->face, code_point, kLoadFlags) != 0 ||
        FT_Render_Glyph(impl_->face->glyph, FT_RENDER_MODE_MONO) != 0)
        return 0;
    const FT_Bitmap& bitmap = impl_->face->glyph->bitmap;
    return int64_t(bitmap.rows) * (bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
}

}  // namespace kaleid
