// Reads a keyframe list, <keyframes><key time="0" value="0;0;0"/>...</keyframes>,
// into a time-to-value dictionary. The conversions of the time and value
// texts are set per instantiation; the content loader installs them before
// each read of the main document (the defaults of the double / Vector3
// instantiation are the same ones).
#pragma once

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "content/ContentVocabulary.h"
#include "content/XmlContentReader.h"
#include "engine/Vector3.h"

namespace game {

namespace detail {
// Writes the keyframe reader's lines (kept with the reader's other messages).
void LogKeyframeMissingPart(const engine::XmlReader& reader);
void LogNotAKeyframe(const engine::XmlReader& reader);
void LogKeyframeUnexpectedNode(const engine::XmlReader& reader);

template <class TTime, class TValue>
struct KeyframeDefaults {
    static constexpr TTime (*Time)(std::string_view) = nullptr;
    static constexpr TValue (*Value)(std::string_view) = nullptr;
};
template <>
struct KeyframeDefaults<double, engine::Vector3> {
    static double ParseTime(std::string_view text) { return engine::ParseDouble(text); }
    static engine::Vector3 ParseValue(std::string_view text) { return Vector3Parser::Parse(text); }
    static constexpr double (*Time)(std::string_view) = &ParseTime;
    static constexpr engine::Vector3 (*Value)(std::string_view) = &ParseValue;
};
}  // namespace detail

template <class TTime, class TValue>
class XmlKeyframeReader : public XmlContentReader {
public:
    using TimeConverter = TTime (*)(std::string_view);
    using ValueConverter = TValue (*)(std::string_view);
    // Ordered by time; a time given twice keeps the later value.
    using Keyframes = std::map<TTime, TValue>;

    // Set before a document is read, never during a read.
    static void SetConverters(TimeConverter time, ValueConverter value) {
        timeConverter_ = time;
        valueConverter_ = value;
    }

    const Keyframes& GetKeyframes() const { return keyframes_; }

    std::string_view GetElementName() const override {
        return ContentVocabulary::KeyframeListElement;
    }

    // Keyframes and comments; the time and value are taken straight from the
    // reader, so they are never reported as attributes left over.
    bool ReadChild(engine::XmlReader& reader) override {
        if (IsComment(reader)) return true;
        if (reader.NodeType() != engine::XmlNodeType::Element) {
            detail::LogKeyframeUnexpectedNode(reader);
            return false;
        }
        if (reader.Name() != ContentVocabulary::KeyframeElement) {
            detail::LogNotAKeyframe(reader);
            return false;
        }
        std::optional<std::string> time = reader.GetAttribute(ContentVocabulary::KeyframeTimeAttribute);
        std::optional<std::string> value = reader.GetAttribute(ContentVocabulary::KeyframeValueAttribute);
        if (!time || !value) {
            detail::LogKeyframeMissingPart(reader);
            return false;
        }
        if (timeConverter_ == nullptr || valueConverter_ == nullptr) {
            throw ContentError("no converters are installed for keyframe lists of this kind");
        }
        TTime t = ConvertAttribute(ContentVocabulary::KeyframeTimeAttribute, *time,
                                   [&] { return timeConverter_(*time); });
        // The dictionary is ordered by time: a NaN key breaks its order (and
        // takes the place of another keyframe), an infinite one never plays.
        if constexpr (std::is_floating_point_v<TTime>) {
            if (!std::isfinite(t)) {
                ContentError::Throw("attribute \"" + std::string(ContentVocabulary::KeyframeTimeAttribute) +
                                    "\" = \"" + *time + "\": a keyframe time must be a finite number");
            }
        }
        TValue v = ConvertAttribute(ContentVocabulary::KeyframeValueAttribute, *value,
                                    [&] { return valueConverter_(*value); });
        keyframes_.insert_or_assign(std::move(t), std::move(v));
        // A keyframe written with an end tag is consumed whole.
        ConsumeElement(reader);
        return true;
    }

private:
    Keyframes keyframes_;
    static inline TimeConverter timeConverter_ = detail::KeyframeDefaults<TTime, TValue>::Time;
    static inline ValueConverter valueConverter_ = detail::KeyframeDefaults<TTime, TValue>::Value;
};

// The instantiation the content uses: times in seconds, Vector3 values.
using VectorKeyframeReader = XmlKeyframeReader<double, engine::Vector3>;

}  // namespace game
