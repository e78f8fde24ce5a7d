// The immediate-mode GUI: behaviours draw their controls from OnGUI, which
// the GUI sends once per GUI event. Each frame has a Layout event before
// every other event, the input events of the frame (mouse down, drag and up
// of button 0, the wheel, keys and typed text), then one Repaint. Controls
// placed with GUILayout get their rectangles from the Layout pass of the same
// event, so a pass must call the same controls in the same order as its
// Layout pass; a control past the recorded ones gets an empty rectangle.
//
// Coordinates are screen pixels with the origin at the upper-left corner, y
// down (Input's are lower-left, y up). What a Repaint draws is kept as a list
// of draw items (GuiSystem::drawList), which tests read and which the GUI's
// own overlay canvas shows through pooled UI objects drawn above everything
// else; a steady frame reuses them. Groups left open at the end of a pass
// are closed with one error line per behaviour, so one faulty page cannot
// upset the next pass.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/TextAnchor.h"
#include "engine/Vector2.h"

namespace engine {

class Texture;

enum class EventType { MouseDown, MouseUp, MouseDrag, KeyDown, ScrollWheel, Repaint, Layout, Used };

class Event {
public:
    // The event being handled, or null outside OnGUI.
    static Event* current();

    EventType type() const { return type_; }
    void set_type(EventType type) { type_ = type; }
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 delta() const { return delta_; }
    int button() const { return button_; }
    KeyCode keyCode() const { return keyCode_; }
    // The characters typed with a key event (UTF-8), possibly empty.
    const std::string& characters() const { return characters_; }
    // Marks the event as taken: later controls see it as Used.
    void Use() { type_ = EventType::Used; }

private:
    friend struct GuiEventAccess;
    EventType type_ = EventType::Layout;
    Vector2 mousePosition_;
    Vector2 delta_;
    int button_ = 0;
    KeyCode keyCode_ = KeyCode::None;
    std::string characters_;
};

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    Rect Remove(const Rect& r) const;
};

struct GUIStyleState {
    Color background = Color::clear();
    Color textColor = Color::white();
};

class GUIStyle {
public:
    std::string name;
    GUIStyleState normal;
    GUIStyleState hover;
    GUIStyleState active;
    GUIStyleState focused;
    RectOffset padding;
    RectOffset margin;
    // 0 uses the skin's default size.
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool stretchWidth = true;
    bool stretchHeight = false;

    // The size the text needs on one line (wrapping off), padding included.
    Vector2 CalcSize(std::string_view text) const;
    // The height the text needs at this width, padding included.
    float CalcHeight(std::string_view text, float width) const;
    int EffectiveFontSize() const;
};

class Font;

class GUISkin {
public:
    // The font of every style; null until first used, then the system's
    // sans-serif face (the GUI measures with fixed metrics without one).
    Font* font();
    void set_font(Font* font);

    GUIStyle box;
    GUIStyle button;
    GUIStyle label;
    GUIStyle textField;
    GUIStyle textArea;
    GUIStyle scrollView;
    int defaultFontSize = 13;

private:
    Ref<Font> font_;
    bool fontLooked_ = false;
};

// How the GUI measures text: the width of one line and the line height at a
// font size. The default measures with the skin's font; tests may install
// fixed metrics.
class IGuiTextMetrics {
public:
    virtual ~IGuiTextMetrics() = default;
    virtual float LineWidth(std::string_view text, int fontSize) const = 0;
    virtual float LineHeight(int fontSize) const = 0;
};

class GUI {
public:
    static GUISkin& skin();
    static bool enabled();
    static void set_enabled(bool value);
};

class GUIUtility {
public:
    static int GetControlID();
    static int hotControl();
    static void set_hotControl(int id);
    static int keyboardControl();
    static void set_keyboardControl(int id);
};

struct GUILayoutOption {
    enum class Kind { Width, Height, MinWidth, MaxWidth, MinHeight, MaxHeight, ExpandWidth, ExpandHeight };
    Kind kind;
    float value;
};

class GUILayout {
public:
    using Options = std::initializer_list<GUILayoutOption>;

    static GUILayoutOption Width(float w) { return {GUILayoutOption::Kind::Width, w}; }
    static GUILayoutOption Height(float h) { return {GUILayoutOption::Kind::Height, h}; }
    static GUILayoutOption MinWidth(float w) { return {GUILayoutOption::Kind::MinWidth, w}; }
    static GUILayoutOption MaxWidth(float w) { return {GUILayoutOption::Kind::MaxWidth, w}; }
    static GUILayoutOption MinHeight(float h) { return {GUILayoutOption::Kind::MinHeight, h}; }
    static GUILayoutOption MaxHeight(float h) { return {GUILayoutOption::Kind::MaxHeight, h}; }
    static GUILayoutOption ExpandWidth(bool on) { return {GUILayoutOption::Kind::ExpandWidth, on ? 1.0f : 0.0f}; }
    static GUILayoutOption ExpandHeight(bool on) { return {GUILayoutOption::Kind::ExpandHeight, on ? 1.0f : 0.0f}; }

    static void BeginHorizontal(Options options = {});
    static void EndHorizontal();
    static void BeginVertical(Options options = {});
    static void EndVertical();
    static void Space(float pixels);

    static void Label(std::string_view text, Options options = {});
    static void Label(std::string_view text, const GUIStyle& style, Options options = {});
    static bool Button(std::string_view text, Options options = {});
    static bool Button(std::string_view text, const GUIStyle& style, Options options = {});
    // One line of editable text: returns the text after this event.
    static std::string TextField(std::string_view text, Options options = {});
    static std::string TextField(std::string_view text, const GUIStyle& style, Options options = {});
    // Wrapped, read-only text in a box.
    static void TextArea(std::string_view text, const GUIStyle& style, Options options = {});
    static void Box(std::string_view text, const GUIStyle& style, Options options = {});
    static void Box(Texture* texture, Options options = {});
    // A row of buttons of which one is selected; returns the selection.
    static int Toolbar(int selected, std::span<const std::string> texts, const GUIStyle& style, Options options = {});

    // A region that shows its content shifted by the scroll position and
    // clipped to itself; the wheel and dragging the content scroll it.
    static Vector2 BeginScrollView(Vector2 position, Options options = {});
    static void EndScrollView();
};

// One thing a Repaint drew.
struct GuiDrawItem {
    enum class Kind { Fill, Text, Image, BeginClip, EndClip };
    Kind kind = Kind::Fill;
    Rect rect;  // GUI pixels (upper-left origin)
    Color color = Color::white();
    std::string text;
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    Texture* texture = nullptr;
};

class GuiSystem {
public:
    // Runs the frame's GUI events for every enabled behaviour; the frame
    // loop calls it in the canvas-update phase.
    static void RunFrame();
    // What the last Repaint drew, in order.
    static const std::vector<GuiDrawItem>& drawList();
    // One line per draw item, for tests.
    static std::string DescribeDrawList();
    static void set_textMetrics(const IGuiTextMetrics* metrics);
    static const IGuiTextMetrics& textMetrics();
    // Forgets every state (tests).
    static void Reset();
};

}  // namespace engine
