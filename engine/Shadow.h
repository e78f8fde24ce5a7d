// The drop-shadow effect of UI graphics: a copy of the graphic's mesh in the
// effect colour, moved by the effect distance (canvas units, x right, y up),
// drawn below the graphic itself. With useGraphicAlpha the shadow's alpha is
// also scaled by each vertex's own alpha, so a graphic that fades takes its
// shadow with it. Only an enabled shadow on an active object changes the
// mesh; changing it rebuilds the graphic on its object.
#pragma once

#include <vector>

#include "engine/Graphic.h"

namespace engine {

class Shadow : public MonoBehaviour, public IMeshModifier {
public:
    Shadow() = default;
    Shadow(const Shadow& other)
        : MonoBehaviour(other),
          effectColor_(other.effectColor_),
          effectDistance_(other.effectDistance_),
          useGraphicAlpha_(other.useGraphicAlpha_) {}

    Color effectColor() const { return effectColor_; }
    void set_effectColor(Color color);
    Vector2 effectDistance() const { return effectDistance_; }
    void set_effectDistance(Vector2 distance);
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void set_useGraphicAlpha(bool value);

    void ModifyMesh(VertexHelper& vh) override;

protected:
    void OnEnable() override { RebuildGraphic(); }
    void OnDisable() override { RebuildGraphic(); }
    Component* CreateClone() const override { return Object::New<Shadow>(*this); }

private:
    void RebuildGraphic();

    Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance_{1.0f, -1.0f};
    bool useGraphicAlpha_ = true;
    // Kept between rebuilds, so a steady graphic allocates nothing.
    std::vector<UIVertex> stream_;
};

}  // namespace engine
