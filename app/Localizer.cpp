/*
 * Loading settles the language first and then fills the entry map from the XML table; a lookup
 * afterwards needs just the map and the language index. That one index selects the text within an
 * entry, the font and the code named in log lines, so it has to stay within the language arrays.
 * The static calls go through the instance that Awake stores. Labels add themselves to a list, and
 * a language change walks that list after the index has moved.
 */
#include "app/Localizer.h"

#include <algorithm>

#include "app/GameSettings.h"
#include "app/LocalizedLabel.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/XmlReader.h"
#include "platform/ArabicShaper.h"

namespace game {
namespace {

constexpr std::string_view kNoInstance = "Localizer: there is no localizer; the key is shown as it is";

bool InTable(int index) { return index >= 0 && index < Localizer::LanguageCount; }

}  // namespace

int Localizer::LanguageIndex(std::string_view code) {
    for (int i = 0; i < LanguageCount; ++i) {
        if (LanguageCodes[static_cast<std::size_t>(i)] == code) return i;
    }
    return -1;
}

Localizer* Localizer::Instance() { return s_instance.Get(); }

void Localizer::Awake() { s_instance = this; }

// A stored language outside the table counts as not chosen, and a system language without a match
// gives index 0. The old entries go even when no table asset is set.
void Localizer::Load() {
    m_language = GameSettings::GetLanguage();
    if (!InTable(m_language)) {
        const engine::SystemLanguage system = engine::Application::systemLanguage();
        const auto found = std::find(SystemLanguages.begin(), SystemLanguages.end(), system);
        if (found != SystemLanguages.end()) {
            // The position found is the language index, since both arrays share one order: French
            // stands at 1, as "fr" does.
            SetLanguage(static_cast<int>(found - SystemLanguages.begin()));
        } else {
            m_language = 0;
        }
    }
    m_entries.clear();
    engine::TextAsset* table = m_stringTable.Get();
    if (table == nullptr) return;
    std::string source = engine::Resources::PathOf(table);
    if (source.empty()) source = table->name();
    ReadTable(table->text(), source);
}

// Entries enter the map one at a time, so a parse error midway keeps those completed before it.
void Localizer::ReadTable(std::string_view text, const std::string& sourceName) {
    try {
        engine::XmlReader reader = engine::XmlReader::FromString(std::string(text), sourceName);
        while (reader.Read()) {
            if (reader.NodeType() != engine::XmlNodeType::Element || reader.Depth() != 0) continue;
            if (reader.Name() != RootName || reader.IsEmptyElement()) continue;
            // Entries: every element one level below the root.
            while (reader.Read() && reader.Depth() > 0) {
                if (reader.NodeType() != engine::XmlNodeType::Element || reader.Depth() != 1) continue;
                LocalizedEntry entry;
                std::optional<std::string> key;
                if (!reader.IsEmptyElement()) {
                    // Steps from the entry's start tag to its first child. An empty element has no
                    // children or end tag to step over, hence the test above.
                    reader.Read();
                    while (reader.Depth() > 1) {
                        if (reader.NodeType() != engine::XmlNodeType::Element) {
                            reader.Read();
                            // Reading a child's content or skipping it already leaves the reader
                            // behind that child, so only the other nodes need a Read here. One
                            // more after an element would swallow its neighbour.
                            continue;
                        }
                        const std::string name = reader.Name();
                        const int language = LanguageIndex(name);
                        if (name == KeyName) {
                            key = reader.ReadElementContentAsString();
                        } else if (language >= 0) {
                            entry.m_texts[static_cast<std::size_t>(language)] = reader.ReadElementContentAsString();
                        } else {
                            reader.Skip();
                        }
                    }
                }
                if (key && !key->empty()) {
                    // The map key is taken from the separate string, so moving the entry in the
                    // same call cannot empty it.
                    entry.m_key = *key;
                    m_entries.insert_or_assign(*key, std::move(entry));
                }
            }
        }
    } catch (const engine::XmlException& e) {
        engine::Debug::LogError(std::string("Localizer: the string table is broken, entries after the fault are "
                                            "missing: ") +
                                e.what());
    }
}

std::string Localizer::Get(std::string_view key) const {
    const int language = std::max(m_language, 0);
    if (auto it = m_entries.find(std::string(key)); it != m_entries.end()) {
        const std::optional<std::string>& text = it->second.m_texts[static_cast<std::size_t>(language)];
        if (text && !text->empty()) {
            // Shaped at each lookup, so the map keeps the text as the table gives it. An empty
            // text counts as missing and falls through to the key.
            return m_language == ArabicLanguage ? platform::ArabicShaper::Shape(*text) : *text;
        }
    }
    engine::Debug::LogError("Localizer: no text for the key \"" + std::string(key) + "\" in language " +
                            std::string(LanguageCodes[static_cast<std::size_t>(language)]));
    return std::string(key);
}

std::string Localizer::Localize(std::string_view key) {
    if (const Localizer* l = Instance()) return l->Get(key);
    engine::Debug::LogError(kNoInstance);
    return std::string(key);
}

engine::Font* Localizer::CurrentFont() {
    const Localizer* l = Instance();
    if (l == nullptr) return nullptr;
    return l->m_fonts[static_cast<std::size_t>(std::max(l->m_language, 0))].Get();
}

void Localizer::Register(LocalizedLabel* label) {
    Localizer* l = Instance();
    if (l == nullptr) {
        engine::Debug::LogError(kNoInstance);
        return;
    }
    if (!l->m_labels) l->m_labels = std::make_unique<std::vector<engine::Ref<LocalizedLabel>>>();
    // Duplicates are not filtered: a label registered twice is refreshed twice.
    l->m_labels->emplace_back(label);
}

void Localizer::SetLanguage(int index) {
    // A stored or picked index beyond the table would index past the texts
    // and fonts of every later lookup.
    if (!InTable(index)) {
        engine::Debug::LogError("Localizer: there is no language " + std::to_string(index) +
                                "; the language stays " +
                                std::string(LanguageCodes[static_cast<std::size_t>(std::max(m_language, 0))]));
        return;
    }
    // Changed before the refresh, because each label looks up its text and font through this
    // index.
    m_language = index;
    engine::Debug::Log("Localizer: language " + std::string(LanguageCodes[static_cast<std::size_t>(index)]));
    if (!m_labels) return;
    // Index loop: a refresh may register further labels.
    for (std::size_t i = 0; i < m_labels->size(); ++i) {
        // A label destroyed since it registered reads as null and is passed over.
        if (LocalizedLabel* label = (*m_labels)[i].Get()) label->Refresh();
    }
}

engine::Font* Localizer::font(int index) const {
    return InTable(index) ? m_fonts[static_cast<std::size_t>(index)].Get() : nullptr;
}

void Localizer::set_font(int index, engine::Font* font) {
    if (InTable(index)) m_fonts[static_cast<std::size_t>(index)] = font;
}

}  // namespace game
