/*
 * Reads a credits document and plays it page by page. Show loads the document and starts a state
 * machine that Update drives: a half-second fade-in, the pages, a closing fade, then idle, with
 * SetState doing the work of entering each state. One page view exists at a time; it clones its
 * lines from text templates among the roll's children and times its own fades. The roll replaces
 * it when it is done or when a button has left a step in m_step. Templates must be indexed and
 * given their font before a page is laid out, since its lines are copies of them.
 */
#include "app/CreditsRoll.h"

#include <algorithm>
#include <utility>

#include "app/GameManager.h"
#include "app/Haptics.h"
#include "app/Localizer.h"
#include "app/SlidePanel.h"
#include "engine/Debug.h"
#include "engine/Font.h"
#include "engine/NumberText.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Shadow.h"
#include "engine/TextAsset.h"
#include "engine/Time.h"
#include "engine/XmlReader.h"

namespace game {
namespace {

float ReadFloat(engine::XmlReader& reader, float fallback) {
    // The line is taken before the read, which leaves the reader on the node after the element.
    const int line = reader.LineNumber();
    const std::string text = reader.ReadElementContentAsString();
    if (const std::optional<float> value = engine::TryParseFloat(text)) return *value;
    throw engine::XmlException("\"" + text + "\" is not a number", reader.SourceName(), line);
    return fallback;
}

// Reads the children of the element the reader stands on, calling child for
// each child element; child must pass over the element it is given. The
// reader ends on the node after the element.
template <class Child>
void ReadChildren(engine::XmlReader& reader, Child child) {
    // An empty element has no end tag, so the loop below would run on into the nodes that follow
    // it.
    if (reader.IsEmptyElement()) {
        reader.Read();
        return;
    }
    const int depth = reader.Depth();
    reader.Read();
    while (!reader.Eof()) {
        if (reader.NodeType() == engine::XmlNodeType::EndElement && reader.Depth() == depth) {
            reader.Read();
            return;
        }
        if (reader.NodeType() == engine::XmlNodeType::Element) {
            // No Read follows, because child has already left the reader on the next node. A
            // further step would lose an element standing directly behind, such as b in <a/><b/>.
            child(reader.LocalName());
        } else {
            reader.Read();
        }
    }
}

// A line's data sits in attributes, which must be read before Skip leaves the element. A missing
// style becomes the default one and a missing text stays empty, but an offset that is present and
// not a number throws, which ends the reading of the whole document.
CreditsPage ReadPage(engine::XmlReader& reader) {
    CreditsPage page;
    ReadChildren(reader, [&](std::string_view name) {
        if (name == "m_lines") {
            CreditsLine line;
            line.m_style = reader.GetAttribute("m_style").value_or(std::string(CreditsRoll::DefaultStyle));
            if (std::optional<std::string> offset = reader.GetAttribute("m_yOffset")) {
                const std::optional<float> value = engine::TryParseFloat(*offset);
                if (!value) {
                    throw engine::XmlException("\"" + *offset + "\" is not a number", reader.SourceName(),
                                               reader.LineNumber());
                }
                line.m_yOffset = *value;
            }
            line.m_string = reader.GetAttribute("m_string").value_or("");
            page.m_lines.push_back(std::move(line));
            reader.Skip();
        } else if (name == "m_displayTime") {
            page.m_displayTime = ReadFloat(reader, page.m_displayTime);
        } else {
            reader.Skip();
        }
    });
    return page;
}

}  // namespace

// All or nothing: an error in any page discards the pages read before it, logs the source and
// line, and gives nullopt. Pages are appended in document order, a repeated time or spacing
// overwrites the earlier one, and unknown elements are passed over with their content.
std::optional<CreditsData> CreditsData::Read(std::string_view text, const std::string& sourceName) {
    try {
        engine::XmlReader reader = engine::XmlReader::FromString(std::string(text), sourceName);
        if (reader.MoveToContent() != engine::XmlNodeType::Element || reader.LocalName() != RootElement) {
            throw engine::XmlException("a credits document's root element must be <" + std::string(RootElement) + ">",
                                       sourceName, reader.LineNumber());
        }
        CreditsData data;
        ReadChildren(reader, [&](std::string_view name) {
            if (name == "m_fadeInTime") {
                data.m_fadeInTime = ReadFloat(reader, data.m_fadeInTime);
            } else if (name == "m_fadeOutTime") {
                data.m_fadeOutTime = ReadFloat(reader, data.m_fadeOutTime);
            } else if (name == "m_ySpacing") {
                data.m_ySpacing = ReadFloat(reader, data.m_ySpacing);
            } else if (name == "m_pages") {
                data.m_pages.push_back(ReadPage(reader));
            } else {
                reader.Skip();
            }
        });
        return data;
    } catch (const engine::XmlException& error) {
        engine::Debug::LogError(error.SourceName() + ":" + std::to_string(error.LineNumber()) + ": " +
                                error.Message());
    }
    return std::nullopt;
}

// --- a page on screen

CreditsPageView::CreditsPageView(const CreditsPage& page, engine::Transform* parent, const CreditsTemplates& templates,
                                 bool hold, float ySpacing, float fadeIn, float fadeOut)
    : m_fadeIn(fadeIn),
      m_fadeOut(fadeOut),
      m_displayTime(page.m_displayTime),
      m_hold(hold),
      m_page(page),
      m_parent(parent),
      m_linePrefabs(templates),
      m_ySpacing(ySpacing) {
    Layout();
}

// The lines are children of the roll's transform and not of this view, so they would stay on
// screen if they were not destroyed here.
CreditsPageView::~CreditsPageView() { DestroyLines(); }

namespace {

// A band 30 units high centred at -y, spanning the anchors horizontally.
void PlaceLine(engine::Text& line, float y) {
    auto* rect = dynamic_cast<engine::RectTransform*>(line.transform());
    if (rect == nullptr) return;
    // The layout's y grows downwards while the offsets grow upwards: y = 40 gives a band from -55
    // to -25.
    rect->set_offsetMin({0.0f, -15.0f - y});
    rect->set_offsetMax({0.0f, -15.0f - y + 30.0f});
}

}  // namespace

void CreditsPageView::Layout() {
    DestroyLines();
    m_screenWidth = static_cast<float>(engine::Screen::width());
    m_screenHeight = static_cast<float>(engine::Screen::height());
    // One slot for each line, filled or not, keeps the indices equal to those of the page's lines.
    // A line with no usable template leaves its slot null and takes no space in either pass.
    m_lineTexts.assign(m_page.m_lines.size(), engine::Ref<engine::Text>());
    float y = 0.0f;
    for (std::size_t i = 0; i < m_page.m_lines.size(); ++i) {
        const CreditsLine& line = m_page.m_lines[i];
        auto found = m_linePrefabs.find(line.m_style);
        if (found == m_linePrefabs.end() || !found->second) {
            engine::Debug::LogError("Credits: the line \"" + line.m_string + "\" has the style \"" + line.m_style +
                                    "\", which has no template; it takes the default style");
            found = m_linePrefabs.find(CreditsRoll::DefaultStyle);
        }
        if (found == m_linePrefabs.end() || !found->second) continue;
        const engine::Text* prefab = found->second.Get();
        engine::GameObject* clone = engine::Object::Instantiate(prefab->gameObject(), m_parent.Get());
        engine::Text* text = clone->GetComponent<engine::Text>();
        m_lineTexts[i] = text;
        y += line.m_yOffset;
        PlaceLine(*text, y);
        // The text has to be set before preferredHeight is asked for, as the height depends on it.
        text->set_text(line.m_string);
        text->set_enabled(true);
        y += text->preferredHeight() + m_ySpacing;
    }
    y = -0.5f * y;
    for (std::size_t i = 0; i < m_page.m_lines.size(); ++i) {
        engine::Text* text = m_lineTexts[i].Get();
        if (text == nullptr) continue;
        y += m_page.m_lines[i].m_yOffset;
        PlaceLine(*text, y);
        y += text->preferredHeight() + m_ySpacing;
    }
}

// States 0 to 3 are fade-in, display, fade-out and finished. The timer counts up in state 0 and
// down in 1 and 2. Every branch sets the alpha, so lines cloned anew after a change of screen size
// get the right opacity in the same frame.
void CreditsPageView::Update(float delta) {
    if (!IsDone() && (static_cast<float>(engine::Screen::width()) != m_screenWidth ||
                      static_cast<float>(engine::Screen::height()) != m_screenHeight)) {
        Layout();
    }
    switch (m_state) {
        case 0:
            m_timer += delta;
            // A fade-in time of 0 never enters this branch, so nothing is divided by zero.
            if (m_timer < m_fadeIn) {
                SetAlpha(m_timer / m_fadeIn);
                break;
            }
            SetAlpha(1.0f);
            // The fade-in's overshoot is taken from the display time.
            m_timer = m_displayTime - m_timer + m_fadeIn;
            // With a fade-in of 0.5, a display time of 3 and the timer at 0.6, the display starts
            // with 2.9 left.
            m_state = 1;
            break;
        case 1:
            SetAlpha(1.0f);
            // A held page stays in this state with its timer untouched.
            if (m_hold) break;
            m_timer -= delta;
            if (m_timer <= 0.0f) {
                // Adding rather than assigning carries the overshoot on: a timer of -0.1 and a
                // fade-out of 0.5 leave 0.4.
                m_timer += m_fadeOut;
                m_state = 2;
            }
            break;
        case 2:
            m_timer -= delta;
            if (m_timer > 0.0f) {
                SetAlpha(m_timer / m_fadeOut);
                break;
            }
            SetAlpha(0.0f);
            m_timer += m_fadeOut;
            m_state = 3;
            break;
        default:
            SetAlpha(0.0f);
            break;
    }
}

void CreditsPageView::SetAlpha(float alpha) {
    for (const engine::Ref<engine::Text>& ref : m_lineTexts) {
        engine::Text* text = ref.Get();
        if (text == nullptr) continue;
        engine::Color color = text->color();
        color.a = alpha;
        text->set_color(color);
        // The shadow has a colour of its own, so it is given the same alpha separately.
        if (auto* shadow = text->GetComponent<engine::Shadow>()) {
            engine::Color effect = shadow->effectColor();
            effect.a = alpha;
            shadow->set_effectColor(effect);
        }
        text->gameObject()->SetActive(alpha > 0.0f);
    }
}

void CreditsPageView::DestroyLines() {
    for (const engine::Ref<engine::Text>& ref : m_lineTexts) {
        if (engine::Text* text = ref.Get()) engine::Object::Destroy(text->gameObject());
    }
    // Clearing the list makes a second call do nothing, as when Layout begins on a new view.
    m_lineTexts.clear();
}

// --- the roll

void CreditsRoll::Awake() {
    m_backdrop = GetComponent<engine::RawImage>();
    m_state = Idle;
    m_timer = 0.0f;
}

void CreditsRoll::OnDestroy() { m_pageView.reset(); }

void CreditsRoll::SetButtons(engine::GameObject* next, engine::GameObject* back) {
    m_nextButton = next;
    m_backButton = back;
}

// Starts the roll, from the menu or after an ending; fromMenu is kept because it decides whether
// the backdrop shows and what closing leads to. The document is read anew each time. If that
// fails, the fade-in still runs, and entering Pages then closes the roll.
void CreditsRoll::Show(bool fromMenu) {
    m_fromMenu = fromMenu;
    if (SlidePanel* own = GetComponent<SlidePanel>()) own->SetState(0);
    if (!fromMenu) transform()->SetAsLastSibling();
    if (m_menuOnlyObject) m_menuOnlyObject->SetActive(fromMenu);
    gameObject()->SetActive(true);
    // Indexing is done once, before the first page exists. Page lines are cloned under this same
    // transform, so a later pass could take them for templates.
    if (!m_prefabsIndexed) IndexLinePrefabs();
    // The lines are cloned from the templates, so they take the language's
    // font of the moment the roll opens (the language may have changed
    // since the last roll).
    if (engine::Font* font = Localizer::CurrentFont()) {
        for (const auto& [style, text] : m_linePrefabs) {
            if (text) text->set_font(font);
        }
    }
    m_data.reset();
    if (auto* asset = engine::Resources::Load<engine::TextAsset>(CreditsPath)) {
        m_data = CreditsData::Read(asset->text(), engine::Resources::FileOf(asset).string());
        // The asset can go now, since the parsed data holds its own strings.
        engine::Resources::UnloadAsset(asset);
    } else {
        engine::Debug::LogError("Credits: there is no credits document at " + std::string(CreditsPath));
    }
    SetState(FadingIn);
}

// A template's object name is the style that lines refer to; of two children with the same name
// the later one wins. The templates are switched off, as they serve only to be cloned.
void CreditsRoll::IndexLinePrefabs() {
    m_prefabsIndexed = true;
    m_linePrefabs.clear();
    engine::Transform* self = transform();
    for (int i = 0; i < self->childCount(); ++i) {
        engine::Transform* child = self->GetChild(i);
        if (auto* text = child->gameObject()->GetComponent<engine::Text>()) {
            m_linePrefabs[child->gameObject()->name()] = text;
            child->gameObject()->SetActive(false);
        }
    }
    if (m_nextButton) m_nextButton->SetActive(false);
    if (m_backButton) m_backButton->SetActive(false);
}

void CreditsRoll::DropPage() { m_pageView.reset(); }

// Needs a loaded document and an index within its pages; both callers check this first. Hold is
// false, so each page moves on by itself when its time is up.
void CreditsRoll::NewPageView() {
    const CreditsData& data = *m_data;
    m_pageView = std::make_unique<CreditsPageView>(data.m_pages[static_cast<std::size_t>(m_pageIndex)], transform(),
                                                   m_linePrefabs, false, data.m_ySpacing, data.m_fadeInTime,
                                                   data.m_fadeOutTime);
}

// Entering Pages or Closing can lead elsewhere at once, so a caller must not assume that m_state
// equals the state it asked for.
void CreditsRoll::SetState(int state) {
    switch (state) {
        case Idle:
            m_state = Idle;
            break;
        case FadingIn:
            m_timer = 0.0f;
            m_state = FadingIn;
            break;
        case Pages:
            // No document, or one without pages: the roll closes rather than
            // showing nothing forever, so that the ending still restarts.
            if (!m_data || m_data->m_pages.empty()) {
                SetState(Closing);
                return;
            }
            // Index and step are reset before SetAlpha, which shows the back button by the index.
            // This also drops a button press made during the fade-in.
            m_pageIndex = 0;
            m_step = 0;
            SetAlpha(1.0f);
            NewPageView();
            m_state = Pages;
            break;
        case Closing:
            // The menu's return or the game's restart happens as the closing begins, not when its
            // fade ends.
            if (m_fromMenu) {
                ShowMenuAgain();
            } else if (GameManager* gm = GameManager::Instance()) {
                gm->Restart(0);
            }
            if (SlidePanel* own = GetComponent<SlidePanel>()) {
                // With a SlidePanel the panel takes the roll away, so the fade is left out and the
                // roll is idle at once.
                own->SetState(1);
                m_state = Idle;
                return;
            }
            // A roll still fading in fades back from where it is.
            if (m_state == Pages || m_state == Idle) m_timer = 0.5f;
            m_state = Closing;
            break;
        default:
            m_state = state;
            break;
    }
}

void CreditsRoll::ShowMenuAgain() {
    if (SlidePanel* panel = m_menuPanel.Get()) {
        panel->SetState(0);
        return;
    }
    // Without a panel of its own the menu was put away by the game menu
    // itself (its page turned back) while the menu stays open: it comes
    // back the same way, or the player would face a paused board with no
    // menu to leave it by.
    GameManager* gm = GameManager::Instance();
    if (gm != nullptr && GameManager::IsMenuOpen()) gm->ShowMenu(true);
}

// Drops the page at once instead of letting it fade. Without a SlidePanel the state is left alone,
// and a roll in Pages starts its closing fade at the next Update, which finds no page view.
void CreditsRoll::Close() {
    DropPage();
    ShowMenuAgain();
    if (SlidePanel* own = GetComponent<SlidePanel>()) {
        own->SetState(1);
        m_state = 0;
    }
}

// Only records the wish; Update turns the page on its next pass through Pages. Of several presses
// before that, the last one counts.
void CreditsRoll::OnNext() {
    m_step = 1;
    Haptics::ImpactLight();
}

void CreditsRoll::OnBack() {
    m_step = -1;
    Haptics::ImpactHeavy();
}

// Moves by the button's step if there is one, else forward by one. Back on the first page gives
// max(-1, 0) = 0 and plays that page again from its start; next on the last of three pages gives
// 3, which closes the roll.
void CreditsRoll::NextPage() {
    DropPage();
    if (m_step != 0) {
        m_pageIndex = std::max(m_pageIndex + m_step, 0);
        // A step left standing would make Update turn a page every frame.
        m_step = 0;
    } else {
        ++m_pageIndex;
    }
    if (!m_data || m_pageIndex >= static_cast<int>(m_data->m_pages.size())) {
        SetState(Closing);
        return;
    }
    NewPageView();
}

// Only the backdrop fades, and only in a roll opened from the menu; otherwise it stays disabled.
// The buttons are either on or off: at any alpha above 0 they show if m_showButtons allows, with
// back hidden on the first page.
void CreditsRoll::SetAlpha(float alpha) {
    if (alpha <= 0.0f) {
        if (m_backdrop) m_backdrop->set_enabled(false);
        if (m_nextButton) m_nextButton->SetActive(false);
        if (m_backButton) m_backButton->SetActive(false);
        return;
    }
    if (m_backdrop) {
        m_backdrop->set_enabled(m_fromMenu);
        if (m_fromMenu) m_backdrop->set_color(engine::Color(1.0f, 1.0f, 1.0f, alpha));
    }
    if (m_showButtons) {
        if (m_nextButton) m_nextButton->SetActive(true);
        if (m_backButton) m_backButton->SetActive(m_pageIndex > 0);
    }
}

void CreditsRoll::Update() {
    const float delta = engine::Time::deltaTime();
    switch (m_state) {
        case FadingIn:
            m_timer += delta;
            if (m_timer >= 0.5f) {
                SetState(Pages);
            } else {
                // The alpha is twice the time, so 0.25 s gives 0.5 and the full half second gives
                // 1. Closing runs the same scale downwards.
                SetAlpha(2.0f * m_timer);
            }
            break;
        case Pages:
            if (m_pageView == nullptr) {
                SetState(Closing);
                break;
            }
            m_pageView->Update(delta);
            if (m_pageView->IsDone() || m_step != 0) {
                NextPage();
                // Called again for the back button, whose visibility depends on the page index
                // that has just changed.
                SetAlpha(1.0f);
            }
            break;
        case Closing:
            m_timer -= delta;
            if (m_timer > 0.0f) {
                SetAlpha(2.0f * m_timer);
                break;
            }
            SetAlpha(0.0f);
            m_timer = 0.0f;
            SetState(Idle);
            DropPage();
            break;
        default:
            break;
    }
}

}  // namespace game
