/*
 * Reads one sound rule from its attributes and answers what it applies to and what it plays.
 * Parsing only stores the paths; each target, owner, drawable or alternative query looks its path
 * up again in the document, so the answer follows the tree as it stands at the call. The clip
 * holder and the spec are built on demand and kept, and the holder has to be loaded before the
 * spec, which copies in whatever is there.
 */
#include "audio/SoundRule.h"

#include "audio/SoundClips.h"
#include "content/ContentUtil.h"
#include "content/ContentVocabulary.h"
#include "content/DocumentElement.h"
#include "engine/FloatConvert.h"

#include <typeinfo>

namespace game {
namespace {

namespace words = SoundVocabulary;

// Seconds to whole milliseconds, the product in single precision.
std::int32_t ToMilliseconds(float seconds) { return engine::TruncToInt(seconds * 1000.0f); }

// A rule that waits for the current sound still needs a short fade.
constexpr float kShortestWaitingFade = 0.1f;

// The owner walk tests exact kinds: a kind derived from one of these is not it.
template <class T>
T* ExactlyA(ContentElement* element) {
    // The null test has to come first, since typeid on a dereferenced null pointer throws.
    return element != nullptr && typeid(*element) == typeid(T) ? static_cast<T*>(element) : nullptr;
}

}  // namespace

std::string_view SoundRule::GetElementName() const { return words::RuleElement; }

bool SoundRule::ParseAttributes(Attributes& attributes) {
    ContentElement::ParseAttributes(attributes);

    SoundRuleKind kind;
    if (TryGetEnum(attributes, words::KindAttribute, kind)) {
        m_kind = static_cast<std::int32_t>(kind);
    } else {
        // A missing or unreadable kind makes this a focus rule, because 0 is Focus.
        m_kind = 0;
    }

    TryGetString(attributes, words::TargetAttribute, m_targetPath);
    TryGetString(attributes, words::DrawableAttribute, m_drawablePath);
    std::string channel;
    // Set only when the attribute is there, so that a rule without a channel stays distinct from
    // one that names it; the focus sounds place the two differently.
    if (TryGetString(attributes, words::ChannelAttribute, channel)) m_channel = std::move(channel);
    TryGetString(attributes, words::ClipAttribute, m_clipPath);
    // Taken while the rule is being read, because the clip itself loads later in GetClipHolder.
    m_clipPlace = SourcePlace::Current();
    m_clipName = SoundClips::ClipName(m_clipPath);
    TryGetString(attributes, words::AlternativeAttribute, m_alternativePath);

    float value = 0.0f;
    const bool hasVolume = TryGetFloat(attributes, words::VolumeAttribute, value);
    // The next reads reuse value, so each result is stored before the following call.
    if (hasVolume) m_volume = value;
    const bool hasPan = TryGetFloat(attributes, words::PanAttribute, value);
    if (hasPan) m_pan = value;
    if (TryGetFloat(attributes, words::DelayAttribute, value)) m_delaySeconds = value;
    if (TryGetFloat(attributes, words::FadeAttribute, value)) m_fadeSeconds = value;

    bool flag = false;
    if (TryGetBool(attributes, words::LoopAttribute, flag)) m_looping = flag;

    std::int32_t count = 0;
    m_loopCount = TryGetInt(attributes, words::LoopCountAttribute, count) ? count : -1;

    if (TryGetBool(attributes, words::InterruptsAttribute, flag)) {
        m_interrupts = flag;
        // Has to follow the reading of the fade. With interrupts set to false, a fade of 0 becomes
        // 0.1 and ends up as 100 ms in the spec, while 0.5 stays.
        if (!flag && m_fadeSeconds < kShortestWaitingFade) m_fadeSeconds = kShortestWaitingFade;
    } else {
        m_interrupts = true;
    }
    return hasVolume && hasPan;
}

ContentElement* SoundRule::FindElement(const ContentElement* element, std::string_view path) {
    if (element == nullptr || path.empty()) return nullptr;
    const DocumentElement* root =
        ContentUtil::FindAncestor<DocumentElement>(const_cast<ContentElement*>(element));
    if (root == nullptr) return nullptr;
    return root->FindByPath(path, ContentVocabulary::PathSeparator);
}

SceneContentElement* SoundRule::GetContentTarget() const { return ExactlyA<SceneContentElement>(GetTarget()); }

HotspotElement* SoundRule::GetHotspotTarget() const { return ExactlyA<HotspotElement>(GetTarget()); }

// Each step up tests the exact kind, so a break in the chain gives null. Null has a meaning to the
// table: SortRules files a panel rule without owner as a variant sound.
SceneDefinition* SoundRule::GetOwner() const {
    ContentElement* target = GetTarget();
    if (target == nullptr) return nullptr;
    if (SceneDefinition* scene = ExactlyA<SceneDefinition>(target)) return scene;
    if (ExactlyA<SceneContentElement>(target) != nullptr) return ExactlyA<SceneDefinition>(target->GetParent());
    if (ExactlyA<HotspotElement>(target) != nullptr) {
        ContentElement* content = ExactlyA<SceneContentElement>(target->GetParent());
        return content != nullptr ? ExactlyA<SceneDefinition>(content->GetParent()) : nullptr;
    }
    return nullptr;
}

DrawableElement* SoundRule::GetDrawableTarget() const {
    return dynamic_cast<DrawableElement*>(FindElement(this, m_drawablePath));
}

WrapperElement* SoundRule::GetAlternative() const {
    return ExactlyA<WrapperElement>(FindElement(this, m_alternativePath));
}

std::shared_ptr<ObjectHolder> SoundRule::GetClipHolder() {
    if (m_clipPath.empty()) return nullptr;
    if (!m_clipHolder) m_clipHolder = SoundClips::Load(m_clipPath, m_clipPlace);
    return m_clipHolder;
}

SoundSpec* SoundRule::GetSpec() {
    if (m_clipPath.empty()) return nullptr;
    if (!m_spec) {
        // The holder is passed as it is now and the spec is never rebuilt, so a call before
        // GetClipHolder would fix a null holder in it. Callers get a pointer to this one cached
        // spec and must copy it before changing values.
        m_spec.emplace(m_clipName, m_clipHolder, m_looping, m_volume, m_pan);
        m_spec->SetLoopCount(m_loopCount);
        m_spec->SetDelayMs(ToMilliseconds(m_delaySeconds));
        m_spec->SetFadeMs(ToMilliseconds(m_fadeSeconds));
        m_spec->SetRandomStart(false);
    }
    return &*m_spec;
}

std::string SoundRule::DescribeName() const {
    return std::string(GetElementName()) + std::string(words::RuleDescribeSuffix);
}

}  // namespace game
