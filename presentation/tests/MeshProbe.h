// Reads the quads of a UI mesh as axis-aligned boxes with their colour, so
// that tests can compare frames and borders with the rectangles they should
// cover. A quad whose corners lie on one line has an empty box.
#pragma once

#include <algorithm>
#include <ostream>
#include <vector>

#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/VertexHelper.h"

namespace game::testing {

struct QuadBox {
    engine::Rect box;
    engine::Color32 color;

    bool Empty() const { return box.width == 0.0f || box.height == 0.0f; }
    friend bool operator==(const QuadBox& a, const QuadBox& b) {
        return a.box == b.box && a.color == b.color;
    }
    friend std::ostream& operator<<(std::ostream& os, const QuadBox& q) {
        return os << "(" << q.box.x << ", " << q.box.y << ", " << q.box.width << ", "
                  << q.box.height << ") " << q.color.ToString();
    }
};

inline std::vector<QuadBox> Quads(const engine::VertexHelper& vh) {
    std::vector<QuadBox> out;
    const auto positions = vh.positions();
    for (std::size_t q = 0; q + 3 < positions.size(); q += 4) {
        float x0 = positions[q].x, x1 = positions[q].x, y0 = positions[q].y, y1 = positions[q].y;
        for (std::size_t i = q + 1; i < q + 4; ++i) {
            x0 = std::min(x0, positions[i].x);
            x1 = std::max(x1, positions[i].x);
            y0 = std::min(y0, positions[i].y);
            y1 = std::max(y1, positions[i].y);
        }
        out.push_back({engine::Rect::MinMaxRect(x0, y0, x1, y1), vh.colors()[q]});
    }
    return out;
}

// The quads that cover some area.
inline std::vector<QuadBox> SolidQuads(const engine::VertexHelper& vh) {
    std::vector<QuadBox> all = Quads(vh);
    all.erase(std::remove_if(all.begin(), all.end(), [](const QuadBox& q) { return q.Empty(); }),
              all.end());
    return all;
}

}  // namespace game::testing
