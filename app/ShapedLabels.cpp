/*
 * Each Start finds its text component, runs a string through ArabicShaper and stores the result.
 * Nothing runs later, so source text or flags changed after Start do not show.
 */
#include "app/ShapedLabels.h"

#include "engine/Text.h"
#include "platform/ArabicShaper.h"

namespace game {

void ArabicTextFixer::Start() {
    if (engine::Text* text = GetComponent<engine::Text>()) text->set_text(platform::ArabicShaper::Shape(text->text()));
}

template <class TextComponent>
void ShapedSourceLabel<TextComponent>::Start() {
    if (TextComponent* text = GetComponent<TextComponent>()) {
        text->set_text(platform::ArabicShaper::Shape(m_sourceText, m_keepDiacritics, m_arabicIndicDigits));
    }
}

// The template's Start body is visible only in this file, so each component type used needs an
// instantiation here to match the header's extern declaration.
template class ShapedSourceLabel<engine::TextMesh>;
template class ShapedSourceLabel<engine::GUIText>;

void ShapedCaptionLabel::Start() {
    if (engine::GUIText* text = GetComponent<engine::GUIText>()) {
        std::string caption(Leading);
        caption += m_sourceText;
        caption += Separator;
        caption += platform::ArabicShaper::Shape(m_sourceText, false, false);
        text->set_text(std::move(caption));
    }
}

}  // namespace game
