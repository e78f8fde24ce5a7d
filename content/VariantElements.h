// The story's variants: a variant lists alternatives, each guarded by an
// optional condition; the VariantSelector keeps which alternative the scene
// currently picks. Variants sit in the content root's variant list:
//
//   <variant id="ending" format="1">
//     <alternatives>
//       <alternative id="ending-dark" format="1">
//         <condition>...one condition...</condition>
//       </alternative>
//       <alternative id="ending-light" format="1"/>
//     </alternatives>
//   </variant>
//
// An alternative without a condition is always eligible.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "content/ContentElement.h"

namespace game {

class ConditionElement;
class WrapperElement;

namespace VariantVocabulary {
inline constexpr std::string_view VariantElement = "variant";
inline constexpr std::string_view AlternativesList = "alternatives";
inline constexpr std::string_view AlternativeElement = "alternative";
}  // namespace VariantVocabulary

// A variant.
class ListElement : public ContentElement {
public:
    ListElement();
    ~ListElement() override;

    std::string_view GetElementName() const override { return VariantVocabulary::VariantElement; }
    bool ReadChild(engine::XmlReader& reader) override;

    // The alternatives in document order; empty until a list was read.
    const std::vector<std::shared_ptr<WrapperElement>>& GetItems() const { return alternatives_; }
    bool HasAlternativeList() const { return hasAlternatives_; }

private:
    std::vector<std::shared_ptr<WrapperElement>> alternatives_;
    bool hasAlternatives_ = false;
};

// An alternative of a variant.
class WrapperElement : public ContentElement {
public:
    WrapperElement();
    ~WrapperElement() override;

    std::string_view GetElementName() const override { return VariantVocabulary::AlternativeElement; }
    bool ReadChild(engine::XmlReader& reader) override;

    // Null: always eligible.
    ConditionElement* GetCondition() const { return condition_.get(); }
    // Attaches a condition as a child; null removes the guard only.
    void SetCondition(std::shared_ptr<ConditionElement> condition);

private:
    std::shared_ptr<ConditionElement> condition_;
};

}  // namespace game
