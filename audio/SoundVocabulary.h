// The words of the sound content: the sound-rule documents and the sound
// definitions. docs/content-vocabulary.md describes them for content
// authors; change both together.
#pragma once

#include <string_view>

namespace game::SoundVocabulary {

// <sound-rules><sound .../><sound .../></sound-rules>, one table element per
// sound-rule document.
inline constexpr std::string_view RuleTableElement = "sound-rules";
inline constexpr std::string_view RuleElement = "sound";

// Attributes of a rule. The paths name elements of the main content document
// by their names from the root ("hall/scene-1/door"); the target and channel keys
// serve the target definition too, the volume and pan keys every kind.
inline constexpr std::string_view KindAttribute = "kind";
inline constexpr std::string_view TargetAttribute = "target";
inline constexpr std::string_view DrawableAttribute = "drawable";
inline constexpr std::string_view AlternativeAttribute = "alternative";
inline constexpr std::string_view ChannelAttribute = "channel";
inline constexpr std::string_view ClipAttribute = "clip";
inline constexpr std::string_view VolumeAttribute = "volume";
inline constexpr std::string_view PanAttribute = "pan";
inline constexpr std::string_view DelayAttribute = "delay";  // seconds
inline constexpr std::string_view FadeAttribute = "fade";    // seconds
inline constexpr std::string_view LoopAttribute = "loop";
inline constexpr std::string_view LoopCountAttribute = "loop-count";
inline constexpr std::string_view InterruptsAttribute = "interrupts";

// The words of the rule kinds.
inline constexpr std::string_view FocusKind = "focus";
inline constexpr std::string_view DrawableKind = "drawable";
inline constexpr std::string_view DefaultKind = "default";
inline constexpr std::string_view PanelKind = "panel";
inline constexpr std::string_view PickedUpKind = "picked-up";
inline constexpr std::string_view PlacedKind = "placed";

// Sound definitions.
inline constexpr std::string_view ClipDefinitionElement = "sound-clip";
inline constexpr std::string_view ListDefinitionElement = "sound-list";
inline constexpr std::string_view ListFirstElement = "first";
inline constexpr std::string_view ListSecondElement = "second";
inline constexpr std::string_view SetDefinitionElement = "sound-set";
inline constexpr std::string_view SetItemsElement = "items";
inline constexpr std::string_view TargetDefinitionElement = "sound-target";
inline constexpr std::string_view FirstValueAttribute = "first-value";
inline constexpr std::string_view SecondValueAttribute = "second-value";

// Clips are resources below this folder, addressed without extension:
// the clip "board/pick.wav" is the resource "sounds/board/pick".
inline constexpr std::string_view ClipResourceFolder = "sounds/";

// The name of the spec that plays nothing.
inline constexpr std::string_view SilenceName = "silence";

// What DescribeName adds to the element name.
inline constexpr std::string_view ClipDescribeSuffix = " (clip)";
inline constexpr std::string_view RuleDescribeSuffix = " (rule)";

}  // namespace game::SoundVocabulary
