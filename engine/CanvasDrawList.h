// The place of a renderer: what one canvas draws, as an ordered list of draw
// commands. The builder walks the canvas's active objects depth-first in
// sibling order; every canvas renderer with a mesh and a material gives one
// command, and a mask's renderer a second ("pop") command after its subtree.
// Vertices are in canvas pixels (origin at the canvas's lower-left corner, x
// right, y up); indices count from the command's first vertex. The lists keep
// their memory between frames, so a steady frame allocates nothing. Pointers
// in a command stay valid until the scene changes (use the list in the frame
// it was built in).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Material.h"
#include "engine/Matrix4x4.h"
#include "engine/Texture.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace engine {

class Canvas;
class CanvasRenderer;
class Component;
class Transform;

struct DrawCommand {
    // Both null for a command drawn outside any canvas, which component names.
    const CanvasRenderer* renderer = nullptr;
    const Canvas* canvas = nullptr;
    const Component* component = nullptr;
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0;
    Texture* texture = nullptr;
    // Null draws as the UI's default material does.
    Material* material = nullptr;
    // The material's main colour (white when it has none) times the
    // renderer's colour; vertex colours come on top.
    Color color = Color::white();
    // The material's stencil state (disabled for an ordinary material).
    StencilState stencil;
    // The draw after a mask's subtree that undoes its stencil mark.
    bool pop = false;
};

class CanvasDrawList {
public:
    // Empties the list (keeps its memory).
    void Clear();
    // Appends the commands of one canvas.
    void AddCanvas(const Canvas& canvas);
    // Appends one command drawn outside any canvas (the legacy texts) with
    // the default material: vertices already in the pass's pixels, all white
    // under the command's colour. An empty mesh adds nothing.
    void AddGeometry(const Component& component, Texture* texture, Color color, std::span<const Vector3> positions,
                     std::span<const Vector2> uvs, std::span<const int> indices);

    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<Vector3>& positions() const { return positions_; }
    const std::vector<Color32>& colors() const { return colors_; }
    const std::vector<Vector2>& uvs() const { return uvs_; }
    const std::vector<int>& indices() const { return indices_; }

    // One line per command (object, texture, stencil, the corners of its
    // vertices' box), for tests and debugging.
    std::string Describe() const;

private:
    void Walk(const Transform* t, const Matrix4x4& toCanvas, const Canvas& canvas);
    void Emit(const CanvasRenderer& renderer, const Matrix4x4& toCanvas, const Canvas& canvas, bool pop);

    std::vector<DrawCommand> commands_;
    std::vector<Vector3> positions_;
    std::vector<Color32> colors_;
    std::vector<Vector2> uvs_;
    std::vector<int> indices_;
    // Canvas local units to pixels: scale, then offset.
    float scale_ = 1.0f;
    Vector2 offset_;
};

}  // namespace engine
