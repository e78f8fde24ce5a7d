/*
 * Reads a piece of content and works out where it lies: its matrix, its bounds and its reference
 * rect. All three can lead through the transform into other contents and back again, so they take
 * a ChainStep before following it. The steps share one stack per thread, and a content met twice
 * along the same chain gets a fixed fallback instead of another descent. The remaining methods
 * gather parameters, layers and frames from what ReadChild stored.
 */
#include "content/SceneContentElement.h"

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/ContentRootDefaults.h"
#include "content/ContentUtil.h"
#include "content/HotspotElement.h"
#include "content/KeyValueTable.h"
#include "content/RelationElement.h"
#include "content/StyleElement.h"
#include "content/TransformElement.h"
#include "engine/Debug.h"

namespace game {
namespace {

namespace words = SceneContentVocabulary;

constexpr std::string_view kLoop1 = "Scene content \"";
constexpr std::string_view kLoop2 = "\": its placement refers back to itself through other contents; the loop is cut there";

// The contents whose matrix, bounds or reference rect this thread is working
// out, innermost last. Content is shallow, so a scan is enough.
struct ChainEntry {
    const SceneContentElement* content;
    SceneContentElement::Chain chain;
};
// One stack for each thread: with a shared one, two threads placing the same content at once would
// take each other's entries for a loop.
thread_local std::vector<ChainEntry> chainStack;

}  // namespace

// One step down a chain of contents while it lives; not entered when the
// content is already being worked out along the same chain.
class SceneContentElement::ChainStep {
public:
    ChainStep(const SceneContentElement& content, Chain chain) {
        for (const ChainEntry& entry : chainStack) {
            // Content and chain must both match. A content whose matrix is being worked out may
            // still be asked for its bounds or reference rect, as that is a different question and
            // not a loop.
            if (entry.content == &content && entry.chain == chain) {
                content.ReportLoop();
                return;
            }
        }
        chainStack.push_back({&content, chain});
        entered_ = true;
    }
    ~ChainStep() {
        // A refused step pushed nothing, so popping here would remove the entry of a step still at
        // work. Steps are locals and end in reverse order, which keeps the last entry the right
        // one to pop.
        if (entered_) chainStack.pop_back();
    }
    // A copy would pop the same entry a second time.
    ChainStep(const ChainStep&) = delete;
    ChainStep& operator=(const ChainStep&) = delete;
    bool Entered() const { return entered_; }

private:
    bool entered_ = false;
};


SceneContentElement::SceneContentElement() = default;
SceneContentElement::~SceneContentElement() = default;

void SceneContentElement::ReportLoop() const {
    // One flag serves the three chains, so a content reported for its matrix stays silent when its
    // bounds loop as well.
    if (loopReported_) return;
    loopReported_ = true;
    engine::Debug::Log(std::string(kLoop1) + std::string(GetId()) + std::string(kLoop2));
}

// ---- Reading ------------------------------------------------------------------------

bool SceneContentElement::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    // Four results are dropped here: the transform parent, the flag, the bounds and the extra
    // reference cannot fail the read. The two linked lists can, through ok.
    TryGetObject(attributes, words::TransformParentAttribute, this, transformParent_);
    TryGetBool(attributes, words::FlagAttribute, flag_);
    ok &= TryGetObject(attributes, words::LinkedAttribute, this, linked_);
    ok &= TryGetObject(attributes, words::LinkedLayersAttribute, this, linkedLayers_);
    TryGetDoubleRect(attributes, words::BoundsAttribute, bounds_);
    TryGetObject(attributes, words::ExtraAttribute, this, extra_);
    return ok;
}

bool SceneContentElement::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    const std::string& name = reader.Name();
    if (name == words::LayersList) {
        layers_ = ChildListReader::ReadChildList<LayerElement>(reader);
        ContentUtil::AddChildren(*this, layers_);
        return true;
    }
    if (name == words::HotspotsList) {
        hotspots_ = ChildListReader::ReadChildList<HotspotElement>(reader);
        ContentUtil::AddChildren(*this, hotspots_);
        return true;
    }
    if (name == words::RelationsList) {
        relations_ = ChildListReader::ReadChildList<RelationElement>(reader);
        ContentUtil::AddChildren(*this, relations_);
        return true;
    }
    if (name == TransformVocabulary::ListElement) {
        static const ElementFactory<TransformElement> factory = &TransformElement::Create;
        const auto transforms = ChildListReader::ReadChildList<TransformElement>(reader, factory);
        // The list may hold several transforms, but the first is the one that places the content;
        // the rest are let go with the local list.
        if (!transforms.empty()) SetTransform(transforms.front());
        return true;
    }
    if (name == words::ParametersList) {
        const auto tables = ChildListReader::ReadChildList<KeyValueTableA>(reader);
        if (!tables.empty()) {
            parameters_ = tables.front()->GetTable();
            // Set even for a table without entries, so that GetParameters can tell an empty table
            // from none at all.
            hasParameters_ = true;
        }
        return true;
    }
    // The refused child, and every other element.
    return false;
}

// ---- Placement ----------------------------------------------------------------------

ITransformSource& SceneContentElement::GetTransformSource(const SceneContentElement* content) {
    if (content != nullptr && content->transform_ != nullptr) return *content->transform_;
    return ContentRootDefaults::Root();
}

void SceneContentElement::SetTransform(std::shared_ptr<TransformElement> transform) {
    transform_ = std::move(transform);
    // Tests the member, because the argument has been moved from and is null by now.
    if (transform_ != nullptr) AddChild(transform_);
}

ViewMatrix SceneContentElement::GetLocalMatrix() const {
    // Without a transform nothing leads on to other contents, so no step is needed.
    if (transform_ == nullptr) return ViewMatrix::Identity();
    ChainStep step(*this, Chain::Matrix);
    if (!step.Entered()) return ViewMatrix::Identity();
    return transform_->GetMatrix();
}

ViewMatrix SceneContentElement::GetWorldMatrix() const {
    const SceneContentElement* parent = transformParent_.Get();
    // The invalid matrix, not the identity, lets a caller tell a missing parent from a content
    // that lies exactly on its parent.
    if (parent == nullptr) return ViewMatrix::Invalid();
    const ViewMatrix local = GetLocalMatrix();
    const ViewMatrix parentLocal = parent->GetLocalMatrix();
    // The inverse takes the parent's own placement out again: with plain offsets of 0.3 for this
    // content and 0.1 for the parent, the result is an offset of 0.2. The parent's own transform
    // parent is not asked.
    return ViewMatrix(TransformMatrix(local.MatrixOrIdentity() * parentLocal.InverseMatrix()));
}

RectD SceneContentElement::GetReferenceRect() const {
    // Explicit bounds end the chain here, so a blend that has them never looks at its first
    // content.
    if (bounds_.IsNotEmpty()) return bounds_;
    if (const auto* blend = dynamic_cast<const BlendElement*>(transform_.get())) {
        if (const SceneContentElement* first = blend->GetFirst()) {
            // Take two blends without bounds, each the first content of the other. Asking one
            // enters it, then the other, then comes back to the one already on the stack; that
            // step is refused, and the unit square travels back out as the answer for both.
            ChainStep step(*this, Chain::ReferenceRect);
            if (step.Entered()) return first->GetReferenceRect();
        }
    }
    return DefaultRects::Unit;
}

RectD SceneContentElement::GetBounds(bool normalized) const {
    // Stays the answer both without a transform and when the step is refused.
    RectD bounds = DefaultRects::Content;
    if (transform_ != nullptr) {
        ChainStep step(*this, Chain::Bounds);
        if (step.Entered()) bounds = transform_->GetBounds();
    }
    // The bounds step has already ended here, and the reference rect follows a chain of its own.
    // Where the reference rect spans 2 to 4 along an axis, bounds of 0.25 to 0.75 become 2.5 to
    // 3.5.
    return normalized ? GetReferenceRect().LerpRect(bounds) : bounds;
}

RectD SceneContentElement::GetContentBounds(bool normalized) const {
    return DefaultRects::Content.InverseLerpRect(GetBounds(normalized));
}

// ---- Parts --------------------------------------------------------------------------

std::string SceneContentElement::GetParameter(std::string_view key) const {
    if (!hasParameters_) return std::string(words::DefaultParameter);
    const std::string* value = parameters_.Find(key);
    return value != nullptr ? *value : std::string(words::DefaultParameter);
}

std::vector<LayerElement*> SceneContentElement::GetAllLinked() const {
    // Works on a copy, so that appending the own layers leaves the resolved references as they
    // were. Repeats are not removed: an own layer that is also linked appears twice.
    std::vector<LayerElement*> layers = linkedLayers_.Resolve();
    layers.reserve(layers.size() + layers_.size());
    for (const auto& layer : layers_) layers.push_back(layer.get());
    return layers;
}

std::vector<LayerElement*> SceneContentElement::GetLayersBoundTo(const LayerStyle* style) const {
    std::vector<LayerElement*> bound;
    for (const auto& layer : layers_) {
        if (ContentElement::SameElement(layer->GetStyle(), style)) bound.push_back(layer.get());
    }
    return bound;
}

std::vector<SpriteFrame::Ptr> SceneContentElement::GetFrames() const {
    std::vector<SpriteFrame::Ptr> frames;
    for (const auto& layer : layers_) {
        std::vector<SpriteFrame::Ptr> own = layer->GetFrames();
        // Frames shared by several layers are kept as often as they occur.
        frames.insert(frames.end(), own.begin(), own.end());
    }
    return frames;
}

}  // namespace game
