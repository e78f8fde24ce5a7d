// A drawable whose queries and records a content behaviour answers: the
// behaviour of its script binding is asked every question with this
// drawable as argument. Without a behaviour (the binding finds none, or its
// class cannot be made) it answers as a drawable that draws nothing.
//
//   <scripted id="strokes" format="1" alignment="None" draw-mode="Normal"
//             anchor="0;0" offset-units="0;0" offset-pixels="0;0" binding="brush"/>
#pragma once

#include <string_view>

#include "content/DrawableElement.h"
#include "content/ElementRef.h"

namespace game {

class IContentBehaviour;
class ScriptBinding;

namespace ScriptedVocabulary {
inline constexpr std::string_view BindingAttribute = "binding";
}  // namespace ScriptedVocabulary

class ScriptedDrawable : public DrawableElement {
public:
    ScriptedDrawable();
    ~ScriptedDrawable() override;

    std::string_view GetElementName() const override { return DrawableVocabulary::ScriptedElementName; }
    // The base attributes, then the binding (required).
    bool ParseAttributes(Attributes& attributes) override;

    ScriptBinding* GetBinding() const;
    // The binding's behaviour; null without one.
    IContentBehaviour* GetBehaviour() const;

    // The behaviour's answers; without a behaviour: not timed, static, the
    // draw-mode attribute, no frames, no records.
    bool IsTimed() override;
    bool IsStatic() override;
    int GetDrawMode() override;
    const std::vector<SpriteFrame::Ptr>& GetFrames() override;
    DrawRecordList* BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased, float c1,
                                     float c2) override;
    // Read by the node request; false without a behaviour.
    bool GetStandingRequest();
    bool HasUnregisteredLayers();

private:
    ElementRef<ScriptBinding> binding_;
};

}  // namespace game
