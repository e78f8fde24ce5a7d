/*
 * Finds font files by path, fontconfig pattern or resource name, opens them with FreeType and
 * draws glyphs on demand into one atlas texture per font. GetCharacterInfo looks in the glyph
 * cache, and on a miss Rasterise renders the glyph, Reserve finds it a place and Grow doubles the
 * atlas when there is none. New pixels only mark the atlas dirty, so ApplyAtlas has to follow a
 * batch of lookups before the texture is used. The FreeType face holds a single current size, so
 * code that reads metrics or loads glyphs calls SelectSize first.
 */
#include "engine/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/Utf8.h"

namespace engine {

// Owns the FreeType face and closes it when destroyed; a face that never opened stays null and is
// skipped.
struct Font::Face {
    FT_Face face = nullptr;
    std::filesystem::path file;
    std::string family;
    ~Face() {
        if (face != nullptr) FT_Done_Face(face);
    }
};

namespace {

// Side lengths in pixels. Doubling runs 256, 512, 1024, 2048, 4096, so an atlas grows at most four
// times.
constexpr int InitialAtlasSize = 256;
constexpr int LargestAtlasSize = 4096;
// Space between glyphs, so bilinear sampling of one never reads another.
constexpr int Padding = 1;

FT_Library Library() {
    // Kept for the life of the process: faces of destroyed fonts are done
    // with it, whenever that happens.
    static FT_Library library = [] {
        // Runs once per process: a failed start is remembered as null, logged once and not tried
        // again.
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Debug::LogError("Font: FreeType could not start; no text can be drawn");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return library;
}

// Size in the upper 32 bits, code point in the lower, so no two pairs share a key. Code point 65
// at size 16 gives 16 * 2^32 + 65 = 68719476801.
std::uint64_t Key(char32_t codePoint, int size) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size)) << 32) | codePoint;
}

std::map<std::string, Ref<Font>, std::less<>>& SystemFonts() {
    // Allocated and never deleted, so the references are not torn down during static destruction
    // at exit. std::less<> lets find take a string_view without building a string.
    static auto* fonts = new std::map<std::string, Ref<Font>, std::less<>>();
    return *fonts;
}

std::map<std::string, Ref<Font>, std::less<>>& ResourceFonts() {
    static auto* fonts = new std::map<std::string, Ref<Font>, std::less<>>();
    return *fonts;
}

// Fontconfig's answer for a pattern: the file and the face within it.
bool MatchPattern(std::string_view pattern, std::string& file, int& index) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return false;
    const std::string text(pattern);
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
    bool found = false;
    if (query != nullptr) {
        // Both substitutions have to come before the match: they fill in the configuration's rules
        // and the defaults for what the pattern leaves open. The match is the closest font, which
        // need not be of the family asked for.
        FcConfigSubstitute(config, query, FcMatchPattern);
        FcDefaultSubstitute(query);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, query, &result)) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
                // The path belongs to the match pattern, so it is copied before that pattern is
                // destroyed.
                file = reinterpret_cast<const char*>(path);
                int i = 0;
                index = FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch ? i : 0;
                found = true;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(query);
    }
    FcConfigDestroy(config);
    return found;
}

}  // namespace

Font* Font::CreateFromFile(const std::filesystem::path& file, int faceIndex) {
    FT_Library library = Library();
    if (library == nullptr) return nullptr;
    auto face = std::make_unique<Face>();
    if (FT_New_Face(library, file.c_str(), faceIndex, &face->face) != 0) {
        // Left null so that ~Face does not try to close a face that was not opened.
        face->face = nullptr;
        Debug::LogError("Font: cannot read a font from " + file.string());
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face->face)) {
        Debug::LogError("Font: " + file.string() + " has no outlines (bitmap fonts are not supported)");
        return nullptr;
    }
    face->file = file;
    face->family = face->face->family_name != nullptr ? face->face->family_name : "";
    FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
    Font* font = Object::New<Font>(std::move(face));
    font->set_name(font->familyName());
    return font;
}

Font* Font::FindSystemFont(std::string_view pattern) {
    auto& cache = SystemFonts();
    // Keyed by the pattern's text, so two patterns that lead to the same file give two fonts. An
    // entry whose font is gone falls through and is replaced below; a failed search is not stored
    // and runs again next time.
    if (auto it = cache.find(pattern); it != cache.end() && it->second) return it->second.Get();
    std::string file;
    int index = 0;
    if (!MatchPattern(pattern, file, index)) {
        Debug::LogError("Font: fontconfig finds no font for \"" + std::string(pattern) + "\"");
        return nullptr;
    }
    Font* font = CreateFromFile(file, index);
    if (font != nullptr) cache[std::string(pattern)] = font;
    return font;
}

Font* Font::Load(std::string_view resourcePath) {
    if (!Resources::CheckPath(resourcePath)) return nullptr;
    const std::filesystem::path base = Resources::root() / std::filesystem::path(std::string(resourcePath));
    // By file, so a new resources root gives its own fonts.
    auto& cache = ResourceFonts();
    if (auto it = cache.find(base.string()); it != cache.end() && it->second) return it->second.Get();
    // The first extension that names a regular file decides: if that file cannot be read as a
    // font, the result is null and the later extensions are not tried.
    for (const char* extension : {".ttf", ".otf", ".ttc"}) {
        std::filesystem::path candidate = base;
        // Appends rather than replaces, so a resource named "ui.v2" looks for "ui.v2.ttf".
        candidate += extension;
        std::error_code error;
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        Font* font = CreateFromFile(candidate);
        if (font != nullptr) cache[base.string()] = font;
        return font;
    }
    Debug::LogError("Font: no font file for resource \"" + std::string(resourcePath) + "\"");
    return nullptr;
}

Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {
    auto* atlas = Object::New<Texture2D>(InitialAtlasSize, InitialAtlasSize);
    atlas->set_name("Font atlas of " + face_->family);
    atlas->set_wrapMode(TextureWrapMode::Clamp);
    atlas->Apply();
    atlas_ = atlas;
}

// Defined here because destroying the unique_ptr needs the complete Face type.
Font::~Font() = default;

// The font made its atlas, so it also destroys it.
void Font::OnDestroyObject() {
    Object::OnDestroyObject();
    if (Texture2D* atlas = atlas_.Get()) Object::DestroyImmediate(atlas);
}

const std::filesystem::path& Font::file() const { return face_->file; }
const std::string& Font::familyName() const { return face_->family; }

bool Font::HasCharacter(char32_t codePoint) const {
    return FT_Get_Char_Index(face_->face, codePoint) != 0;
}

// Skips the FreeType call when the face already has this size. Setting the size anywhere else
// would leave selectedSize_ stale.
bool Font::SelectSize(int size) {
    if (size == selectedSize_) return true;
    if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    selectedSize_ = size;
    return true;
}

const Font::SizeMetrics& Font::MetricsAt(int size) {
    size = std::max(size, 1);
    if (auto it = metrics_.find(size); it != metrics_.end()) return it->second;
    SizeMetrics m;
    if (SelectSize(size)) {
        const FT_Size_Metrics& s = face_->face->size->metrics;
        // FreeType gives these in 1/64 pixel: an ascender of 832 is 13 pixels. The descender is
        // negative below the baseline and is negated, so -192 becomes a descent of 3.
        m.ascent = static_cast<float>(s.ascender) / 64.0f;
        m.descent = static_cast<float>(-s.descender) / 64.0f;
        m.lineHeight = static_cast<float>(s.height) / 64.0f;
    }
    return metrics_.emplace(size, m).first->second;
}

float Font::LineHeight(int size) { return MetricsAt(size).lineHeight; }
float Font::Ascent(int size) { return MetricsAt(size).ascent; }
float Font::Descent(int size) { return MetricsAt(size).descent; }

// Measures without drawing, so laying out text takes no atlas space. A drawn glyph's own advance
// is preferred, then an earlier measurement; a glyph that cannot be loaded is remembered with
// advance 0.
float Font::Advance(char32_t codePoint, int size) {
    size = std::max(size, 1);
    const std::uint64_t key = Key(codePoint, size);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.advance;
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    float advance = 0.0f;
    if (SelectSize(size) &&
        FT_Load_Glyph(face_->face, FT_Get_Char_Index(face_->face, codePoint), FT_LOAD_DEFAULT) == 0) {
        advance = static_cast<float>(face_->face->glyph->advance.x) / 64.0f;
    }
    advances_.emplace(key, advance);
    return advance;
}

bool Font::GetCharacterInfo(char32_t codePoint, int size, CharacterInfo& info) {
    size = std::max(size, 1);
    const std::uint64_t key = Key(codePoint, size);
    auto it = glyphs_.find(key);
    if (it == glyphs_.end()) {
        CharacterInfo made;
        // A failure is not cached, so the next request tries again. A full atlas does not count as
        // one: it gives a cached glyph with an advance and no area.
        if (!Rasterise(codePoint, size, made)) return false;
        it = glyphs_.emplace(key, made).first;
    }
    info = it->second;
    // The atlas may have grown since the glyph went in: coordinates are
    // kept in pixels and turned into texture coordinates here.
    const float w = static_cast<float>(atlas_->width());
    const float h = static_cast<float>(atlas_->height());
    // Works on the caller's copy; the cached entry stays in pixels. An edge at pixel 64 is 0.25 in
    // a 256 atlas and 0.125 once it has grown to 512, so coordinates fetched before a growth must
    // be fetched again.
    info.uvBottomLeft = {info.uvBottomLeft.x / w, info.uvBottomLeft.y / h};
    info.uvTopRight = {info.uvTopRight.x / w, info.uvTopRight.y / h};
    return true;
}

bool Font::Rasterise(char32_t codePoint, int size, CharacterInfo& info) {
    if (!SelectSize(size)) return false;
    const FT_UInt index = FT_Get_Char_Index(face_->face, codePoint);
    if (FT_Load_Glyph(face_->face, index, FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = face_->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);

    info.codePoint = codePoint;
    info.size = size;
    info.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // Index 0 is the font's own missing-character glyph, which is still drawn.
    info.missing = index == 0;
    // Bounds are relative to the pen position on the baseline, with y up: a bitmap_top of 10 with
    // 13 rows gives maxY 10 and minY -3.
    info.minX = slot->bitmap_left;
    info.maxX = slot->bitmap_left + width;
    info.maxY = slot->bitmap_top;
    info.minY = slot->bitmap_top - rows;
    // Advance looks in glyphs_ first, so the measured value is no longer needed once this glyph is
    // stored there.
    advances_.erase(Key(codePoint, size));
    if (width == 0 || rows == 0) return true;  // a space: nothing to draw

    int x = 0;
    int y = 0;
    if (!Reserve(width, rows, x, y)) {
        Debug::LogWarning("Font: the atlas of " + familyName() + " is full; glyph not drawn");
        // Without an area the glyph draws nothing, but its advance still keeps the text spacing.
        info.minX = info.maxX = info.minY = info.maxY = 0;
        return true;
    }
    // Fetched only after Reserve, which may resize the texture and so invalidate an earlier span
    // and width.
    std::span<std::uint8_t> pixels = atlas_->GetRawTextureData();
    const int atlasWidth = atlas_->width();
    // Source rows are stepped by pitch, since a row may hold more bytes than its visible pixels.
    // With y = 10 and rows = 3, source row 0 lands in texture row 12 and row 2 in row 10.
    for (int row = 0; row < rows; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        // The bitmap runs top-down, the texture bottom row first.
        const int ty = y + rows - 1 - row;
        for (int col = 0; col < width; ++col) {
            std::uint8_t coverage = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Monochrome bitmaps pack eight pixels to a byte, highest bit first: column 10 is
                // byte 1, mask 0x20.
                coverage = (source[col >> 3] & (0x80 >> (col & 7))) != 0 ? 255 : 0;
            } else {
                coverage = source[col];
            }
            const std::size_t o = (static_cast<std::size_t>(ty) * static_cast<std::size_t>(atlasWidth) +
                                   static_cast<std::size_t>(x + col)) * 4;
            // White in the colour channels and coverage in alpha, four bytes a pixel.
            pixels[o] = 255;
            pixels[o + 1] = 255;
            pixels[o + 2] = 255;
            pixels[o + 3] = coverage;
        }
    }
    atlasDirty_ = true;
    // In pixels until GetCharacterInfo divides by the atlas size.
    info.uvBottomLeft = {static_cast<float>(x), static_cast<float>(y)};
    info.uvTopRight = {static_cast<float>(x + width), static_cast<float>(y + rows)};
    return true;
}

// Packs glyphs left to right on shelves. From an empty shelf at 0, 0 a 10 by 12 glyph goes to 1, 1
// and moves shelfX_ to 11, so the next starts at x = 12; the following shelf begins at shelfY_ =
// 13, with its glyphs at y = 14. After a growth the loop tries again from the same shelf, which
// now has more room to its right.
bool Font::Reserve(int width, int height, int& x, int& y) {
    for (;;) {
        const int atlasWidth = atlas_->width();
        const int atlasHeight = atlas_->height();
        if (shelfX_ + width + Padding > atlasWidth) {
            shelfY_ += shelfHeight_ + Padding;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (width + Padding <= atlasWidth && shelfY_ + height + Padding <= atlasHeight) {
            x = shelfX_ + Padding;
            y = shelfY_ + Padding;
            shelfX_ += width + Padding;
            // Only the last shelf is ever filled, so a taller glyph can still raise its height
            // without running into another shelf.
            shelfHeight_ = std::max(shelfHeight_, height);
            return true;
        }
        if (!Grow()) return false;
    }
}

bool Font::Grow() {
    const int oldWidth = atlas_->width();
    const int oldHeight = atlas_->height();
    if (oldWidth * 2 > LargestAtlasSize) return false;
    // Copied out before Resize, because the old bytes are laid out for the old row length.
    const std::vector<std::uint8_t> old(atlas_->GetRawTextureData().begin(), atlas_->GetRawTextureData().end());
    if (!atlas_->Resize(oldWidth * 2, oldHeight * 2)) return false;
    std::span<std::uint8_t> pixels = atlas_->GetRawTextureData();
    const std::size_t oldRow = static_cast<std::size_t>(oldWidth) * 4;
    const std::size_t newRow = static_cast<std::size_t>(oldWidth) * 2 * 4;
    // Rows must be moved one by one: from 256 to 512 pixels a row goes from 1024 to 2048 bytes.
    // Each pixel keeps its x and y, so the positions in glyphs_ remain right.
    for (int row = 0; row < oldHeight; ++row) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(row) * newRow,
                    old.data() + static_cast<std::size_t>(row) * oldRow, oldRow);
    }
    // A changed count tells holders of texture coordinates that theirs were divided by the old
    // size.
    ++generation_;
    atlasDirty_ = true;
    return true;
}

void Font::ApplyAtlas() {
    if (!atlasDirty_) return;
    atlasDirty_ = false;
    atlas_->Apply();
}

void Font::RequestCharactersInTexture(std::string_view utf8, int size) {
    CharacterInfo info;
    // The returned info is dropped; the call is made to get each glyph into the atlas, followed by
    // a single Apply for the whole text.
    ForEachCodePoint(utf8, [&](char32_t c) { GetCharacterInfo(c, size, info); });
    ApplyAtlas();
}

}  // namespace engine
