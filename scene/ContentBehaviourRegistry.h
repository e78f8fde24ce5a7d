// The content behaviours the game ships, made known to BehaviourRegistry
// under their class names, so that content can bind them
// (<binding class="DirectionalSprite"/>). A binding's class is checked while
// the content is read: the start-up registers them before the first
// document loads.
#pragma once

namespace game {

// Registers every shipped behaviour; calling it again changes nothing.
void RegisterContentBehaviours();

}  // namespace game
