/*
 * Turns the keyframe paths of a bound drawable into coloured stroke builders and plays them in
 * four overlapping passes. Bind comes first: it picks a palette by the content's name and fills
 * two lists with one builder per path each. BuildDrawList then chooses by progress which lists
 * take part and converts the progress into a pass time for their Draw. With no paths bound, the
 * record list gets no strokes.
 */
#include "scene/StrokeMeshComponent.h"

#include <string>

#include "content/AnimatedDrawable.h"
#include "content/DocumentElement.h"
#include "content/KeyframeAnimation.h"
#include "content/SpriteListDrawable.h"
#include "engine/Debug.h"

namespace game {

// Palettes are read in pairs: entry 2i colours the first builder of path i and 2i + 1 the second.
// An even length keeps the pairs together when the colours repeat.
const std::array<engine::Vector3, 20> StrokeMeshComponent::s_brownPalette{{
    {99, 45, 41},   {101, 47, 43}, {101, 47, 43}, {102, 47, 44}, {102, 48, 44}, {99, 45, 41},  {99, 45, 41},
    {102, 47, 44},  {101, 47, 43}, {101, 47, 43}, {102, 48, 44}, {102, 47, 44}, {102, 48, 44}, {102, 47, 44},
    {101, 47, 43},  {101, 47, 43}, {101, 47, 43}, {102, 48, 44}, {102, 47, 44}, {99, 45, 41},
}};
const std::array<engine::Vector3, 8> StrokeMeshComponent::s_yellowPalette{{
    {255, 210, 0}, {255, 240, 0}, {255, 240, 0}, {255, 250, 0}, {255, 255, 0}, {255, 210, 0}, {255, 210, 0},
    {255, 250, 0},
}};
const std::array<engine::Vector3, 10> StrokeMeshComponent::s_greyPalette{{
    {144, 144, 144}, {150, 150, 150}, {150, 150, 150}, {152, 152, 152}, {153, 153, 153}, {144, 144, 144},
    {144, 144, 144}, {152, 152, 152}, {150, 150, 150}, {150, 150, 150},
}};

StrokeMeshComponent::StrokeMeshComponent() = default;

const IContentBehaviour::ParameterTypes& StrokeMeshComponent::GetParameters() const {
    static const ParameterTypes declared = [] {
        ParameterTypes types;
        types.Set(std::string(PathParameter), ParameterType::Of<AnimatedDrawable>("animated drawable"));
        types.Set(std::string(SpritesParameter), ParameterType::Of<SpriteListDrawable>("sprite list"));
        return types;
    }();
    return declared;
}

engine::Color StrokeMeshComponent::PaletteColour(const engine::Vector3& entry) {
    return engine::Color(entry.x / 255.0f, entry.y / 255.0f, entry.z / 255.0f, 1.0f);
}

bool StrokeMeshComponent::Bind(ScriptBinding& binding, const BoundParameters& parameters) {
    ContentBehaviour::Bind(binding, parameters);
    if (!ParametersValid()) return false;

    const std::string& name = GetContent()->GetName();
    std::span<const engine::Vector3> palette = s_brownPalette;
    if (name == YellowName) {
        palette = s_yellowPalette;
    } else if (name == GreyName) {
        palette = s_greyPalette;
    } else if (name != BrownName) {
        engine::Debug::LogError("StrokeMeshComponent: no palette is named \"" + name + "\"; the strokes are brown");
    }

    // static_cast tests nothing at run time, so this may run only after ParametersValid has
    // passed.
    auto* source = static_cast<AnimatedDrawable*>(GetParameter(PathParameter));
    const auto* paths = source->GetAnimations();
    if (paths == nullptr) return true;
    const float size = static_cast<float>(DocumentElement::ViewSize);
    bool wrapped = false;
    std::size_t index = 0;
    for (const std::shared_ptr<KeyframeAnimation>& path : *paths) {
        const std::size_t even = 2 * index;
        const std::size_t odd = even + 1;
        // With the 8 yellow entries, path 3 takes 6 and 7; path 4 wants 8 and 9, so it warns and
        // the remainder gives 0 and 1.
        if (odd >= palette.size() && !wrapped) {
            engine::Debug::LogWarning("StrokeMeshComponent " + name +
                                      ": more paths than the palette has colours for; later paths take its colours "
                                      "again");
            wrapped = true;
        }
        // The builders get the raw pointer, so the animation must outlive them; nothing here
        // shares its ownership.
        m_firstStrokes.push_back(std::make_unique<StrokeMeshBuilder>(path.get(), size, size, PaletteColour(palette[even % palette.size()])));
        m_secondStrokes.push_back(std::make_unique<StrokeMeshBuilder>(path.get(), size, size, PaletteColour(palette[odd % palette.size()])));
        ++index;
    }
    return true;
}

bool StrokeMeshComponent::IsTimed(DrawableElement& drawable) {
    (void)drawable;
    return true;
}

bool StrokeMeshComponent::IsStatic(DrawableElement& drawable) {
    (void)drawable;
    return false;
}

DrawRecordList* StrokeMeshComponent::BuildDrawRecords(DrawableElement& drawable, bool force,
                                                      const engine::Matrix4x4& transform, float eased, float c1,
                                                      float c2) {
    (void)drawable;
    (void)force;
    (void)c1;
    (void)c2;
    // A new list is built on every call, so force makes no difference.
    return BuildDrawList(transform, eased);
}

DrawRecordList* StrokeMeshComponent::BuildDrawList(const engine::Matrix4x4& transform, float x) {
    DrawRecordList* list = DrawRecord::NewList();
    if (x < 0.4f) {
        for (auto& builder : m_firstStrokes) builder->Draw(*list, transform, x / 0.4f);
    }
    if (0.2f < x && x < 0.6f) {
        for (auto& builder : m_secondStrokes) builder->Draw(*list, transform, (x - 0.2f) / 0.40000004f);
    }
    if (0.4f <= x && x < 0.8f) {
        for (auto& builder : m_firstStrokes) builder->Draw(*list, transform, (x - 0.4f) / 0.4f);
    }
    // 0.39999998 is 1 - 0.6f in float arithmetic, so x = 1 ends the pass at exactly t = 1.
    if (x >= 0.6f) {
        for (auto& builder : m_secondStrokes) builder->Draw(*list, transform, (x - 0.6f) / 0.39999998f);
    }
    return list;
}

}  // namespace game
