// Where a scene content sits: its transform child gives the matrix, the
// bounds and the scale the content is drawn with. Three kinds exist: a blend
// part of the way between two contents, a placement relative to another
// content (an offset and a scale), and an explicit matrix with a rectangle.
//
//   <transform>
//     <blend id="t1" format="1" from="left" to="right" factor="0.5"/>
//   </transform>
//
// Missing references never fail at evaluation time: a kind falls back on the
// identity, or on DefaultRects::Content for bounds.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "content/ITransformSource.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/XmlReader.h"
#include "foundation/RectD.h"
#include "foundation/ViewMatrix.h"

namespace game {

class SceneContentElement;

namespace TransformVocabulary {
inline constexpr std::string_view ListElement = "transform";
inline constexpr std::string_view BlendElement = "blend";
inline constexpr std::string_view ReferenceElement = "relative";
inline constexpr std::string_view ImageElement = "matrix";

// blend
inline constexpr std::string_view FirstAttribute = "from";
inline constexpr std::string_view SecondAttribute = "to";
inline constexpr std::string_view FactorAttribute = "factor";
// relative
inline constexpr std::string_view ReferenceAttribute = "of";
inline constexpr std::string_view OffsetAttribute = "offset";
inline constexpr std::string_view RectOffsetAttribute = "rect-offset";
inline constexpr std::string_view ScaleAttribute = "scale";
// matrix
inline constexpr std::string_view ImageNameAttribute = "image";
inline constexpr std::string_view MatrixAttribute = "values";
inline constexpr std::string_view LabelAttribute = "label";
inline constexpr std::string_view RectAttribute = "rect";
inline constexpr std::string_view SecondVectorAttribute = "vector";
}  // namespace TransformVocabulary

class TransformElement : public ContentElement, public ITransformSource {
public:
    // 0.1 unless a kind says otherwise.
    double GetScale() const override;
    // The invalid matrix.
    ViewMatrix GetMatrix() const override;
    // RectD::Empty.
    RectD GetBounds() const override;
    // The origin placed by GetMatrix.
    engine::Vector3 GetPosition() const;

    // The factory of transform list items: a blend, relative or matrix
    // element read in full, or null (the read failed, or the name is of no
    // kind: logged). A node that is not an element ends the process, as a
    // list reader's misuse does.
    static std::shared_ptr<TransformElement> Create(engine::XmlReader& reader);
};

// Part of the way from one content to another: 0 at the first, 1 at the
// second. Only the origin moves; rotation and scale stay the first content's.
class BlendElement : public TransformElement {
public:
    std::string_view GetElementName() const override { return TransformVocabulary::BlendElement; }
    bool ParseAttributes(Attributes& attributes) override;

    // T(factor * (origin of the second - origin of the first)) * first, when
    // both contents resolve and both have valid local matrices; else the
    // identity.
    ViewMatrix GetMatrix() const override;
    // The two contents' bounds interpolated field by field; DefaultRects::Content
    // unless both resolve with bounds.
    RectD GetBounds() const override;

    SceneContentElement* GetFirst() const { return first_.Get(); }
    SceneContentElement* GetSecond() const { return second_.Get(); }
    double GetFactor() const { return factor_; }

private:
    ElementRef<SceneContentElement> first_;
    ElementRef<SceneContentElement> second_;
    double factor_ = 0.0;
};

// Another content's transform moved by an offset, its bounds shifted and
// scaled about their centre.
class ReferenceElement : public TransformElement {
public:
    std::string_view GetElementName() const override { return TransformVocabulary::ReferenceElement; }
    bool ParseAttributes(Attributes& attributes) override;

    // T(offset) * the referenced content's local matrix; the identity when
    // the reference does not resolve.
    ViewMatrix GetMatrix() const override;
    // The referenced bounds moved by the rect offset and deflated by
    // (1 - scale) / 2 on every side; DefaultRects::Content when the
    // reference does not resolve or has no bounds.
    RectD GetBounds() const override;

    SceneContentElement* GetReference() const { return reference_.Get(); }
    engine::Vector3 GetOffset() const { return offset_; }
    engine::Vector2 GetRectOffset() const { return rectOffset_; }
    float GetRectScale() const { return scale_; }

private:
    ElementRef<SceneContentElement> reference_;
    engine::Vector3 offset_;
    engine::Vector2 rectOffset_;
    float scale_ = 1.0f;
};

// A matrix and a rectangle given outright.
class ImageElement : public TransformElement {
public:
    std::string_view GetElementName() const override { return TransformVocabulary::ImageElement; }
    bool ParseAttributes(Attributes& attributes) override;

    // The matrix, then moved by the offset in its own space (M * T(offset))
    // when the offset is longer than 0. Without a matrix the scene
    // definition above is asked for its resource first; the matrix still
    // missing, the identity is stored and kept.
    ViewMatrix GetMatrix() const override;
    // The rect as read (RectD::Empty without one).
    RectD GetBounds() const override { return rect_; }

    const std::string& GetImageName() const { return imageName_; }
    const std::string& GetLabel() const { return label_; }
    engine::Vector3 GetOffset() const { return offset_; }
    engine::Vector3 GetSecondVector() const { return secondVector_; }

private:
    std::string imageName_;
    std::string label_;
    RectD rect_ = RectD::Empty;
    mutable ViewMatrix matrix_;
    engine::Vector3 offset_;
    engine::Vector3 secondVector_;
};

}  // namespace game
