/*
 * Gives neutral answers for two drawable hooks, kept out of the header, where DrawableElement is
 * only declared.
 */
#include "content/IContentBehaviour.h"

#include "content/DrawableElement.h"

namespace game {

const std::vector<SpriteFrame::Ptr>& IContentBehaviour::GetFrames(DrawableElement& drawable) {
    (void)drawable;
    // Returned by reference, so the list must outlive the call; a local empty vector would dangle.
    return DrawableElement::NoFrames();
}

DrawRecordList* IContentBehaviour::BuildDrawRecords(DrawableElement& drawable, bool force,
                                                    const engine::Matrix4x4& transform, float eased, float c1,
                                                    float c2) {
    (void)drawable;
    (void)force;
    (void)transform;
    (void)eased;
    (void)c1;
    (void)c2;
    return DrawRecord::NewList();
}

}  // namespace game
