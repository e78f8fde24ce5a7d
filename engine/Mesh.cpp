/*
 * Each setter checks new data against what the mesh already holds before it writes, so a refused
 * call changes nothing. Vertices set the pace: triangles must name existing ones and attributes
 * must match their count, so a mesh is filled vertices first. Every change made here ends in
 * Touch, which moves the version that renderers compare.
 */
#include "engine/Mesh.h"

#include <string>

#include "engine/Debug.h"

namespace engine {

void Mesh::Clear() {
    vertices_.clear();
    triangles_.clear();
    ClearAttributes();
    bounds_ = Bounds();
    Touch();
}

void Mesh::ClearAttributes() {
    uv_.clear();
    uv2_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    colors32_.clear();
}

template <class T>
bool Mesh::SetAttribute(const char* what, std::vector<T>& attribute, std::span<const T> values) {
    // Empty input passes the check, so assigning an empty array is how one attribute is removed.
    if (!values.empty() && values.size() != vertices_.size()) {
        Debug::LogError(std::string("Mesh.") + what + " of \"" + name() + "\": " + std::to_string(values.size()) +
                        " entries for " + std::to_string(vertices_.size()) +
                        " vertices; the array must be empty or one per vertex");
        return false;
    }
    attribute.assign(values.begin(), values.end());
    Touch();
    return true;
}

// The stored triangles are checked before anything is written: with triangles 0, 1, 2, two
// vertices are refused because index 2 >= 2. To shrink a mesh below its triangles, clear or
// replace them first. The bounds are not recomputed here.
void Mesh::set_vertices(std::span<const Vector3> vertices) {
    for (int index : triangles_) {
        if (static_cast<std::size_t>(index) >= vertices.size()) {
            Debug::LogError("Mesh.vertices of \"" + name() + "\": " + std::to_string(vertices.size()) +
                            " vertices are fewer than the triangles refer to");
            return;
        }
    }
    const bool sizeChanged = vertices.size() != vertices_.size();
    vertices_.assign(vertices.begin(), vertices.end());
    // Growing drops the attributes as well as shrinking; with an equal count they stay, even if
    // the new positions make the normals stale.
    if (sizeChanged) ClearAttributes();
    Touch();
}

void Mesh::set_triangles(std::span<const int> triangles) {
    if (triangles.size() % 3 != 0) {
        Debug::LogError("Mesh.triangles of \"" + name() + "\": " + std::to_string(triangles.size()) +
                        " indices are not a multiple of 3");
        return;
    }
    for (int index : triangles) {
        // The sign is tested first, since the cast turns a negative index into a huge one. Later
        // code indexes vertices_ with these values unchecked.
        if (index < 0 || static_cast<std::size_t>(index) >= vertices_.size()) {
            Debug::LogError("Mesh.triangles of \"" + name() + "\": the index " + std::to_string(index) +
                            " names no vertex (" + std::to_string(vertices_.size()) + " vertices)");
            return;
        }
    }
    triangles_.assign(triangles.begin(), triangles.end());
    Touch();
}

void Mesh::set_uv(std::span<const Vector2> uv) { SetAttribute("uv", uv_, uv); }

void Mesh::set_uv2(std::span<const Vector2> uv) { SetAttribute("uv2", uv2_, uv); }

void Mesh::set_normals(std::span<const Vector3> normals) { SetAttribute("normals", normals_, normals); }

void Mesh::set_tangents(std::span<const Vector4> tangents) { SetAttribute("tangents", tangents_, tangents); }

std::vector<Color> Mesh::colors() const {
    if (!colors_.empty()) return colors_;
    return std::vector<Color>(colors32_.begin(), colors32_.end());
}

void Mesh::set_colors(std::span<const Color> colors) {
    // At most one colour form is non-empty. The other is cleared only after acceptance, so a
    // refused array loses nothing, and an empty one removes both forms.
    if (SetAttribute("colors", colors_, colors)) colors32_.clear();
}

std::vector<Color32> Mesh::colors32() const {
    if (!colors32_.empty()) return colors32_;
    return std::vector<Color32>(colors_.begin(), colors_.end());
}

void Mesh::set_colors32(std::span<const Color32> colors) {
    if (SetAttribute("colors32", colors32_, colors)) colors_.clear();
}

Color32 Mesh::Color32At(int index) const {
    // A negative index becomes huge in the cast, fails both size tests and yields white.
    const auto i = static_cast<std::size_t>(index);
    if (i < colors32_.size()) return colors32_[i];
    if (i < colors_.size()) return Color32(colors_[i]);
    return Color32(255, 255, 255, 255);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertices_.size(), Vector3::zero());
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const auto a = static_cast<std::size_t>(triangles_[t]);
        const auto b = static_cast<std::size_t>(triangles_[t + 1]);
        const auto c = static_cast<std::size_t>(triangles_[t + 2]);
        // The cross product is left unnormalised, so a larger triangle weighs more in the normals
        // of its corners.
        const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (Vector3& n : sums) n = n.normalized();
    normals_ = std::move(sums);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
    } else {
        // Starting from a real vertex, not from zero, keeps the origin out of the box unless the
        // mesh reaches it.
        Vector3 lo = vertices_[0];
        Vector3 hi = vertices_[0];
        for (const Vector3& v : vertices_) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        bounds_.SetMinMax(lo, hi);
    }
    Touch();
}

}  // namespace engine
