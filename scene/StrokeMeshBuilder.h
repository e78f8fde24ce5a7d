// Animated brush strokes along a path. A StrokeMeshBuilder lays out, once,
// short stroke segments at random along its path (a keyframe animation: track
// 0 the positions, the z of track 1 the angle of the path in radians); for a
// pass time t in [0, 1] each active segment adds a triangular bump of width
// to a profile of 40 samples along the path, and the runs of samples with
// width become polygons that follow the path, triangulated into the
// builder's one mesh. Every draw hands out one mesh record in the builder's
// colour, even when no run has width (an empty mesh). Path coordinates are
// scaled into view units with y turned downward.
//
// Segments are laid out with the engine's global random generator; draws take
// no random numbers. A segment whose width is 0 at t adds nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "drawing/DrawRecord.h"
#include "engine/Color.h"
#include "engine/Matrix4x4.h"
#include "engine/Mesh.h"
#include "engine/Object.h"
#include "engine/Vector2.h"
#include "foundation/EaseCurve.h"

namespace game {

class KeyframeAnimation;

// The width envelope of one segment over its own progress u: up over the
// first 0.3 with the sine in-out curve, then down over the rest (the curve is
// not clamped outside [0, 1]).
class StrokeWidthProfile final : public IEaseCurve {
public:
    float Evaluate(float u) const override;
};

class StrokeSegment {
public:
    // Draws two random numbers, for the size and the side of the offset.
    StrokeSegment(float amplitude, float start, float end, float scale);

    // Where the segment's head is along the path at pass time t (0..1 scale).
    float Progress(float t) const;
    // Progress over the segment's scale; 0 for scale 0.
    float Local(float t) const;
    bool IsActive(float t) const;
    float Width(float t) const;
    float GetOffset() const { return m_offset; }
    static float Profile(float u);

    float m_amplitude;
    float m_start;
    float m_end;
    float m_scale;
    float m_offset;
};

class StrokeMeshBuilder {
public:
    static constexpr int SampleCount = 40;
    static constexpr const char* MeshName = "stroke mesh";
    static constexpr const char* RecordLabel = "stroke";

    // Lays out the segments; the path must outlive the builder.
    StrokeMeshBuilder(KeyframeAnimation* path, float sizeX, float sizeY, engine::Color colour);
    StrokeMeshBuilder(const StrokeMeshBuilder&) = delete;
    StrokeMeshBuilder& operator=(const StrokeMeshBuilder&) = delete;

    // Appends one mesh record placed by transform, the mesh rebuilt for pass
    // time t. A transform that moves in z is logged and drawn.
    void Draw(DrawRecordList& list, const engine::Matrix4x4& transform, float t);

    // The summed distance between the positions at the position track's keys.
    static double PathLength(KeyframeAnimation& path);
    void BuildSegments(std::vector<StrokeSegment>& segments) const;
    // 0 to 1 over the first and last fifth of the path with the sine curve, 1
    // between.
    static float EdgeProfile(float x);
    // The widths and offsets for pass time t, from the segments whose heads
    // have not passed limit.
    void AccumulateProfile(std::array<float, SampleCount>& widths, std::array<float, SampleCount>& offsets, float t,
                           float limit) const;
    // The outline of the run of samples first..last: the left edge forward,
    // the right edge back, tapering to single points at both ends.
    std::vector<engine::Vector2> BuildOutline(const std::array<float, SampleCount>& widths,
                                              const std::array<float, SampleCount>& offsets, int first,
                                              int last) const;

    const std::vector<StrokeSegment>& GetSegments() const { return m_segments; }
    const std::array<float, SampleCount>& GetWidths() const { return m_widths; }
    const std::array<float, SampleCount>& GetOffsets() const { return m_offsets; }
    float GetSpan() const { return m_span; }
    engine::Color GetColour() const { return m_colour; }
    engine::Mesh* GetMesh() const { return m_mesh.Get(); }

private:
    KeyframeAnimation* m_path;
    float m_sizeX;
    float m_sizeY;
    std::array<float, SampleCount> m_widths{};
    std::array<float, SampleCount> m_offsets{};
    std::vector<StrokeSegment> m_segments;
    engine::Color m_colour;
    float m_span;
    engine::Ref<engine::Mesh> m_mesh;
    // Reused by every draw.
    std::vector<engine::Vector3> vertices_;
    std::vector<engine::Vector2> uv_;
    std::vector<int> triangles_;
};

}  // namespace game
