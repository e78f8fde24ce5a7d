// A UI text whose authored text is a key of the string table: it shows the
// key's text in the current language, in that language's font, and follows
// every language change. A label on an object without a UI text removes its
// object (logged).
#pragma once

#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/Text.h"

namespace game {

class LocalizedLabel : public engine::MonoBehaviour {
public:
    engine::Text* text() const { return m_text.Get(); }
    void set_text(engine::Text* text) { m_text = text; }
    const std::string& key() const { return m_key; }

    void Refresh();

protected:
    void Awake() override;

private:
    engine::Ref<engine::Text> m_text;
    std::string m_key;
};

}  // namespace game
