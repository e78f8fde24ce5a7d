// The shell's filter for the panel callbacks that reach the play area's
// gesture source: it takes plain callbacks (neither mark set) of the
// primary pointer's two kinds, 1 and 14.
#pragma once

#include "scene/GestureArgs.h"

namespace game {

class GestureKindFilter final : public IGestureFilter {
public:
    bool Accepts(const GestureArgs& args) const override {
        const int kind = args.GetKind();
        return (kind == 1 || kind == 14) && !args.FirstFlag() && !args.SecondFlag();
    }
};

}  // namespace game
