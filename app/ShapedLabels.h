// Components that put Arabic text, shaped for display, into a text component
// on their object once, when they start: texts placed in the scene directly
// rather than through the string table. ArabicTextFixer re-shapes what a UI
// text already holds; the text-mesh and GUI-text labels show their own
// source text with the flags they carry; the caption shows the source text
// and then its shaped form with Western digits. Without the text component
// they need they do nothing.
#pragma once

#include <string>
#include <string_view>

#include "engine/GUIText.h"
#include "engine/MonoBehaviour.h"
#include "engine/TextMesh.h"

namespace game {

class ArabicTextFixer : public engine::MonoBehaviour {
protected:
    void Start() override;
};

// A source text and the shaping flags, shown in a TextComponent.
template <class TextComponent>
class ShapedSourceLabel : public engine::MonoBehaviour {
public:
    const std::string& sourceText() const { return m_sourceText; }
    void set_sourceText(std::string text) { m_sourceText = std::move(text); }
    bool keepDiacritics() const { return m_keepDiacritics; }
    void set_keepDiacritics(bool value) { m_keepDiacritics = value; }
    bool arabicIndicDigits() const { return m_arabicIndicDigits; }
    void set_arabicIndicDigits(bool value) { m_arabicIndicDigits = value; }

protected:
    void Start() override;

private:
    std::string m_sourceText;
    bool m_keepDiacritics = true;
    bool m_arabicIndicDigits = true;
};

class ShapedTextMeshLabel : public ShapedSourceLabel<engine::TextMesh> {};
class ArabicTextMesh : public ShapedSourceLabel<engine::TextMesh> {};
class ShapedGuiTextLabel : public ShapedSourceLabel<engine::GUIText> {};
class ArabicGuiText : public ShapedSourceLabel<engine::GUIText> {};

class ShapedCaptionLabel : public engine::MonoBehaviour {
public:
    static constexpr std::string_view Leading = "Text: ";
    static constexpr std::string_view Separator = "  Shaped: ";

    const std::string& sourceText() const { return m_sourceText; }
    void set_sourceText(std::string text) { m_sourceText = std::move(text); }

protected:
    void Start() override;

private:
    std::string m_sourceText;
};

extern template class ShapedSourceLabel<engine::TextMesh>;
extern template class ShapedSourceLabel<engine::GUIText>;

}  // namespace game
