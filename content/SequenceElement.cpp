/*
 * Plays clips of other drawables in series or in parallel by mapping one progress value onto a
 * span per clip. UpdateRanges turns clip lengths into normalised spans, which drawing and offset
 * queries use to pick clips and compute local time. Spans are cached behind rangesDirty_, which
 * nothing sets again after the first computation, so the mode and clips must be in place before
 * then. Clips and spans are matched by index.
 */
#include "content/SequenceElement.h"

#include <cstdint>
#include <limits>

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "foundation/MathUtil.h"

namespace game {
namespace {

namespace words = SequenceVocabulary;

// A sum of clip lengths kept within the 32-bit length.
int Saturate(std::int64_t total) {
    // Two lengths of 2,000,000,000 sum to 4,000,000,000, which becomes 2,147,483,647 instead of
    // wrapping to a negative length.
    if (total > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (total < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<int>(total);
}

}  // namespace

SequenceElement::SequenceElement() = default;
SequenceElement::~SequenceElement() = default;

bool SequenceElement::ParseAttributes(Attributes& attributes) {
    bool ok = DrawableElement::ParseAttributes(attributes);
    ok &= TryGetEnum(attributes, words::ModeAttribute, mode_);
    ok &= TryGetBool(attributes, words::OptionAttribute, optionFlag_);
    ok &= TryGetFloat(attributes, words::FrameRateAttribute, frameRate_);
    return ok;
}

bool SequenceElement::ReadChild(engine::XmlReader& reader) {
    // The base class gets the first look, so only nodes it declines are matched against the two
    // lists.
    if (DrawableElement::ReadChild(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() == words::ClipsList) {
        clips_ = ChildListReader::ReadChildList<ClipElement>(reader);
        hasClips_ = true;
        ContentUtil::AddChildren(*this, clips_);
        return true;
    }
    if (reader.Name() == words::DrawablesList) {
        drawables_ = ChildListReader::ReadChildList<DrawableElement>(reader, DrawableElement::Factory());
        ContentUtil::AddChildren(*this, drawables_);
        return true;
    }
    return false;
}

RectD SequenceElement::GetRect() {
    const RectD own = GetRect(false);
    if (!own.IsEmpty()) return own;
    // Only the first clip is considered: if it is null or has no source, later clips are not tried
    // and the rectangle is empty.
    if (!clips_.empty() && clips_.front() != nullptr) {
        if (DrawableElement* source = clips_.front()->GetSource()) return source->GetRect();
    }
    return RectD::Empty;
}

bool SequenceElement::IsStatic() { return IsNodeFlagSet(); }

DrawableElement::LeafList& SequenceElement::GatherLeaves(LeafList& list) {
    // The sequence itself comes first in the list, ahead of its sources' leaves. A source shared
    // by two clips is walked twice.
    list.Add(this);
    for (const auto& clip : clips_) {
        if (clip == nullptr) continue;
        if (DrawableElement* source = clip->GetSource()) source->GatherLeaves(list);
    }
    return list;
}

int SequenceElement::ComputeDuration() {
    UpdateRanges();
    return totalLength_;
}

void SequenceElement::UpdateRanges() {
    if (!rangesDirty_) return;
    ranges_.clear();
    totalLength_ = 0;
    if (!clips_.empty()) {
        std::vector<int> lengths;
        lengths.reserve(clips_.size());
        // A null clip still gets an entry of length 0, which keeps ranges_ in step with clips_.
        for (const auto& clip : clips_) lengths.push_back(clip != nullptr ? clip->GetLength() : 0);

        if (mode_ != SequenceMode::Series) {
            for (int length : lengths) {
                if (length > totalLength_) totalLength_ = length;
            }
            // Lengths 10 and 40 give a total of 40 and the spans 0..0.25 and 0..1. When the total
            // is 0, k is 0 and each span collapses to 0..0.
            const double k = totalLength_ > 0 ? 1.0 / totalLength_ : 0.0;
            for (int length : lengths) ranges_.emplace_back(0.0f, static_cast<float>(k * length));
        } else {
            std::int64_t sum = 0;
            for (int length : lengths) sum += length;
            totalLength_ = Saturate(sum);
            const double k = totalLength_ > 0 ? 1.0 / totalLength_ : 0.0;
            std::int64_t f = 0;
            // Lengths 10 and 30 give the spans 0..0.25 and 0.25..1. Each start is computed from
            // the same integer as the previous end, so rounding leaves no gap between neighbours.
            for (int length : lengths) {
                const std::int64_t m = f + length;
                ranges_.emplace_back(static_cast<float>(k * static_cast<double>(f)),
                                     static_cast<float>(k * static_cast<double>(m)));
                f = m;
            }
        }
    }
    rangesDirty_ = false;
}

DrawRecordList* SequenceElement::BuildDrawRecords(bool, const engine::Matrix4x4& transform, float t, float c1,
                                                  float c2) {
    DrawRecordList* list = DrawRecord::NewList();
    UpdateRanges();
    const float s = GetDuration() != 0 ? t : 0.0f;
    const std::size_t count = clips_.size() < ranges_.size() ? clips_.size() : ranges_.size();
    for (std::size_t i = 0; i < count; ++i) {
        ClipElement* clip = clips_[i].get();
        if (clip == nullptr) continue;
        const ValueRange<float>& span = ranges_[i];
        const bool open = clip->IsOpenEnded() && mode_ == SequenceMode::Parallel;
        // Written as a negated test so that a NaN progress fails it and draws no clip.
        if (!(s >= span.start && (open || s <= span.end))) continue;

        // Progress 0.625 in the span 0.25..1 gives 0.5. An open-ended clip with span 0..0.25 is
        // still drawn at progress 0.5, and the clamp holds it at local time 1.
        const float u = MathUtil::Clamp(MathUtil::InverseLerp(s, span.start, span.end), 0.0f, 1.0f);
        const float alpha = clip->GetAlpha(u);
        if (DrawRecordList* records = clip->Collect(transform, u, c1, c2)) {
            for (DrawRecord* record : *records) {
                // The shared nothing-to-draw record is passed on as it is.
                if (record != nullptr && !DrawRecord::IsEmpty(record)) record->m_alpha *= alpha;
                list->push_back(record);
            }
        }
        // One after another: at a shared boundary the earlier clip is drawn.
        if (mode_ == SequenceMode::Series) break;
    }
    return list;
}

engine::Vector2 SequenceElement::GetAnimatedOffset(float t) {
    const float s = GetDuration() != 0 ? t : 0.0f;
    const std::size_t count = clips_.size() < ranges_.size() ? clips_.size() : ranges_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const ValueRange<float>& span = ranges_[i];
        // Open-ended clips get no special treatment here: past its span, a clip that is still
        // drawn gives no offset.
        if (clips_[i] == nullptr || !span.Contains(s)) continue;
        return clips_[i]->GetAnimatedOffset(MathUtil::InverseLerp(s, span.start, span.end));
    }
    // NaN marks "no offset", as distinct from a real offset of zero. It compares unequal even to
    // itself, so callers need an isnan test.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan};
}

}  // namespace game
