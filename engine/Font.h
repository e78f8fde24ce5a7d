// A typeface for the text components: a font file read through FreeType,
// found by a fontconfig pattern ("DejaVu Sans", "Noto Sans CJK JP") or by
// file in the resources folder. Glyphs are rasterised on first use, at the
// pixel size asked for, into one atlas texture per font (white, coverage in
// alpha, so a UI material tints it with the vertex colour). A code point the
// font lacks is drawn as the font's own missing-glyph box (glyph 0), never
// left out and never an error. When the atlas is full it grows; every
// CharacterInfo handed out before then has stale texture coordinates, which
// atlasGeneration() tells. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "engine/Texture2D.h"
#include "engine/Vector2.h"

namespace engine {

// Where one glyph sits, in pixels at the size it was asked for: the box is
// relative to the pen position on the baseline, y up.
struct CharacterInfo {
    char32_t codePoint = 0;
    int size = 0;
    float advance = 0.0f;
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    Vector2 uvBottomLeft;
    Vector2 uvTopRight;
    // The font has no glyph for the code point; the box above is glyph 0's.
    bool missing = false;
};

// What text layout needs of a font; the layout tests give a fake one.
class IGlyphMetrics {
public:
    virtual float Advance(char32_t codePoint, int size) = 0;
    // Baseline to baseline.
    virtual float LineHeight(int size) = 0;
    // Top of the line to the baseline.
    virtual float Ascent(int size) = 0;

protected:
    ~IGlyphMetrics() = default;
};

class Font final : public Object, public IGlyphMetrics {
public:
    struct Face;

    // The font in a file (faceIndex picks one face of a collection); null,
    // logged, when FreeType cannot read it.
    static Font* CreateFromFile(const std::filesystem::path& file, int faceIndex = 0);
    // The font fontconfig matches for the pattern; the same object for the
    // same pattern while it lives. Null, logged, when nothing matches.
    static Font* FindSystemFont(std::string_view pattern);
    // A .ttf, .otf or .ttc file below the resources folder, by path without
    // extension ("fonts/title"); the same object while it lives.
    static Font* Load(std::string_view resourcePath);

    // Use the factories above; public for Object::New.
    explicit Font(std::unique_ptr<Face> face);
    ~Font() override;

    // The file the glyphs come from, and the face's family name.
    const std::filesystem::path& file() const;
    const std::string& familyName() const;

    bool HasCharacter(char32_t codePoint) const;
    float Advance(char32_t codePoint, int size) override;
    float LineHeight(int size) override;
    float Ascent(int size) override;
    float Descent(int size);

    // The glyph's placement and atlas coordinates; rasterises it first when
    // it is not in the atlas at that size. Sizes below 1 are taken as 1.
    // False only when the glyph cannot be rendered at all.
    bool GetCharacterInfo(char32_t codePoint, int size, CharacterInfo& info);
    // Rasterises every glyph of the text at the size (UTF-8), so a later
    // layout finds them; applies the atlas.
    void RequestCharactersInTexture(std::string_view utf8, int size);

    // The atlas. Apply it after new glyphs went in (the text components do).
    Texture2D* texture() const { return atlas_.Get(); }
    // Changes whenever the atlas is rebuilt larger (coordinates move).
    unsigned atlasGeneration() const { return generation_; }
    // Applies the atlas when glyphs were added since the last Apply.
    void ApplyAtlas();

protected:
    // The atlas goes with its font.
    void OnDestroyObject() override;

private:
    struct SizeMetrics {
        float ascent = 0.0f;
        float descent = 0.0f;
        float lineHeight = 0.0f;
    };
    const SizeMetrics& MetricsAt(int size);
    bool SelectSize(int size);
    bool Rasterise(char32_t codePoint, int size, CharacterInfo& info);
    // A free spot of that many pixels in the atlas, growing it when needed.
    bool Reserve(int width, int height, int& x, int& y);
    bool Grow();

    std::unique_ptr<Face> face_;
    int selectedSize_ = 0;
    Ref<Texture2D> atlas_;
    unsigned generation_ = 0;
    bool atlasDirty_ = false;
    // The shelf packer: rows of glyphs, each as tall as its tallest glyph.
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    std::unordered_map<std::uint64_t, CharacterInfo> glyphs_;
    std::unordered_map<std::uint64_t, float> advances_;
    std::unordered_map<int, SizeMetrics> metrics_;
};

}  // namespace engine
