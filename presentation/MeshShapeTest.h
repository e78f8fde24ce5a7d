// A check of mesh drawing on a canvas: at start it builds a fixed outline of
// twelve points (a 150-unit square with two notches) into a triangulated
// mesh and hands it to the mesh filter and canvas renderer on its object,
// drawn with the material set in the scene.
#pragma once

#include <array>
#include <string_view>

#include "engine/Material.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Vector2.h"

namespace game {

class MeshShapeTest : public engine::MonoBehaviour {
public:
    static constexpr std::string_view MeshName = "mesh shape test";
    static constexpr float Size = 150.0f;
    static constexpr std::array<engine::Vector2, 12> Outline{
        engine::Vector2{0, 0},     engine::Vector2{0, 50},    engine::Vector2{50, 50},
        engine::Vector2{50, 100},  engine::Vector2{0, 100},   engine::Vector2{0, 150},
        engine::Vector2{150, 150}, engine::Vector2{150, 100}, engine::Vector2{100, 100},
        engine::Vector2{100, 50},  engine::Vector2{150, 50},  engine::Vector2{150, 0}};

    MeshShapeTest() = default;

    engine::Ref<engine::Material> m_material;

protected:
    // Raises engine::MissingReferenceError without the mesh filter or the
    // canvas renderer.
    void Start() override;
};

}  // namespace game
