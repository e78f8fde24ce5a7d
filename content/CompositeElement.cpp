/*
 * Draws the third element with scaled alpha and keeps a separate refresh cycle for the first two.
 * Parsing, Invalidate and OnFinalState raise the refresh flag, and Refresh lowers it once the
 * second element is found. Drawing neither reads that flag nor waits for Refresh.
 */
#include "content/CompositeElement.h"

#include <string>

#include "engine/Debug.h"

namespace game {
namespace {

namespace words = CompositeVocabulary;

constexpr std::string_view kDrawing = "Composite: drawing the fade";
constexpr std::string_view kRefreshing = "Composite: resolving its elements again";
constexpr std::string_view kNoThird = ": the composite's third element names no drawable";

}  // namespace

bool CompositeElement::ParseAttributes(Attributes& attributes) {
    bool ok = DrawableElement::ParseAttributes(attributes);
    ok &= TryGetObject(attributes, words::FirstAttribute, this, first_);
    ok &= TryGetObject(attributes, words::SecondAttribute, this, second_);
    ok &= TryGetObject(attributes, words::ThirdAttribute, this, third_);
    refresh_ = true;
    return ok;
}

ContentElement* CompositeElement::Refresh() {
    if (!refresh_) return this;
    engine::Debug::Log(kRefreshing);
    // Returning here leaves the flag set, so a later call tries again.
    if (GetSecond() == nullptr) return nullptr;
    // Each reference is rebuilt from its own id, with this composite as the owner once more. The
    // third keeps the reference made in parsing.
    first_ = ElementRef<DrawableElement>(this, std::string_view(first_.GetId()));
    second_ = ElementRef<DrawableElement>(this, std::string_view(second_.GetId()));
    refresh_ = false;
    return GetSecond();
}

DrawRecordList* CompositeElement::BuildDrawRecords(bool, const engine::Matrix4x4& transform, float eased,
                                                   float c1, float c2) {
    engine::Debug::Log(kDrawing);
    DrawableElement* third = GetThird();
    if (third == nullptr) {
        // The content names a third element it lacks: nothing to fade in,
        // said once rather than on every frame of the playback.
        if (!missingReported_) engine::Debug::LogError(GetPath(10) + std::string(kNoThird));
        // Never reset, so the error appears once in the lifetime of the object, even if Refresh
        // runs in between.
        missingReported_ = true;
        return DrawRecord::NewList();
    }
    DrawRecordList* records = Collect(*third, transform, false, eased, c1, c2);
    for (DrawRecord* record : *records) {
        // The shared nothing-to-draw record is never written to.
        if (record == nullptr || DrawRecord::IsEmpty(record)) continue;
        // Multiplying keeps the record's own transparency: alpha 0.8 at eased 0.5 becomes 0.4.
        // Assigning would lose it.
        record->m_alpha *= eased;
    }
    return records;
}

}  // namespace game
