/*
 * Draws a stroke along a keyframed path as a flat mesh made of soft bumps that travel along the
 * path and add up. The constructor measures the path, turns its length into the time each bump
 * lasts, and scatters the bumps at random; Draw uses no random numbers, so a given time t gives
 * the same shape again. For that t, AccumulateProfile sums the bumps into widths and offsets at
 * evenly spaced samples. Draw cuts these into runs of nonzero width, and BuildOutline makes each
 * run a polygon to be triangulated. From t = 1 on the mesh is empty.
 */
#include "scene/StrokeMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/KeyframeAnimation.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "foundation/Ease.h"
#include "foundation/MathUtil.h"
#include "foundation/Triangulator.h"

namespace game {
namespace {

float SineInOut(float u) { return Ease::SineInOut().Evaluate(u); }

const StrokeWidthProfile& WidthProfile() {
    static const StrokeWidthProfile profile;
    return profile;
}

}  // namespace

// Rises from 0 to 1 over the first 0.3 of u, then falls back to 0 at u = 1; both branches give 1
// at 0.3, so there is no jump.
float StrokeWidthProfile::Evaluate(float u) const {
    if (u < 0.3f) return SineInOut(u / 0.3f);
    return SineInOut((u - 0.3f) / -0.7f + 1.0f);
}

StrokeSegment::StrokeSegment(float amplitude, float start, float end, float scale)
    : m_amplitude(amplitude), m_start(start), m_end(end), m_scale(scale) {
    const float r = engine::Random::Range(0.0f, 1.0f);
    const int side = engine::Random::Range(0, 2);
    // The sideways shift is at most 0.4 of the amplitude, to either side: amplitude 0.07 and r 0.5
    // give 0.014.
    const float reach = amplitude / 2.5f * r;
    m_offset = side == 0 ? reach : -reach;
}

// Position of the bump along the path. Equal start and end would divide by zero, so such a bump
// stays at 0.
float StrokeSegment::Progress(float t) const {
    const float q = m_start == m_end ? 0.0f : (t - m_start) / (m_end - m_start);
    return q * 0.1f + q * m_scale;
}

// Progress as a fraction of the scale, which is the position where the bump has shrunk to nothing.
// With scale 0.5, halfway through its time, Progress is 0.05 + 0.25 = 0.3 and Local is 0.6.
float StrokeSegment::Local(float t) const { return m_scale == 0.0f ? 0.0f : Progress(t) / m_scale; }

bool StrokeSegment::IsActive(float t) const { return Local(t) >= 0.0f && t < 1.0f; }

float StrokeSegment::Width(float t) const { return std::max(0.0f, Profile(Local(t)) * m_amplitude); }

float StrokeSegment::Profile(float u) { return WidthProfile().Evaluate(u); }

StrokeMeshBuilder::StrokeMeshBuilder(KeyframeAnimation* path, float sizeX, float sizeY, engine::Color colour)
    : m_path(path), m_sizeX(sizeX), m_sizeY(sizeY), m_colour(colour) {
    // Has to be set before BuildSegments, which reads it. A length of 1.1 gives a span of 0.5.
    m_span = static_cast<float>(PathLength(*path) / static_cast<double>(2.2f));
    BuildSegments(m_segments);
    m_mesh = engine::Object::New<engine::Mesh>();
    m_mesh->set_name(MeshName);
}

// Sums straight lines between neighbouring position keys, so a curve between two keys counts as
// its chord. Fewer than two keys give 0.
double StrokeMeshBuilder::PathLength(KeyframeAnimation& path) {
    const std::vector<double>& keys = path.GetKeyTimes(KeyframeAnimation::PositionTrack);
    double length = 0.0;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const engine::Vector3 a = path.Evaluate(KeyframeAnimation::PositionTrack, keys[i - 1]);
        const engine::Vector3 b = path.Evaluate(KeyframeAnimation::PositionTrack, keys[i]);
        const double dx = static_cast<double>(b.x) - a.x;
        const double dy = static_cast<double>(b.y) - a.y;
        const double dz = static_cast<double>(b.z) - a.z;
        length += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return length;
}

void StrokeMeshBuilder::BuildSegments(std::vector<StrokeSegment>& segments) const {
    for (int i = 0; i <= 100; ++i) {
        const float s = (1.0f - m_span) * static_cast<float>(i) / 100.0f;
        const float w = EdgeProfile(s);
        const float r = engine::Random::Range(0.0f, 1.0f);
        // Bumps are likeliest, widest and farthest-reaching where the edge profile is 1, with a
        // chance of 0.3 per step. A weight of 0 never passes, so no bump gets scale 0 here.
        if (r < w * 0.3f) segments.emplace_back(w * 0.07f, s, s + m_span, w);
    }
}

float StrokeMeshBuilder::EdgeProfile(float x) {
    if (x < 0.2f) return SineInOut(x / 0.2f);
    if (x > 0.8f) return SineInOut((x - 0.8f) / -0.19999999f + 1.0f);
    return 1.0f;
}

void StrokeMeshBuilder::AccumulateProfile(std::array<float, SampleCount>& widths,
                                          std::array<float, SampleCount>& offsets, float t, float limit) const {
    widths.fill(0.0f);
    offsets.fill(0.0f);
    const float step = 1.0f / static_cast<float>(SampleCount - 1);
    for (const StrokeSegment& segment : m_segments) {
        if (!(t < 1.0f) || segment.Local(t) < 0.0f) continue;
        const float f = segment.Progress(t);
        // Draw passes EdgeProfile(t) as the limit, so at t = 0.1 or 0.9 bumps beyond the middle of
        // the path are left out.
        if (f > limit) continue;
        const float a = segment.Width(t);
        // A bump of no width has no shape, and would divide by zero below.
        if (!(a > 0.0f)) continue;
        const float h = 2.0f * a;
        const float lo = MathUtil::Clamp(f - h, 0.0f, 1.0f);
        const float hi = MathUtil::Clamp(f + h, 0.0f, 1.0f);
        // With f = 0.5 and a = 0.05, h is 0.1 and samples 15 to 24 are visited. Sample 20 lies
        // about 0.013 from f, so its weight is about 0.87.
        const int j0 = static_cast<int>(std::floor(lo / step));
        const int j1 = std::min(std::max(j0, static_cast<int>(std::ceil(hi / step))), SampleCount - 1);
        for (int j = j0; j <= j1; ++j) {
            // The 39 here and in BuildOutline must equal SampleCount - 1, or samples no longer
            // match their positions on the path.
            const float weight = std::max(1.0f - std::fabs(static_cast<float>(j) / 39.0f - f) / h, 0.0f);
            widths[static_cast<std::size_t>(j)] += a * weight;
            offsets[static_cast<std::size_t>(j)] += segment.GetOffset() * weight;
        }
    }
}

std::vector<engine::Vector2> StrokeMeshBuilder::BuildOutline(const std::array<float, SampleCount>& widths,
                                                             const std::array<float, SampleCount>& offsets,
                                                             int first, int last) const {
    // The 2n points form one closed loop: 0 to n along one side, then back along the other. For
    // first 10 and last 14, n is 4 and the way back fills 7, 6 and 5 as j rises.
    const int n = last - first;
    std::vector<engine::Vector2> points(static_cast<std::size_t>(2 * n));
    for (int j = 0; j <= n; ++j) {
        const int k = first + j;
        const float e = static_cast<float>(k) / 39.0f;
        const engine::Vector3 p = m_path->EvaluateNormalized(KeyframeAnimation::PositionTrack, e);
        const float g = m_path->EvaluateNormalized(KeyframeAnimation::RotationTrack, e).z;
        const float dx = std::cos(g);
        const float dy = std::sin(g);
        // Zero width at both ends makes the two sides meet in a single tip there, still shifted by
        // the offset.
        const float h = j == 0 || j == n ? 0.0f : widths[static_cast<std::size_t>(k)] / 2.0f;
        const float o = offsets[static_cast<std::size_t>(k)];
        const float leftX = p.x - (h - o) * dx;
        const float leftY = p.y - (h - o) * dy;
        const float rightX = p.x + (h + o) * dx;
        const float rightY = p.y + (h + o) * dy;
        points[static_cast<std::size_t>(j)] = engine::Vector2(leftX * m_sizeX, -(leftY * m_sizeY));
        if (j > 0 && j < n) {
            points[static_cast<std::size_t>(2 * n - j)] = engine::Vector2(rightX * m_sizeX, -(rightY * m_sizeY));
        }
    }
    return points;
}

void StrokeMeshBuilder::Draw(DrawRecordList& list, const engine::Matrix4x4& transform, float t) {
    DrawRecord* record = DrawRecord::Acquire();
    record->m_sprite = nullptr;
    record->m_label = RecordLabel;
    record->m_aspect = 1.0f;
    if (transform.m23 != 0.0f) {
        engine::Debug::Log("StrokeMeshBuilder: the stroke's transform moves in z by " + std::to_string(transform.m23));
    }
    record->m_transform = transform;
    record->m_alpha = 1.0f;

    AccumulateProfile(m_widths, m_offsets, t, EdgeProfile(t));
    vertices_.clear();
    uv_.clear();
    triangles_.clear();
    int runFirst = -1;
    int runLast = -1;
    for (int i = 0; i < SampleCount; ++i) {
        // The last sample always ends a run, so one still open there is emitted without extra code
        // after the loop.
        if (m_widths[static_cast<std::size_t>(i)] > 0.0f && i != SampleCount - 1) {
            if (runFirst < 0) runFirst = i;
            runLast = i;
            continue;
        }
        // A run needs at least three samples; two would give an outline of just two points.
        if (runFirst >= 0 && runLast - runFirst > 1) {
            const std::vector<engine::Vector2> outline = BuildOutline(m_widths, m_offsets, runFirst, runLast);
            // Triangle indices count from each outline's own first point, so the base must be read
            // before its points are appended.
            const int base = static_cast<int>(vertices_.size());
            for (std::uint16_t index : Triangulator::Triangulate(outline)) triangles_.push_back(base + index);
            for (const engine::Vector2& p : outline) {
                vertices_.emplace_back(p.x, p.y, 0.0f);
                uv_.push_back(p);
            }
        }
        runFirst = -1;
        runLast = -1;
    }
    engine::Mesh* mesh = m_mesh.Get();
    mesh->Clear();
    mesh->set_vertices(vertices_);
    mesh->set_triangles(triangles_);
    mesh->set_uv(uv_);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();

    record->m_mesh = mesh;
    record->m_meshColor = m_colour;
    list.push_back(record);
}

}  // namespace game
