// A small element kind standing in the audio tests for the content kind that
// sound rules target and that is still to come (hotspots), the classifier
// that tells it apart, and kinds derived from the scene content and drawable
// kinds.
#pragma once

#include <string_view>
#include <typeinfo>

#include "audio/SoundRule.h"
#include "content/ContentElement.h"
#include "content/DrawableElement.h"
#include "content/SceneContentElement.h"

namespace game::testing {

class TestHotspot : public ContentElement {
public:
    std::string_view GetElementName() const override { return "hotspot"; }
};
// Not a scene content itself: the owner walk tests exact kinds.
class DerivedContent : public SceneContentElement {};
// Still a drawable.
class DerivedDrawable : public DrawableElement {};

inline SoundTargetKind ClassifyTestKinds(const ContentElement& element) {
    const std::type_info& type = typeid(element);
    if (type == typeid(TestHotspot)) return SoundTargetKind::Hotspot;
    return SoundTargetKind::Other;
}

// Installs the test kinds' classifier while it lives.
class TestKindsInstalled {
public:
    TestKindsInstalled() : previous_(SoundRule::SetTargetClassifier(&ClassifyTestKinds)) {}
    ~TestKindsInstalled() { SoundRule::SetTargetClassifier(std::move(previous_)); }
    TestKindsInstalled(const TestKindsInstalled&) = delete;
    TestKindsInstalled& operator=(const TestKindsInstalled&) = delete;

private:
    SoundRule::TargetClassifier previous_;
};

}  // namespace game::testing
