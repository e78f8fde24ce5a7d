// Maps a point of an animated drawable's animation space into another space
// (a window, the view, depth). The animated drawable makes three of them;
// nothing in the game maps through them yet.
#pragma once

#include "engine/Vector3.h"

namespace game {

class AnimatedDrawable;

class AnimationChannel {
public:
    explicit AnimationChannel(AnimatedDrawable& owner) : owner_(owner) {}
    virtual ~AnimationChannel() = default;
    AnimationChannel(const AnimationChannel&) = delete;
    AnimationChannel& operator=(const AnimationChannel&) = delete;

    virtual void Map(engine::Vector3& point) = 0;

protected:
    AnimatedDrawable& owner_;
};

}  // namespace game
