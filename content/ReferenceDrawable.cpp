/*
 * Stands in for another element by passing each query on to it: a scene content is drawn through
 * the binding, a drawable answers for itself. The queries that call into a target drawable share
 * one pattern: resolve the target, ask CanFollow, then hold a Follow for the length of the call.
 * That mark is what stops a ring of references, and it is shared by the different queries, so a
 * query of another kind that comes back during a walk is cut as well. BuildDrawRecords also places
 * the target, using the matrix from MapBetweenSpaces.
 */
#include "content/ReferenceDrawable.h"

#include <string>

#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/LayerElement.h"
#include "content/SceneContentElement.h"
#include "content/SpriteListDrawable.h"
#include "engine/Debug.h"
#include "foundation/Transform2D.h"

namespace game {
namespace {

namespace words = ReferenceVocabulary;

constexpr std::string_view kCycle1 = ": the reference leads back to itself through \"";
constexpr std::string_view kCycle2 = "\"; that step shows nothing";
constexpr std::string_view kNoSpace = ": the target \"";
constexpr std::string_view kNoSpace2 = "\" cannot be carried into this space (no layer or no transform source)";

}  // namespace

// The mark is cleared by the destructor, so early returns and exceptions cannot leave it set.
// Create one only after CanFollow has said yes: a second one on the same reference would clear the
// mark while the outer walk still needs it.
class ReferenceDrawable::Follow {
public:
    explicit Follow(ReferenceDrawable& reference) : reference_(reference) { reference_.following_ = true; }
    ~Follow() { reference_.following_ = false; }
    Follow(const Follow&) = delete;
    Follow& operator=(const Follow&) = delete;

private:
    ReferenceDrawable& reference_;
};

ReferenceDrawable::ReferenceDrawable() = default;
ReferenceDrawable::~ReferenceDrawable() = default;

bool ReferenceDrawable::ParseAttributes(Attributes& attributes) {
    bool ok = DrawableElement::ParseAttributes(attributes);
    ok &= TryGetObject(attributes, words::TargetAttribute, this, target_);
    ok &= TryGetBool(attributes, words::MapSpacesAttribute, mapSpaces_);
    ok &= TryGetBool(attributes, words::DetachedAttribute, detached_);
    return ok;
}

SceneContentElement* ReferenceDrawable::GetTargetElement() const {
    return dynamic_cast<SceneContentElement*>(target_.Get());
}

DrawableElement* ReferenceDrawable::GetTargetDrawable() const {
    auto* drawable = dynamic_cast<DrawableElement*>(target_.Get());
    // A reference to itself ends here as no target, so it never reaches CanFollow and is not
    // logged as a cycle.
    if (drawable == nullptr || ContentElement::SameElement(drawable, this)) return nullptr;
    return drawable;
}

// With A targeting B and B targeting A, a query on A marks A, then B marks itself and asks A
// again; A is already marked, so this logs on A and returns false, and A gives its no-target
// answer to B.
bool ReferenceDrawable::CanFollow() {
    if (!following_) return true;
    if (!cycleReported_) {
        cycleReported_ = true;
        engine::Debug::Log(GetPath(10) + std::string(kCycle1) + target_.GetId() + std::string(kCycle2));
    }
    return false;
}

bool ReferenceDrawable::IsPlainReference() {
    return GetTargetDrawable() != nullptr && mapSpaces_ && !detached_ && !IsTimed();
}

int ReferenceDrawable::GetDrawMode() {
    // Looks only at the target's type and asks it nothing, so no Follow is needed.
    if (dynamic_cast<SpriteListDrawable*>(GetTargetDrawable()) != nullptr && HasEffects()) return 2;
    return static_cast<int>(GetDrawModeField());
}

bool ReferenceDrawable::IsTimed() {
    if (GetTargetElement() != nullptr) return false;
    DrawableElement* target = GetTargetDrawable();
    if (target == nullptr || !CanFollow()) return false;
    const Follow follow(*this);
    return target->IsTimed();
}

bool ReferenceDrawable::IsStatic() {
    if (GetTargetElement() != nullptr) return false;
    DrawableElement* target = GetTargetDrawable();
    // No target and a cut cycle both count as static, whereas a scene content above does not.
    if (target == nullptr || !CanFollow()) return true;
    const Follow follow(*this);
    return target->IsStatic();
}

int ReferenceDrawable::ComputeDuration() {
    DrawableElement* target = GetTargetDrawable();
    if (target == nullptr || !CanFollow()) return 0;
    const Follow follow(*this);
    return target->GetDuration();
}

RectD ReferenceDrawable::GetRect() {
    if (GetTargetElement() != nullptr) return RectD::Unit;
    DrawableElement* target = GetTargetDrawable();
    if (target != nullptr) {
        const auto* layer = ContentUtil::FindAncestor<LayerElement>(target);
        // CanFollow comes last because it may log: a cycle is reported only when the target's
        // rectangle would really be used. When it refuses, the own rectangle below answers.
        if (layer != nullptr && layer->IsStyleFlagSet() && CanFollow()) {
            const Follow follow(*this);
            return target->GetRect();
        }
    }
    return GetRect(true);
}

const std::vector<SpriteFrame::Ptr>& ReferenceDrawable::GetFrames() {
    if (SceneContentElement* content = GetTargetElement()) {
        // The vector is handed on by reference, so it lives only as long as the binding or target
        // that supplied it keeps it.
        return binding_ != nullptr ? binding_->CollectTargets(content) : NoFrames();
    }
    DrawableElement* target = GetTargetDrawable();
    if (target == nullptr || !CanFollow()) return NoFrames();
    const Follow follow(*this);
    return target->GetFrames();
}

bool ReferenceDrawable::MapBetweenSpaces(DrawableElement& target, engine::Matrix4x4& mapping) {
    const auto* layer = ContentUtil::FindAncestor<LayerElement>(&target);
    ITransformSource* from = target.GetTransformSource();
    ITransformSource* to = GetTransformSource();
    if (layer == nullptr || from == nullptr || to == nullptr) {
        // Content that cannot be placed this way is drawn where it stands
        // rather than not at all.
        if (spaceReported_) return false;
        spaceReported_ = true;
        engine::Debug::Log(GetPath(10) + std::string(kNoSpace) + std::string(target.GetId()) +
                           std::string(kNoSpace2));
        return false;
    }
    // Not an error, so nothing is logged. On every false return the mapping is left unwritten, and
    // the caller must not use it.
    if (layer->IsStyleFlagSet()) return false;
    const Transform2D t(from->GetMatrix(), to->GetMatrix(), from->GetBounds(), to->GetBounds(),
                        DocumentElement::ViewSizeVector, layer->GetStyleOffset());
    mapping = t.Matrix();
    return true;
}

DrawRecordList* ReferenceDrawable::BuildDrawRecords(bool, const engine::Matrix4x4& transform, float eased,
                                                    float c1, float c2) {
    if (SceneContentElement* content = GetTargetElement()) {
        if (binding_ == nullptr) return DrawRecord::NewList();
        DrawRecordList* list = binding_->BuildDrawList(content, transform);
        return list != nullptr ? list : DrawRecord::NewList();
    }
    DrawableElement* target = GetTargetDrawable();
    if (target == nullptr || !CanFollow()) return DrawRecord::NewList();
    const Follow follow(*this);
    engine::Matrix4x4 m = transform;
    if (mapSpaces_ && !target->GetFlagA()) {
        engine::Matrix4x4 mapping;
        // The mapping stands on the right, so it acts first: the target goes into this drawable's
        // space and then through the transform given. If no mapping is possible, the transform is
        // used alone.
        if (MapBetweenSpaces(*target, mapping)) m = m * mapping;
    }
    return Collect(*target, m, true, eased, c1, c2);
}

}  // namespace game
