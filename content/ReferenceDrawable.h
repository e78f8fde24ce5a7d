// A drawable that shows another element found by id: either another
// drawable, collected as part of this one (and, with map-spaces, carried
// from its own transform source's space into this drawable's), or a scene
// content, which the panel layer showing this drawable draws through its
// layer slot (the binding the panel sets).
//
//   <reference id="door-again" format="1" alignment="None" draw-mode="Normal"
//              anchor="0;0" offset-units="0;0" offset-pixels="0;0"
//              target="door" map-spaces="true" detached="false"/>
//
// A reference to itself counts as a reference to nothing. A chain of
// references that leads back to one already being followed is cut there
// (logged once per reference): the repeated step answers as a reference to
// nothing, so no query recurses without end.
#pragma once

#include <string_view>
#include <vector>

#include "content/DrawableElement.h"
#include "content/ElementRef.h"
#include "content/ILayerSlot.h"

namespace game {

class SceneContentElement;

namespace ReferenceVocabulary {
inline constexpr std::string_view TargetAttribute = "target";
inline constexpr std::string_view MapSpacesAttribute = "map-spaces";
// Required; kept with the reference, which then is never a plain one.
inline constexpr std::string_view DetachedAttribute = "detached";
}  // namespace ReferenceVocabulary

class ReferenceDrawable : public DrawableElement {
public:
    ReferenceDrawable();
    ~ReferenceDrawable() override;

    std::string_view GetElementName() const override { return DrawableVocabulary::ReferenceElementName; }
    // The base attributes, then target, map-spaces and detached (all three
    // required).
    bool ParseAttributes(Attributes& attributes) override;

    // The layer slot that draws a scene-content target; set once by the panel
    // that shows the drawable. Not owned; it must outlive its use here.
    void SetBinding(ILayerSlot* binding) { binding_ = binding; }
    ILayerSlot* GetBinding() const { return binding_; }

    // The target when it is a scene content, else null.
    SceneContentElement* GetTargetElement() const;
    // The target when it is a drawable other than this one, else null.
    DrawableElement* GetTargetDrawable() const;
    bool GetMapSpaces() const { return mapSpaces_; }
    bool IsDetached() const { return detached_; }
    // A drawable target carried between spaces, not detached and not timed.
    bool IsPlainReference();

    // 2 when the target is a sprite list and this reference has effects;
    // otherwise the own draw mode.
    int GetDrawMode() override;
    // The target drawable's answers; a scene content is neither timed nor
    // static; without a target: not timed, static, no duration.
    bool IsTimed() override;
    bool IsStatic() override;
    int ComputeDuration() override;
    using DrawableElement::GetRect;
    // The unit square for a scene content; the target's rectangle when it
    // lies in a layer whose style flag is set; else the own GetRect(true).
    RectD GetRect() override;
    // The binding's frames of a scene content, the target drawable's frames,
    // else none.
    const std::vector<SpriteFrame::Ptr>& GetFrames() override;
    // A scene content through the binding (nothing without one); a target
    // drawable collected with force under the transform, mapped between the
    // spaces when asked; nothing without a target.
    DrawRecordList* BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased, float c1,
                                     float c2) override;

private:
    // Marks the reference as being followed while a query walks its target;
    // a query that meets a marked reference has found a cycle.
    class Follow;

    // Whether the reference may follow its target now; false (logged once)
    // when it is already being followed.
    bool CanFollow();
    // The matrix that carries the target from its transform source's space
    // into this drawable's; false when the target's layer leaves it in its
    // own space, and (logged once) when the target lies in no layer or
    // either drawable has no transform source.
    bool MapBetweenSpaces(DrawableElement& target, engine::Matrix4x4& mapping);

    ElementRef<ContentElement> target_;
    bool mapSpaces_ = false;
    bool detached_ = false;
    ILayerSlot* binding_ = nullptr;
    bool following_ = false;
    bool cycleReported_ = false;
    bool spaceReported_ = false;
};

}  // namespace game
