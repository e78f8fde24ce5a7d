/*
 * Ties each behaviour type to the name content binds it by, taken from the class's own ClassName
 * so that the two cannot drift apart.
 */
#include "scene/ContentBehaviourRegistry.h"

#include "content/IContentBehaviour.h"
#include "scene/ContentBehaviour.h"
#include "scene/DirectionalSprite.h"
#include "scene/StrokeMeshComponent.h"

namespace game {

void RegisterContentBehaviours() {
    BehaviourRegistry::Register<DirectionalSprite>(DirectionalSprite::ClassName);
    BehaviourRegistry::Register<TableValueBehaviour>(TableValueBehaviour::ClassName);
    BehaviourRegistry::Register<StrokeMeshComponent>(StrokeMeshComponent::ClassName);
}

}  // namespace game
