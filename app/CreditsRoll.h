// The credits, page by page, from the credits document in the resources:
// each page a stack of text lines cloned from styled line templates (the
// roll's children that carry a UI text; a template's object name is its
// style), centred vertically, faded in, shown for the page's display time
// and faded out. Forward and back buttons step through the pages. Opened
// from the ending (closing it restarts the game) or from the menu (closing
// it shows the menu panel again). Time steps are the engine's frame delta.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/RawImage.h"
#include "engine/Text.h"
#include "engine/Transform.h"

namespace game {

class SlidePanel;

struct CreditsLine {
    std::string m_style;
    float m_yOffset = 0.0f;
    std::string m_string;
};

struct CreditsPage {
    std::vector<CreditsLine> m_lines;
    float m_displayTime = 2.0f;
};

// <Credits><m_fadeInTime/><m_fadeOutTime/><m_ySpacing/><m_pages>...</m_pages>
// repeated, each page <m_lines m_style=".." m_yOffset=".." m_string=".."/>
// repeated and <m_displayTime/>. Missing elements keep their defaults.
struct CreditsData {
    static constexpr std::string_view RootElement = "Credits";

    float m_fadeInTime = 0.5f;
    float m_fadeOutTime = 0.5f;
    float m_ySpacing = 0.0f;
    std::vector<CreditsPage> m_pages;

    // None, with an error naming the source and line, when the text is not
    // a credits document.
    static std::optional<CreditsData> Read(std::string_view text, const std::string& sourceName);
};

using CreditsTemplates = std::map<std::string, engine::Ref<engine::Text>, std::less<>>;

// One page on screen.
class CreditsPageView {
public:
    CreditsPageView(const CreditsPage& page, engine::Transform* parent, const CreditsTemplates& templates, bool hold,
                    float ySpacing, float fadeIn, float fadeOut);
    ~CreditsPageView();
    CreditsPageView(const CreditsPageView&) = delete;
    CreditsPageView& operator=(const CreditsPageView&) = delete;

    void Layout();
    void Update(float delta);
    void SetAlpha(float alpha);
    void DestroyLines();
    bool IsDone() const { return m_state == 3; }
    int GetState() const { return m_state; }
    const std::vector<engine::Ref<engine::Text>>& Lines() const { return m_lineTexts; }

private:
    int m_state = 0;
    float m_timer = 0.0f;
    float m_fadeIn;
    float m_fadeOut;
    float m_displayTime;
    bool m_hold;
    std::vector<engine::Ref<engine::Text>> m_lineTexts;
    float m_screenWidth = 0.0f;
    float m_screenHeight = 0.0f;
    const CreditsPage& m_page;
    engine::Ref<engine::Transform> m_parent;
    const CreditsTemplates& m_linePrefabs;
    float m_ySpacing;
};

class CreditsRoll : public engine::MonoBehaviour {
public:
    static constexpr std::string_view CreditsPath = "text/credits";
    static constexpr std::string_view DefaultStyle = "Default";
    enum State { Idle = 0, FadingIn = 1, Pages = 2, Closing = 3 };

    void Show(bool fromMenu);
    void Close();
    void OnNext();
    void OnBack();
    void SetState(int state);
    void NextPage();
    void SetAlpha(float alpha);
    void IndexLinePrefabs();

    int GetState() const { return m_state; }
    int GetPageIndex() const { return m_pageIndex; }
    bool IsFromMenu() const { return m_fromMenu; }
    const CreditsPageView* GetPageView() const { return m_pageView.get(); }

    // Scene set-up.
    void SetButtons(engine::GameObject* next, engine::GameObject* back);
    void SetMenuOnlyObject(engine::GameObject* object) { m_menuOnlyObject = object; }
    // The menu panel shown again when a roll opened from the menu closes.
    void SetMenuPanel(SlidePanel* panel) { m_menuPanel = panel; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void DropPage();
    void NewPageView();
    // Closing a roll opened from the menu: the menu panel shown again.
    void ShowMenuAgain();

    engine::Ref<engine::GameObject> m_nextButton;
    engine::Ref<engine::GameObject> m_backButton;
    engine::Ref<engine::GameObject> m_menuOnlyObject;
    engine::Ref<SlidePanel> m_menuPanel;
    std::optional<CreditsData> m_data;
    engine::Ref<engine::RawImage> m_backdrop;
    std::unique_ptr<CreditsPageView> m_pageView;
    int m_pageIndex = 0;
    int m_step = 0;
    CreditsTemplates m_linePrefabs;
    bool m_showButtons = true;
    bool m_prefabsIndexed = false;
    bool m_fromMenu = false;
    int m_state = Idle;
    float m_timer = 0.0f;
};

}  // namespace game
