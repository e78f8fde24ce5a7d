/*
 * Membership in the shared list follows the text's state: activation, deactivation and enable
 * changes re-evaluate it, and destruction removes it.
 */
#include "engine/GUIText.h"

#include "engine/ActiveComponentList.h"

namespace engine {
namespace {

ActiveComponentList<GUIText>& Registry() {
    // Allocated once and never deleted, so destructors running at program exit still find it.
    static auto* texts = new ActiveComponentList<GUIText>();
    return *texts;
}

}  // namespace

GUIText::~GUIText() { Registry().Remove(this, registered_); }

const std::vector<GUIText*>& GUIText::allGuiTexts() { return Registry().items(); }

void GUIText::OnDestroyObject() {
    Registry().Remove(this, registered_);
    LegacyText::OnDestroyObject();
}

void GUIText::UpdateRegistration() { Registry().Update(this, registered_, IsAlive() && isActiveAndEnabled()); }

}  // namespace engine
