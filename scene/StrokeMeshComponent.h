// The content behaviour that draws animated brush strokes. A script binding
// binds it to an animated drawable whose keyframe animations are the strokes'
// paths (parameter "path") and to a sprite list (parameter "sprites", not
// used further); a scripted drawable asks it for its records at the
// playback's eased progress. Every path gets two stroke builders coloured
// from the binding's palette (yellow, grey or brown by the binding's name),
// which each run two passes over the playback, the second builder 0.2 behind
// the first:
//
//   <binding id="..." name="brown-strokes" format="1" class="StrokeMeshComponent">
//     <parameter name="path" ref="an animated drawable"/>
//     <parameter name="sprites" ref="a sprite list"/>
//   </binding>
//
// A palette has room for a few paths only (10 brown, 4 yellow, 5 grey); later
// paths take its colours again from the start, with one warning line.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector3.h"
#include "scene/ContentBehaviour.h"
#include "scene/StrokeMeshBuilder.h"

namespace game {

class StrokeMeshComponent : public ContentBehaviour {
public:
    static constexpr const char* ClassName = "StrokeMeshComponent";
    static constexpr std::string_view PathParameter = "path";
    static constexpr std::string_view SpritesParameter = "sprites";
    // The binding names that choose the yellow, grey and brown palettes.
    static constexpr std::string_view YellowName = "yellow-strokes";
    static constexpr std::string_view GreyName = "grey-strokes";
    static constexpr std::string_view BrownName = "brown-strokes";

    static const std::array<engine::Vector3, 20> s_brownPalette;
    static const std::array<engine::Vector3, 8> s_yellowPalette;
    static const std::array<engine::Vector3, 10> s_greyPalette;

    StrokeMeshComponent();

    const ParameterTypes& GetParameters() const override;
    // Binds the content and, with valid parameters, makes two builders per
    // path; whether the parameters were valid.
    bool Bind(ScriptBinding& binding, const BoundParameters& parameters) override;
    // A stroke drawable plays over time and changes as it plays.
    bool IsTimed(DrawableElement& drawable) override;
    bool IsStatic(DrawableElement& drawable) override;
    // The records of both lists at the eased progress, each pass with its own
    // copy of the transform.
    DrawRecordList* BuildDrawRecords(DrawableElement& drawable, bool force, const engine::Matrix4x4& transform,
                                     float eased, float c1, float c2) override;
    // The same, for a progress.
    DrawRecordList* BuildDrawList(const engine::Matrix4x4& transform, float progress);

    // A palette entry as a colour: components over 255, alpha 1.
    static engine::Color PaletteColour(const engine::Vector3& entry);

    const std::vector<std::unique_ptr<StrokeMeshBuilder>>& GetFirstStrokes() const { return m_firstStrokes; }
    const std::vector<std::unique_ptr<StrokeMeshBuilder>>& GetSecondStrokes() const { return m_secondStrokes; }

private:
    std::vector<std::unique_ptr<StrokeMeshBuilder>> m_firstStrokes;
    std::vector<std::unique_ptr<StrokeMeshBuilder>> m_secondStrokes;
};

}  // namespace game
