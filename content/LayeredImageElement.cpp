/*
 * Combines one or two referenced drawables into a single draw record. The layers are looked up
 * again at each query, and timing and duration are worked out from their answers. Drawing collects
 * the second layer with the incoming transform and the first with a shifted copy, then hangs both
 * results on the one record. Without a first layer nothing is drawn, even when the second one
 * resolves.
 */
#include "content/LayeredImageElement.h"

#include <algorithm>
#include <limits>

#include "engine/Vector4.h"

namespace game {
namespace {

namespace words = LayeredImageVocabulary;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// The offset stays NaN until layer-offset is read; drawing with it would make the layer's position
// NaN too.
LayeredImageElement::LayeredImageElement() : layerOffset_(kNaN, kNaN) {}
LayeredImageElement::~LayeredImageElement() = default;

bool LayeredImageElement::ParseAttributes(Attributes& attributes) {
    bool ok = DrawableElement::ParseAttributes(attributes);
    // The &= does not short-circuit, so the later attributes are still read after one has failed.
    ok &= TryGetObject(attributes, words::LayerAttribute, this, layer_);
    TryGetObject(attributes, words::SecondLayerAttribute, this, secondLayer_);
    ok &= TryGetVector2(attributes, words::LayerOffsetAttribute, layerOffset_);
    ok &= TryGetDouble(attributes, words::LayerAlphaAttribute, layerAlpha_);
    ok &= TryGetBool(attributes, words::DarkBackdropAttribute, darkBackdrop_);
    return ok;
}

bool LayeredImageElement::IsTimed() {
    DrawableElement* layer = GetLayer();
    DrawableElement* second = GetSecondLayer();
    return (layer != nullptr && layer->IsTimed()) || (second != nullptr && second->IsTimed());
}

bool LayeredImageElement::IsStatic() {
    DrawableElement* layer = GetLayer();
    return layer == nullptr || layer->IsStatic();
}

int LayeredImageElement::ComputeDuration() {
    DrawableElement* layer = GetLayer();
    // A missing layer counts as 0: durations 400 and 700 give 700, and a second layer of 700 alone
    // also gives 700.
    int duration = layer != nullptr ? layer->GetDuration() : 0;
    if (DrawableElement* second = GetSecondLayer()) duration = std::max(duration, second->GetDuration());
    return duration;
}

DrawRecordList* LayeredImageElement::BuildDrawRecords(bool, const engine::Matrix4x4& transform, float eased,
                                                      float c1, float c2) {
    DrawableElement* layer = GetLayer();
    if (layer == nullptr) return DrawRecord::NewList();

    DrawRecordList* list = DrawRecord::NewList();
    DrawRecord* record = DrawRecord::Acquire();
    if (recordName_.empty()) recordName_ = GetPath(10);
    record->m_name = recordName_;
    // The incoming transform reaches the nested records through Collect, so the record itself
    // carries only the identity.
    record->m_nestedBlur = NestedScale;
    record->m_transform = engine::Matrix4x4::identity();
    record->m_alpha = static_cast<float>(layerAlpha_);
    if (darkBackdrop_) record->m_tint = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    if (DrawableElement* second = GetSecondLayer()) {
        record->m_maskTexture = Collect(*second, transform, false, eased, c1, c2);
    }
    // The layer moves along the transform's own axes.
    engine::Matrix4x4 m = transform;
    // The zero fourth component keeps the matrix's translation out of the product. With a scale of
    // 2 and m03 at 100, an offset of 10;0 gives w.x = 20 and m03 becomes 120.
    const engine::Vector4 w = m * engine::Vector4(layerOffset_.x, layerOffset_.y, 0.0f, 0.0f);
    m.m03 += w.x;
    m.m13 += w.y;
    record->m_nested = Collect(*layer, m, false, eased, c1, c2);
    list->push_back(record);
    return list;
}

}  // namespace game
