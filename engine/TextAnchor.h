// Where text sits in its rectangle: the nine anchors, rows top to bottom.
// Shared by the UI text graphic and the immediate-mode GUI's styles.
#pragma once

namespace engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

}  // namespace engine
