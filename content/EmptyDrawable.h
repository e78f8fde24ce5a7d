// Two drawables that draw nothing and answer every other query as the
// drawable base does. Nothing in the content makes them: the drawable
// factory knows neither; code that needs a drawable standing for nothing
// makes one.
#pragma once

#include "content/DrawableElement.h"

namespace game {

class EmptyDrawable : public DrawableElement {
public:
    DrawRecordList* BuildDrawRecords(bool, const engine::Matrix4x4&, float, float, float) override {
        return DrawRecord::NewList();
    }
};

class BlankDrawable : public DrawableElement {
public:
    DrawRecordList* BuildDrawRecords(bool, const engine::Matrix4x4&, float, float, float) override {
        return DrawRecord::NewList();
    }
};

}  // namespace game
