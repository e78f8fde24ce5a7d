/*
 * Works out where scene content sits, as a matrix and a rectangle, in one of three ways: between
 * two content elements, at an offset from one, or from an image's own matrix. Create chooses the
 * kind by element name and has it read itself. Blends and references store no result; they ask
 * their targets on each call and use the identity matrix or the default content rectangle when a
 * target is missing. An image keeps its matrix and may load the scene's resource before first
 * using it.
 */
#include "content/TransformElement.h"

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"

namespace game {
namespace {

namespace words = TransformVocabulary;

constexpr std::string_view kUnknownKind1 = "Not a transform element (expected \"";
constexpr std::string_view kUnknownKind2 = "\", \"";
constexpr std::string_view kUnknownKind3 = "\" or \"";
constexpr std::string_view kUnknownKind4 = "\"): \"";
constexpr std::string_view kUnknownKind5 = "\"";
constexpr std::string_view kNotAnElement1 = "A transform list holds elements only, found ";
constexpr std::string_view kNotAnElement2 = " \"";
constexpr std::string_view kNotAnElement3 = "\"";

template <class T>
std::shared_ptr<TransformElement> ReadKind(engine::XmlReader& reader) {
    auto element = std::make_shared<T>();
    if (!element->ReadElement(reader)) {
        // Left out of the list, yet still found by the references to it.
        ContentElement::KeepUntilCleared(element);
        return nullptr;
    }
    return element;
}

}  // namespace

// ---- TransformElement ---------------------------------------------------------

double TransformElement::GetScale() const { return 0.1; }

// The base has no placement of its own, so it answers with an invalid matrix and, below, an empty
// rectangle. The blend tests its targets' answers for the same two values.
ViewMatrix TransformElement::GetMatrix() const { return ViewMatrix::Invalid(); }

RectD TransformElement::GetBounds() const { return RectD::Empty; }

engine::Vector3 TransformElement::GetPosition() const { return GetMatrix().Position(); }

std::shared_ptr<TransformElement> TransformElement::Create(engine::XmlReader& reader) {
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogContentError(reader, std::string(kNotAnElement1) + engine::XmlNodeTypeName(reader.NodeType()) +
                                    std::string(kNotAnElement2) + reader.Name() + std::string(kNotAnElement3));
        ChildListReader::EndProcess(1);
        return nullptr;
    }
    // Bound by reference, so it is compared before ReadKind moves the reader on, and no branch
    // uses it afterwards.
    const std::string& name = reader.Name();
    if (name == words::BlendElement) return ReadKind<BlendElement>(reader);
    if (name == words::ReferenceElement) return ReadKind<ReferenceElement>(reader);
    if (name == words::ImageElement) return ReadKind<ImageElement>(reader);
    LogContentError(reader, std::string(kUnknownKind1) + std::string(words::BlendElement) +
                                std::string(kUnknownKind2) + std::string(words::ReferenceElement) +
                                std::string(kUnknownKind3) + std::string(words::ImageElement) +
                                std::string(kUnknownKind4) + name + std::string(kUnknownKind5));
    return nullptr;
}

// ---- BlendElement -----------------------------------------------------------------

bool BlendElement::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    ok &= TryGetObject(attributes, words::FirstAttribute, this, first_);
    ok &= TryGetObject(attributes, words::SecondAttribute, this, second_);
    ok &= TryGetDouble(attributes, words::FactorAttribute, factor_);
    return ok;
}

// Blends the position alone: the rest of the matrix starts from the first element, and the second
// contributes just its position. From x = 2 to x = 10 with factor 0.25, the shift is 2. The factor
// is not clamped, so 1.5 would give a shift of 12.
ViewMatrix BlendElement::GetMatrix() const {
    SceneContentElement* first = first_.Get();
    SceneContentElement* second = second_.Get();
    if (first == nullptr || second == nullptr) return ViewMatrix::Identity();
    const ViewMatrix from = first->GetLocalMatrix();
    const ViewMatrix to = second->GetLocalMatrix();
    // Tested before the positions are read, since an invalid matrix has no place to blend from or
    // to.
    if (from.IsInvalid() || to.IsInvalid()) return ViewMatrix::Identity();
    const engine::Vector3 shift = (to.Position() - from.Position()) * static_cast<float>(factor_);
    return from.Translated(false, shift.x, shift.y, shift.z);
}

RectD BlendElement::GetBounds() const {
    SceneContentElement* first = first_.Get();
    SceneContentElement* second = second_.Get();
    if (first == nullptr || second == nullptr) return DefaultRects::Content;
    const RectD from = first->GetBounds(false);
    const RectD to = second->GetBounds(false);
    if (from.IsEmpty() || to.IsEmpty()) return DefaultRects::Content;
    // Uses the same factor as GetMatrix, so rectangle and position move together.
    return from.Lerp(to, factor_);
}

// ---- ReferenceElement -------------------------------------------------------------

bool ReferenceElement::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    ok &= TryGetObject(attributes, words::ReferenceAttribute, this, reference_);
    ok &= TryGetVector3(attributes, words::OffsetAttribute, offset_);
    // Neither this attribute nor the scale counts towards ok. The values set on failure are
    // neutral: no shift, and a scale that leaves the rectangle's size alone.
    if (!TryGetVector2(attributes, words::RectOffsetAttribute, rectOffset_)) rectOffset_ = engine::Vector2(0.0f, 0.0f);
    if (!TryGetFloat(attributes, words::ScaleAttribute, scale_)) scale_ = 1.0f;
    return ok;
}

ViewMatrix ReferenceElement::GetMatrix() const {
    SceneContentElement* reference = reference_.Get();
    if (reference == nullptr) return ViewMatrix::Identity();
    return reference->GetLocalMatrix().Translated(false, offset_.x, offset_.y, offset_.z);
}

RectD ReferenceElement::GetBounds() const {
    SceneContentElement* reference = reference_.Get();
    if (reference == nullptr) return DefaultRects::Content;
    const RectD bounds = reference->GetBounds(false);
    if (bounds.IsEmpty()) return DefaultRects::Content;
    // The shift comes first, then the resize. Scale 1 deflates by 0, scale 0.5 by 0.25, and scale
    // 1.5 by -0.25, so a scale above 1 passes a negative amount.
    return bounds.Offset(rectOffset_.x, rectOffset_.y).Deflate((1.0 - static_cast<double>(scale_)) * 0.5);
}

// ---- ImageElement ------------------------------------------------------------------

bool ImageElement::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    // The name, matrix, label and rectangle do not affect ok; the base attributes and the two
    // vectors do.
    TryGetString(attributes, words::ImageNameAttribute, imageName_);
    TransformMatrix values;
    TryGetMatrix(attributes, words::MatrixAttribute, values);
    // A singular matrix is refused here, with the element's line.
    matrix_.Set(values.matrix);
    TryGetString(attributes, words::LabelAttribute, label_);
    TryGetDoubleRect(attributes, words::RectAttribute, rect_);
    ok &= TryGetVector3(attributes, words::OffsetAttribute, offset_);
    ok &= TryGetVector3(attributes, words::SecondVectorAttribute, secondVector_);
    return ok;
}

ViewMatrix ImageElement::GetMatrix() const {
    if (matrix_.IsInvalid()) {
        // The scene's resource is loaded before its first content is placed.
        if (SceneDefinition* scene = ContentUtil::FindAncestor<SceneDefinition>(GetParent())) {
            scene->GetResource();
        }
        // Tested a second time because loading the resource can supply the matrix. If it is still
        // invalid, the identity is kept in matrix_, and the search for the scene is not repeated
        // on later calls.
        if (matrix_.IsInvalid()) matrix_ = ViewMatrix::Identity();
    }
    // The offset goes into the returned matrix and not into matrix_, so repeated calls do not add
    // it up. A zero offset returns the matrix as it is.
    if (offset_.magnitude() > 0.0f) return matrix_.Translated(true, offset_.x, offset_.y, offset_.z);
    return matrix_;
}

}  // namespace game
