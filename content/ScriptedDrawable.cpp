/*
 * Forwards a drawable's queries to the behaviour of its script binding, passing itself as the
 * argument. Each query goes through GetBehaviour, which follows the reference to the binding and
 * resolves the behaviour there, so whichever query comes first may create, bind and reset it. No
 * behaviour pointer is kept here, so one that could not be made before is picked up by a later
 * query.
 */
#include "content/ScriptedDrawable.h"

#include "content/IContentBehaviour.h"
#include "content/ScriptBinding.h"

namespace game {

ScriptedDrawable::ScriptedDrawable() = default;
ScriptedDrawable::~ScriptedDrawable() = default;

bool ScriptedDrawable::ParseAttributes(Attributes& attributes) {
    bool ok = DrawableElement::ParseAttributes(attributes);
    // Using &= still reads the binding when the base attributes have failed.
    ok &= TryGetObject(attributes, ScriptedVocabulary::BindingAttribute, this, binding_);
    return ok;
}

ScriptBinding* ScriptedDrawable::GetBinding() const { return binding_.Get(); }

IContentBehaviour* ScriptedDrawable::GetBehaviour() const {
    ScriptBinding* binding = GetBinding();
    return binding != nullptr ? binding->ResolveBehaviour() : nullptr;
}

bool ScriptedDrawable::IsTimed() {
    IContentBehaviour* behaviour = GetBehaviour();
    return behaviour != nullptr && behaviour->IsTimed(*this);
}

// The one yes-or-no query that answers true without a behaviour: a drawable that draws nothing has
// nothing to change.
bool ScriptedDrawable::IsStatic() {
    IContentBehaviour* behaviour = GetBehaviour();
    return behaviour == nullptr || behaviour->IsStatic(*this);
}

int ScriptedDrawable::GetDrawMode() {
    IContentBehaviour* behaviour = GetBehaviour();
    return behaviour != nullptr ? behaviour->GetDrawMode(*this) : DrawableElement::GetDrawMode();
}

const std::vector<SpriteFrame::Ptr>& ScriptedDrawable::GetFrames() {
    IContentBehaviour* behaviour = GetBehaviour();
    return behaviour != nullptr ? behaviour->GetFrames(*this) : NoFrames();
}

DrawRecordList* ScriptedDrawable::BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased,
                                                   float c1, float c2) {
    IContentBehaviour* behaviour = GetBehaviour();
    // Gives a new empty list, not null, so a caller can walk the result either way.
    if (behaviour == nullptr) return DrawRecord::NewList();
    return behaviour->BuildDrawRecords(*this, collecting, transform, eased, c1, c2);
}

bool ScriptedDrawable::GetStandingRequest() {
    IContentBehaviour* behaviour = GetBehaviour();
    return behaviour != nullptr && behaviour->HasStandingRequest(*this);
}

bool ScriptedDrawable::HasUnregisteredLayers() {
    IContentBehaviour* behaviour = GetBehaviour();
    return behaviour != nullptr && behaviour->HasUnregisteredLayers(*this);
}

}  // namespace game
