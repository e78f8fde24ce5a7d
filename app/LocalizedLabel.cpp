/*
 * Swaps the authored key of a text for its translation when the object wakes, then redoes text and
 * font from the saved key whenever Refresh is called.
 */
#include "app/LocalizedLabel.h"

#include "app/Localizer.h"
#include "engine/Debug.h"

namespace game {

void LocalizedLabel::Awake() {
    if (!m_text) m_text = GetComponent<engine::Text>();
    if (!m_text) {
        engine::Debug::LogError("LocalizedLabel: the object \"" + name() + "\" has no UI text; it is removed");
        engine::Object::Destroy(gameObject());
        return;
    }
    // Read before the text is overwritten; after that the key survives only here.
    m_key = m_text->text();
    m_text->set_text(Localizer::Localize(m_key));
    m_text->set_font(Localizer::CurrentFont());
    Localizer::Register(this);
}

void LocalizedLabel::Refresh() {
    if (!m_text) return;
    m_text->set_text(Localizer::Localize(m_key));
    m_text->set_font(Localizer::CurrentFont());
}

}  // namespace game
