// A one-field holder of an engine object. The sound rules keep each loaded
// clip in one, so that a clip that is missing is looked up only once: the
// holder then stays empty and is shared by everything that plays it.
#pragma once

#include <memory>

#include "engine/Object.h"

namespace game {

class ObjectHolder {
public:
    // Holds nothing.
    ObjectHolder() = default;
    explicit ObjectHolder(engine::Object* value) : value_(value) {}

    // A shared holder of the object (null allowed).
    static std::shared_ptr<ObjectHolder> ObjectHolderOf(engine::Object* value) {
        return std::make_shared<ObjectHolder>(value);
    }

    // The held object; null when the holder is empty or the object was
    // destroyed.
    engine::Object* GetValue() const { return value_.Get(); }
    template <class T>
    T* GetValueAs() const {
        return dynamic_cast<T*>(value_.Get());
    }

private:
    engine::Ref<engine::Object> value_;
};

}  // namespace game
