// One draw instruction handed from the scene logic, the content drawables,
// the view composer and the stroke meshes to a panel's view: a sprite, shape,
// mesh or nested view, the matrices that place it, its opacity and tint, and
// the records drawn inside it. Hundreds are made every frame, so records come
// from one program-wide chain that is rewound instead of freed: a record (and
// a list of records) is valid from Acquire (NewList) until the next rewind,
// after which the same object is handed out again. No holder keeps one
// across a rewind. Main thread only.
//
// What a record draws, in this order: a marker or the Empty record nothing;
// m_shape set a shape; m_nestedBlur > 0 a nested view; m_mesh set a mesh;
// otherwise a sprite (the game manager's default sprite when m_sprite is
// null).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Matrix4x4.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"

namespace engine {
class Sprite;
class Mesh;
}  // namespace engine

namespace game {

class DrawRecord;
class PolygonShape;

// A list of records; NewList hands them out from the same rewound pool as
// the records themselves.
using DrawRecordList = std::vector<DrawRecord*>;

class DrawRecord {
public:
    // A newly constructed record: both transforms as listed, aspect and alpha
    // 1, everything else zero, false or null (m_transform all sixteen 0).
    DrawRecord() = default;
    DrawRecord(const DrawRecord&) = delete;
    DrawRecord& operator=(const DrawRecord&) = delete;

    // The fields, with their value after Acquire.
    std::string m_name;                     // empty; names a nested view's image
    std::string m_label;                    // empty; names a sprite or mesh item
    engine::Ref<engine::Sprite> m_sprite;   // null: the default sprite
    const PolygonShape* m_shape = nullptr;  // null; set: a shape item
    engine::Ref<engine::Mesh> m_mesh;       // null; set: a mesh item
    // Not reset by Acquire: whoever sets m_mesh sets it too.
    engine::Color m_meshColor;
    engine::Matrix4x4 m_transform;  // identity; places the item in its parent
    engine::Matrix4x4 m_innerTransform =
        engine::Matrix4x4::identity();   // identity; after m_transform
    float m_aspect = 1.0f;               // 1; width / height of m_size
    float m_alpha = 1.0f;                // 1; multiplied into the children's opacity
    engine::Vector2 m_size;              // (0, 0); in view units
    engine::Rect m_shapeRect;            // (0, 0, 0, 0); handed with m_shape
    bool m_isMask = false;               // may mask what was composed before it
    bool m_independentChildren = false;  // masked children keep the stencil, start at opacity 1
    engine::Color m_tint;                // (0, 0, 0, 0); alpha is the tint's strength
    bool m_isMarker = false;             // for the view composer; never drawn
    engine::Color m_markerColor;         // (0, 0, 0, 0)
    bool m_trace = false;                // the view logs each build of it
    float m_nestedBlur = 0.0f;           // > 0: a nested view; x 0.7 is its blur size
    bool m_inContentLayer = false;       // the nested view shows the node itself
    DrawRecordList* m_masked = nullptr;  // children clipped by this item
    DrawRecordList* m_nested = nullptr;  // records of the nested view
    DrawRecordList* m_maskTexture = nullptr;  // records of the nested view's mask texture
    DrawRecord* m_next = nullptr;             // next record of the chain; kept by Acquire

    // The record the chain hands out next, reset to the values above. Never
    // fails: the chain grows by one record when it runs out. Records keep
    // their addresses for the whole run.
    static DrawRecord* Acquire();
    // Every record and list handed out since the last rewind is free again.
    // The scene tick calls it once per tick.
    static void ReleaseAll();
    // ReleaseAll, unless the pool was already rewound in this frame. The
    // scene tick does not run while the scene is paused but the views keep
    // drawing every frame; their redraw pass calls this first, so that the
    // chain stays as long as one frame needs.
    static void ReleaseAllOncePerFrame();
    // An empty list, distinct from every other list handed out since the
    // last rewind.
    static DrawRecordList* NewList();
    // The shared record meaning nothing to draw; never handed out, never
    // drawn.
    static DrawRecord* Empty();
    // Identity with Empty, not equal contents.
    static bool IsEmpty(const DrawRecord* record) { return record == Empty(); }

    // Records in the chain (one more than the most handed out between two
    // rewinds), and records handed out since the last rewind.
    static std::size_t ChainLength();
    static std::size_t InUseCount();

private:
    void Reset();
};

}  // namespace game
