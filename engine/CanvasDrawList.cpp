/*
 * Flattens a canvas's object tree into draw commands over shared vertex and index arrays.
 * AddCanvas fixes the unit-to-pixel scale and offset, then Walk recurses through the active
 * children, and Emit copies each renderer's mesh into the arrays and records the ranges it took.
 * AddGeometry appends to the same arrays without a walk, so canvases and loose geometry are drawn
 * in the order they were added. Positions, colours and texture coordinates grow in step, one entry
 * per vertex, so a command's single vertex range serves all three. Describe reads the finished
 * list back as text.
 */
#include "engine/CanvasDrawList.h"

#include "engine/Canvas.h"
#include "engine/CanvasRenderer.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Mesh.h"
#include "engine/NumberText.h"
#include "engine/RectTransform.h"
#include "engine/Shader.h"

namespace engine {
namespace {

const char* OpName(StencilOp op) {
    switch (op) {
    case StencilOp::Keep: return "Keep";
    case StencilOp::Zero: return "Zero";
    case StencilOp::Replace: return "Replace";
    case StencilOp::IncrementSaturate: return "IncrSat";
    case StencilOp::DecrementSaturate: return "DecrSat";
    case StencilOp::Invert: return "Invert";
    case StencilOp::IncrementWrap: return "IncrWrap";
    case StencilOp::DecrementWrap: return "DecrWrap";
    }
    // Reached only by a value that matches no case above; Describe then prints a question mark.
    return "?";
}

const char* CompareName(CompareFunction f) {
    switch (f) {
    case CompareFunction::Disabled: return "Disabled";
    case CompareFunction::Never: return "Never";
    case CompareFunction::Less: return "Less";
    case CompareFunction::Equal: return "Equal";
    case CompareFunction::LessEqual: return "LessEqual";
    case CompareFunction::Greater: return "Greater";
    case CompareFunction::NotEqual: return "NotEqual";
    case CompareFunction::GreaterEqual: return "GreaterEqual";
    case CompareFunction::Always: return "Always";
    }
    return "?";
}

std::string Number(float f) { return FormatFloat(f); }

}  // namespace

// Commands hold ranges into the other arrays, so all five are emptied together. The scale and
// offset may stay, since AddCanvas sets them again before each walk.
void CanvasDrawList::Clear() {
    commands_.clear();
    positions_.clear();
    colors_.clear();
    uvs_.clear();
    indices_.clear();
}

void CanvasDrawList::AddCanvas(const Canvas& canvas) {
    const Transform* t = canvas.transform();
    GameObject* go = t != nullptr ? t->gameObject() : nullptr;
    // Looks at the whole chain of ancestors once; Walk can then test each object's own flag alone,
    // because it only descends through active parents.
    if (go == nullptr || !go->activeInHierarchy()) return;
    const auto* rt = dynamic_cast<const RectTransform*>(t);
    const Rect r = rt != nullptr ? rt->rect() : Rect();
    scale_ = canvas.scaleFactor();
    // Moves the rect's lower-left corner to pixel (0, 0). With r.x = -400 and a scale of 2 the
    // offset is 800, so a vertex at local x = -400 lands on -800 + 800 = 0.
    offset_ = Vector2(-r.x * scale_, -r.y * scale_);
    // The chain of local placements below the canvas, not world matrices:
    // the canvas's own placement (a camera's scale of 2 / 350, say) would
    // otherwise cost precision on every vertex.
    Walk(t, Matrix4x4::identity(), canvas);
}

void CanvasDrawList::Walk(const Transform* t, const Matrix4x4& toCanvas, const Canvas& canvas) {
    GameObject* go = t->gameObject();
    // An inactive object ends the recursion here, which leaves out its whole subtree.
    if (go == nullptr || !go->activeSelf()) return;
    const CanvasRenderer* renderer = go->GetComponent<CanvasRenderer>();
    // Drawn before the children, so that they appear on top of their parent.
    if (renderer != nullptr) Emit(*renderer, toCanvas, canvas, false);
    for (int i = 0; i < t->childCount(); ++i) {
        const Transform* child = t->GetChild(i);
        // The child's placement is applied first and the parent's chain after it, so toCanvas
        // takes the child's local points straight to canvas units.
        Walk(child, toCanvas * Matrix4x4::TRS(child->localPosition(), child->localRotation(), child->localScale()),
             canvas);
    }
    // Waits until the whole subtree is in the list, since the children need the mask's stencil
    // mark while they draw. The same mesh is then added a second time, with the pop material.
    if (renderer != nullptr && renderer->hasPopInstruction() && renderer->popMaterialCount() > 0) {
        Emit(*renderer, toCanvas, canvas, true);
    }
}

void CanvasDrawList::Emit(const CanvasRenderer& renderer, const Matrix4x4& toCanvas, const Canvas& canvas,
                          bool pop) {
    const Mesh* mesh = renderer.GetMesh();
    // Material 0 of either list is the one used; further entries give no commands.
    Material* material = pop ? renderer.GetPopMaterial(0) : renderer.GetMaterial(0);
    if (mesh == nullptr || material == nullptr || renderer.cull() || mesh->vertexCount() == 0 ||
        mesh->triangles().empty()) {
        return;
    }
    DrawCommand c;
    c.renderer = &renderer;
    c.canvas = &canvas;
    // Taken before anything is appended, so it marks where this mesh begins. After one quad of 4
    // vertices and 6 indices, the next command gets firstVertex 4 and firstIndex 6.
    c.firstVertex = static_cast<int>(positions_.size());
    c.vertexCount = mesh->vertexCount();
    c.firstIndex = static_cast<int>(indices_.size());
    c.indexCount = static_cast<int>(mesh->triangles().size());
    c.texture = renderer.GetTexture();
    c.material = material;
    const Color base = material->HasProperty(Shader::ColorId()) ? material->color() : Color::white();
    c.color = base * renderer.GetColor();
    c.stencil = material->stencil();
    c.pop = pop;

    const std::vector<Vector3>& vertices = mesh->vertices();
    const std::vector<Vector2>& uv = mesh->uv();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vector3 p = toCanvas.MultiplyPoint3x4(vertices[i]);
        // Depth is scaled like x and y but gets no offset.
        positions_.emplace_back(p.x * scale_ + offset_.x, p.y * scale_ + offset_.y, p.z * scale_);
        colors_.push_back(mesh->Color32At(static_cast<int>(i)));
        // A mesh with fewer texture coordinates than vertices is padded with zeros; otherwise the
        // arrays would drift apart and later commands would read the wrong entries.
        uvs_.push_back(i < uv.size() ? uv[i] : Vector2::zero());
    }
    // Copied without adding firstVertex: index 0 of a command whose firstVertex is 4 means vertex
    // 4 of the shared array, and whoever draws it must add that base.
    indices_.insert(indices_.end(), mesh->triangles().begin(), mesh->triangles().end());
    commands_.push_back(c);
}

void CanvasDrawList::AddGeometry(const Component& component, Texture* texture, Color color,
                                 std::span<const Vector3> positions, std::span<const Vector2> uvs,
                                 std::span<const int> indices) {
    // Renderer, canvas and material stay null in a command made here, and the stencil keeps its
    // default state.
    if (positions.empty() || indices.empty()) return;
    DrawCommand c;
    c.component = &component;
    c.firstVertex = static_cast<int>(positions_.size());
    c.vertexCount = static_cast<int>(positions.size());
    c.firstIndex = static_cast<int>(indices_.size());
    c.indexCount = static_cast<int>(indices.size());
    c.texture = texture;
    c.color = color;
    positions_.insert(positions_.end(), positions.begin(), positions.end());
    colors_.insert(colors_.end(), positions.size(), Color32(255, 255, 255, 255));
    // Pads missing coordinates as Emit does, to keep one entry per vertex.
    for (std::size_t i = 0; i < positions.size(); ++i) uvs_.push_back(i < uvs.size() ? uvs[i] : Vector2::zero());
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    commands_.push_back(c);
}

std::string CanvasDrawList::Describe() const {
    std::string out;
    for (const DrawCommand& c : commands_) {
        out += c.renderer != nullptr    ? c.renderer->name()
               : c.component != nullptr ? c.component->name()
                                        : std::string("?");
        if (c.pop) out += " pop";
        out += " tex=";
        out += c.texture != nullptr ? c.texture->name() : std::string("none");
        if (c.stencil.enabled) {
            out += " stencil(ref=" + std::to_string(c.stencil.ref) + " " + CompareName(c.stencil.compare) + " " +
                   OpName(c.stencil.op) + " read=" + std::to_string(c.stencil.readMask) +
                   " write=" + std::to_string(c.stencil.writeMask) +
                   " colour=" + std::to_string(c.stencil.colorWriteMask) + ")";
        }
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        // The first vertex seeds all four sides. Starting from the zeros instead would stretch the
        // box of a mesh lying at x = 50 to 90 back to 0.
        for (int i = 0; i < c.vertexCount; ++i) {
            const Vector3& p = positions_[static_cast<std::size_t>(c.firstVertex + i)];
            if (i == 0 || p.x < x0) x0 = p.x;
            if (i == 0 || p.y < y0) y0 = p.y;
            if (i == 0 || p.x > x1) x1 = p.x;
            if (i == 0 || p.y > y1) y1 = p.y;
        }
        out += " box=(" + Number(x0) + "," + Number(y0) + ")-(" + Number(x1) + "," + Number(y1) + ")";
        // Three indices make a triangle, so a quad with 6 indices prints tris=2.
        out += " tris=" + std::to_string(c.indexCount / 3);
        out += '\n';
    }
    return out;
}

}  // namespace engine
