/*
 * Runs an immediate-mode GUI in which behaviours repeat their control calls in every pass. A
 * Layout pass records the calls as a tree and ends by computing rectangles; the event pass that
 * follows takes them back in call order through a cursor, so both passes must make the same calls.
 * One shared GuiState holds the tree, the open groups and scroll views, the hot and keyboard
 * controls and the draw list. Each frame turns polled input into mouse, wheel and key runs, then
 * finishes with a Repaint run whose draw list goes to the overlay.
 */
#include "engine/Gui.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/Debug.h"
#include "engine/Font.h"
#include "engine/GuiOverlay.h"
#include "engine/Input.h"
#include "engine/MonoBehaviour.h"
#include "engine/Screen.h"
#include "engine/Utf8.h"

namespace engine {

namespace {

// Stands for no upper limit in maxWidth and maxHeight: taking the smaller of it and a share leaves
// the share.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Pixels scrolled per unit of wheel delta: a delta of -2 adds 40 to the scroll offset.
constexpr float kWheelStep = 20.0f;

// Until the text facility installs the UI font's metrics: a fixed advance of
// half the font size per character and a line of 1.2 times the size.
class FixedTextMetrics final : public IGuiTextMetrics {
public:
    float LineWidth(std::string_view text, int fontSize) const override {
        int characters = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the two
        // bytes of é (0xC3 0xA9) give one advance.
        for (unsigned char c : text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
        return static_cast<float>(characters) * 0.5f * static_cast<float>(fontSize);
    }
    // Rounded up to whole pixels: size 14 gives 16.8, so a line takes 17.
    float LineHeight(int fontSize) const override { return std::ceil(1.2f * static_cast<float>(fontSize)); }
};

// The skin's font, as the overlay's texts draw it.
class FontTextMetrics final : public IGuiTextMetrics {
public:
    explicit FontTextMetrics(Font* font) : font_(font) {}
    float LineWidth(std::string_view text, int fontSize) const override {
        float width = 0;
        ForEachCodePoint(text, [&](char32_t c) { width += font_->Advance(c, fontSize); });
        return width;
    }
    float LineHeight(int fontSize) const override { return std::ceil(font_->LineHeight(fontSize)); }

private:
    // Not owned. Metrics() builds a new adapter when the skin's font becomes a different pointer.
    Font* font_;
};

// One recorded layout call: what it asks for on each axis, then the rectangle it was given.
// Minimum and maximum sizes leave out the margin, which the parent group adds around the child.
// The text is kept just for wrapping leaves, whose lines are counted after their width is settled.
struct LayoutEntry {
    enum class Kind { Leaf, Space, Horizontal, Vertical, Scroll };
    Kind kind = Kind::Leaf;
    float minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    // Without stretch a child gets its minimum, whatever its maximum says.
    bool stretchWidth = false, stretchHeight = false;
    bool wrap = false;
    int fontSize = 0;
    RectOffset padding;
    RectOffset margin;
    std::string text;
    // In unscrolled coordinates; Place and BeginScrollView subtract the offsets of the open scroll
    // views when they read it.
    Rect rect;
    // Tree links are indices, with -1 for none, because the vector may move its elements when it
    // grows during recording.
    int parent = -1;
    int firstChild = -1;
    int nextSibling = -1;
    int lastChild = -1;
    // A scroll view's content height (set by the layout).
    float contentHeight = 0;
    // What a horizontal group gives a stretching child beyond its minimum.
    float grow = 0;
    // The caller's layout options by kind; NaN where none was given.
    float options[8];
};

struct ScrollFrame {
    Vector2 offset;  // subtracted from the content's rectangles
    // Where the view appears, with the offsets of the views around it already subtracted;
    // InsideClip tests the pointer against it.
    Rect view;
};

struct GuiState {
    GUISkin skin;
    bool enabled = true;
    int nextControlId = 1;
    // Id of the control that took the mouse press, 0 for none. Ids start at 1, so 0 matches no
    // control. It outlives the pass, which is how a release finds the control pressed in an
    // earlier run.
    int hotControl = 0;
    // Id of the text field that receives key presses, 0 for none.
    int keyboardControl = 0;
    Event event;
    bool inPass = false;
    const IGuiTextMetrics* metrics = nullptr;
    FixedTextMetrics fixedMetrics;
    std::optional<FontTextMetrics> fontMetrics;
    const Font* fontMetricsFor = nullptr;

    // Slots are kept between passes and entryCount says how many the current tree uses, so the
    // storage of the vector and its strings is reused.
    std::vector<LayoutEntry> entries;
    int entryCount = 0;
    std::vector<int> groupStack;  // entries of the open groups
    int cursor = 0;               // next entry an event pass takes
    std::vector<ScrollFrame> scrolls;
    // Filled through NewDraw while repainting, with drawCount slots in use. lastDraws is the
    // finished copy, which stays whole until the next repaint is complete.
    std::vector<GuiDrawItem> draws;
    int drawCount = 0;
    std::vector<GuiDrawItem> lastDraws;
    // Behaviours already reported for groups left open, so the error appears once for each of them
    // and not in every pass. The pointers are just compared.
    std::vector<const MonoBehaviour*> unbalancedReported;
    std::vector<EventType> frameEvents;

    // Runs while the static in G() is being initialised, so nothing it calls may go through G().
    GuiState() { MakeDefaultSkin(); }

    void MakeDefaultSkin() {
        auto base = [](const char* name) {
            GUIStyle s;
            s.name = name;
            s.margin = {4, 4, 4, 4};
            s.padding = {6, 6, 3, 3};
            return s;
        };
        skin.box = base("box");
        skin.box.normal.background = Color(0.15f, 0.15f, 0.15f, 0.85f);
        skin.box.alignment = TextAnchor::UpperCenter;
        skin.button = base("button");
        skin.button.normal.background = Color(0.30f, 0.30f, 0.32f, 1.0f);
        skin.button.hover.background = Color(0.38f, 0.38f, 0.40f, 1.0f);
        skin.button.active.background = Color(0.22f, 0.22f, 0.25f, 1.0f);
        skin.button.alignment = TextAnchor::MiddleCenter;
        skin.label = base("label");
        skin.label.margin = {4, 4, 2, 2};
        skin.label.padding = {2, 2, 3, 3};
        skin.label.wordWrap = true;
        skin.textField = base("textfield");
        skin.textField.normal.background = Color(0.08f, 0.08f, 0.08f, 1.0f);
        skin.textField.focused.background = Color(0.12f, 0.12f, 0.20f, 1.0f);
        skin.textField.alignment = TextAnchor::MiddleLeft;
        // Copied once the text field is complete, so it takes over the colours and padding; the
        // lines below change what differs.
        skin.textArea = skin.textField;
        skin.textArea.name = "textarea";
        skin.textArea.wordWrap = true;
        skin.textArea.alignment = TextAnchor::UpperLeft;
        skin.scrollView = base("scrollview");
        skin.scrollView.margin = {0, 0, 0, 0};
        skin.scrollView.padding = {0, 0, 0, 0};
    }
};

GuiState& G() {
    static GuiState state;
    return state;
}

const IGuiTextMetrics& Metrics() {
    GuiState& g = G();
    // Installed metrics win over the skin's font, and the fixed ones serve when there is neither.
    if (g.metrics != nullptr) return *g.metrics;
    Font* font = g.skin.font();
    if (font == nullptr) return g.fixedMetrics;
    // Rebuilt when the font pointer changes, so repeated measuring reuses the same adapter.
    if (g.fontMetricsFor != font) {
        g.fontMetrics.emplace(font);
        g.fontMetricsFor = font;
    }
    return *g.fontMetrics;
}

bool IsLayout() { return G().event.type() == EventType::Layout; }

// Breaks text into lines no wider than width (at spaces where it can) and
// counts them; explicit newlines always break.
int CountWrappedLines(std::string_view text, int fontSize, float width) {
    const IGuiTextMetrics& m = Metrics();
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        // What follows the last newline is a paragraph too, so empty text counts as one line and a
        // newline at the end adds an empty one.
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Greedy words.
        int paragraphLines = 1;
        std::size_t lineStart = 0;
        std::size_t lastBreak = std::string_view::npos;
        // i also visits the position just past the end, so the last word is measured although no
        // space follows it.
        for (std::size_t i = 0; i <= paragraph.size(); ++i) {
            if (i < paragraph.size() && paragraph[i] != ' ') continue;
            float w = m.LineWidth(paragraph.substr(lineStart, i - lineStart), fontSize);
            // Breaks at the space before the word that went over. With 5 pixels a character and a
            // width of 25, "aa bb cc" measures 10, 25 and then 40 at the ends of its words, so the
            // third word opens a second line at index 6. A single word wider than the line has no
            // earlier space to break at and stays whole.
            if (w > width && lastBreak != std::string_view::npos && lastBreak > lineStart) {
                ++paragraphLines;
                lineStart = lastBreak + 1;
            }
            lastBreak = i;
        }
        lines += paragraphLines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

void ApplyOptions(LayoutEntry& e, GUILayout::Options options) {
    // Stored by kind, so a later option replaces an earlier one of the same kind. Nothing takes
    // effect until Constrain runs.
    for (const GUILayoutOption& o : options) e.options[static_cast<int>(o.kind)] = o.value;
}

// NaN marks an absent option, which leaves 0 usable as a real value, such as an expand option of 0
// that switches stretching off.
bool HasOption(const LayoutEntry& e, GUILayoutOption::Kind kind) { return !std::isnan(e.options[static_cast<int>(kind)]); }
float Option(const LayoutEntry& e, GUILayoutOption::Kind kind) { return e.options[static_cast<int>(kind)]; }

// One axis of an entry: its options and the fields they constrain.
struct LayoutAxis {
    GUILayoutOption::Kind fixed, least, most, expand;
    // Pointers to members let Constrain serve both axes with one body.
    float LayoutEntry::*min;
    float LayoutEntry::*max;
    bool LayoutEntry::*stretch;
};

constexpr LayoutAxis kWidthAxis{GUILayoutOption::Kind::Width, GUILayoutOption::Kind::MinWidth,
                                GUILayoutOption::Kind::MaxWidth, GUILayoutOption::Kind::ExpandWidth,
                                &LayoutEntry::minWidth, &LayoutEntry::maxWidth, &LayoutEntry::stretchWidth};
constexpr LayoutAxis kHeightAxis{GUILayoutOption::Kind::Height, GUILayoutOption::Kind::MinHeight,
                                 GUILayoutOption::Kind::MaxHeight, GUILayoutOption::Kind::ExpandHeight,
                                 &LayoutEntry::minHeight, &LayoutEntry::maxHeight, &LayoutEntry::stretchHeight};

// The caller's options over what the content asks for.
void Constrain(LayoutEntry& e, const LayoutAxis& a) {
    float& min = e.*a.min;
    float& max = e.*a.max;
    // The order settles conflicts: the fixed size comes first, the least size may raise it, and
    // the most size wins over both. Width 100, MinWidth 120 and MaxWidth 80 give the ranges 100 to
    // 100, then 120 to 120, then 80 to 80.
    if (HasOption(e, a.fixed)) {
        min = max = Option(e, a.fixed);
        e.*a.stretch = false;
    }
    if (HasOption(e, a.least)) {
        min = Option(e, a.least);
        max = std::max(max, min);
    }
    if (HasOption(e, a.most)) {
        max = Option(e, a.most);
        min = std::min(min, max);
    }
    // Follows the fixed size, which clears stretching, so an explicit expand option can turn it on
    // again.
    if (HasOption(e, a.expand)) e.*a.stretch = Option(e, a.expand) != 0.0f;
}

void ConstrainWidth(LayoutEntry& e) { Constrain(e, kWidthAxis); }
void ConstrainHeight(LayoutEntry& e) { Constrain(e, kHeightAxis); }

LayoutEntry& NewEntry(LayoutEntry::Kind kind) {
    GuiState& g = G();
    // Takes over a slot from an earlier pass when there is one. Growing the vector invalidates
    // references to entries, so the returned reference is good only until the next call.
    if (g.entryCount == static_cast<int>(g.entries.size())) g.entries.emplace_back();
    int index = g.entryCount++;
    LayoutEntry& e = g.entries[static_cast<std::size_t>(index)];
    e.kind = kind;
    // A reused slot still holds its old values, so they are all set again here.
    e.minWidth = e.maxWidth = e.minHeight = e.maxHeight = 0;
    e.stretchWidth = e.stretchHeight = false;
    e.wrap = false;
    e.fontSize = 0;
    e.padding = {};
    e.margin = {};
    e.text.clear();
    e.rect = Rect();
    e.firstChild = e.lastChild = e.nextSibling = -1;
    e.contentHeight = 0;
    e.grow = 0;
    std::fill(std::begin(e.options), std::end(e.options), std::numeric_limits<float>::quiet_NaN());
    // The innermost open group becomes the parent, and appending to its child list keeps the
    // children in call order. The root is recorded with no group open and gets -1.
    e.parent = g.groupStack.empty() ? -1 : g.groupStack.back();
    if (e.parent >= 0) {
        LayoutEntry& p = g.entries[static_cast<std::size_t>(e.parent)];
        if (p.lastChild >= 0) g.entries[static_cast<std::size_t>(p.lastChild)].nextSibling = index;
        else p.firstChild = index;
        p.lastChild = index;
    }
    return e;
}

bool IsGroup(const LayoutEntry& e) {
    return e.kind == LayoutEntry::Kind::Horizontal || e.kind == LayoutEntry::Kind::Vertical ||
           e.kind == LayoutEntry::Kind::Scroll;
}

// A scroll view lays its content out as a vertical group.
bool IsHorizontal(const LayoutEntry& e) { return e.kind == LayoutEntry::Kind::Horizontal; }

LayoutEntry& At(int index) { return G().entries[static_cast<std::size_t>(index)]; }

// --- the layout: widths bottom-up, then top-down, then heights the same way ---

void CalcWidths(int index) {
    LayoutEntry& e = At(index);
    // Leaves and spaces have their widths from recording, so the recursion ends there; a group is
    // worked out after its children.
    if (!IsGroup(e)) return;
    float minSum = 0, maxSum = 0, minMax = 0, maxMax = 0;
    bool stretch = false;
    int previousMargin = -1;
    for (int c = e.firstChild; c >= 0; c = At(c).nextSibling) {
        CalcWidths(c);
        const LayoutEntry& child = At(c);
        float margins = static_cast<float>(child.margin.horizontal());
        if (IsHorizontal(e)) {
            // Neighbouring margins overlap.
            float left = previousMargin < 0 ? static_cast<float>(child.margin.left)
                                            : static_cast<float>(std::max(previousMargin, child.margin.left) - previousMargin);
            // The previous right margin is already in the sum, so just the excess of this left
            // margin is added: a right margin of 4 followed by a left margin of 10 adds 4 and then
            // 6, a gap of 10.
            minSum += left + child.minWidth;
            maxSum += left + child.maxWidth;
            previousMargin = child.margin.right;
            minSum += static_cast<float>(child.margin.right);
            maxSum += static_cast<float>(child.margin.right);
        } else {
            minMax = std::max(minMax, child.minWidth + margins);
            maxMax = std::max(maxMax, child.maxWidth + margins);
        }
        stretch = stretch || child.stretchWidth;
    }
    float contentMin = IsHorizontal(e) ? minSum : minMax;
    float contentMax = IsHorizontal(e) ? maxSum : maxMax;
    if (e.kind == LayoutEntry::Kind::Scroll) {
        // The view takes what it is given; its content may be wider.
        e.contentHeight = contentMin;  // parked: the content's minimum width
        // A minimum of 0 keeps wide content from forcing the groups around the view to grow.
        e.minWidth = 0;
        e.maxWidth = kInfinity;
        e.stretchWidth = true;
        ConstrainWidth(e);
        return;
    }
    e.minWidth = contentMin;
    e.maxWidth = std::max(contentMax, contentMin);
    e.stretchWidth = stretch;
    // The caller's options come last, so they override what the children add up to.
    ConstrainWidth(e);
}

void SetHorizontal(int index, float x, float width) {
    LayoutEntry& e = At(index);
    e.rect.x = x;
    e.rect.width = width;
    if (!IsGroup(e)) return;
    if (e.kind == LayoutEntry::Kind::Scroll) {
        // Takes out the width parked by CalcWidths. The content is as wide as the view or, if that
        // is larger, as its own minimum, so children may reach past the view's right edge.
        float contentWidth = std::max(width, e.contentHeight);
        e.contentHeight = 0;
        for (int c = e.firstChild; c >= 0; c = At(c).nextSibling) {
            LayoutEntry& child = At(c);
            float w = contentWidth - static_cast<float>(child.margin.horizontal());
            // The upper limit is raised to the minimum because std::clamp is undefined when its
            // limits are crossed.
            w = child.stretchWidth ? std::clamp(w, child.minWidth, std::max(child.minWidth, child.maxWidth)) : child.minWidth;
            SetHorizontal(c, x + static_cast<float>(child.margin.left), w);
        }
        return;
    }
    if (!IsHorizontal(e)) {
        for (int c = e.firstChild; c >= 0; c = At(c).nextSibling) {
            LayoutEntry& child = At(c);
            float w = width - static_cast<float>(child.margin.horizontal());
            w = child.stretchWidth ? std::clamp(w, child.minWidth, std::max(child.minWidth, child.maxWidth)) : child.minWidth;
            SetHorizontal(c, x + static_cast<float>(child.margin.left), w);
        }
        return;
    }
    // Horizontal: every child its minimum, the rest shared among those that
    // stretch, each up to its maximum.
    float used = 0;
    int previousMargin = -1;
    for (int c = e.firstChild; c >= 0; c = At(c).nextSibling) {
        const LayoutEntry& child = At(c);
        // Margins overlap here as they do in CalcWidths, so a group given just what its children
        // need has nothing left to share.
        used += static_cast<float>(previousMargin < 0 ? child.margin.left : std::max(previousMargin, child.margin.left)) +
                child.minWidth;
        previousMargin = child.margin.right;
    }
    if (previousMargin > 0) used += static_cast<float>(previousMargin);
    float remaining = std::max(0.0f, width - used);
    // Share out in rounds: a child that reaches its maximum gives the rest back.
    for (int c = e.firstChild; c >= 0; c = At(c).nextSibling) At(c).grow = 0;
    // Each round offers equal shares, and what a capped child cannot take goes into the next one.
    // Take a width of 300, no margins and three children of minimum 50: one stretches to 80, one
    // without limit, one not at all. Of the 150 left over, the first round gives 30 and 75, the
    // second gives the last 45 to the unlimited child, and the widths become 80, 170 and 50.
    for (int round = 0; round < 8 && remaining > 0.01f; ++round) {
        int open = 0;
        for (int c = e.firstChild; c >= 0; c = At(c).nextSibling) {
            const LayoutEntry& child = At(c);
            open += child.stretchWidth && child.minWidth + child.grow < child.maxWidth ? 1 : 0;
        }
        if (open == 0) break;
        float share = remaining / static_cast<float>(open);
        for (int c = e.firstChild; c >= 0; c = At(c).nextSibling) {
            LayoutEntry& child = At(c);
            if (!child.stretchWidth || child.minWidth + child.grow >= child.maxWidth) continue;
            float given = std::min(share, child.maxWidth - child.minWidth - child.grow);
            child.grow += given;
            remaining -= given;
        }
    }
    float cursor = x;
    previousMargin = -1;
    for (int c = e.firstChild; c >= 0; c = At(c).nextSibling) {
        LayoutEntry& child = At(c);
        cursor += static_cast<float>(previousMargin < 0 ? child.margin.left : std::max(previousMargin, child.margin.left));
        float w = child.minWidth + child.grow;
        SetHorizontal(c, cursor, w);
        cursor += w;
        previousMargin = child.margin.right;
    }
}

void CalcHeights(int index) {
    LayoutEntry& e = At(index);
    // Lines can be counted only against a settled width, which is why SetHorizontal must have run
    // over the tree before this.
    if (e.kind == LayoutEntry::Kind::Leaf && e.wrap) {
        const IGuiTextMetrics& m = Metrics();
        float inner = e.rect.width - static_cast<float>(e.padding.horizontal());
        float h = static_cast<float>(CountWrappedLines(e.text, e.fontSize, inner)) * m.LineHeight(e.fontSize) +
                  static_cast<float>(e.padding.vertical());
        e.minHeight = h;
        e.maxHeight = e.stretchHeight ? kInfinity : h;
        ConstrainHeight(e);
    }
    if (!IsGroup(e)) return;
    float sum = 0, maxOfMins = 0, maxSum = 0, maxOfMax = 0;
    bool stretch = false;
    int previousMargin = -1;
    for (int c = e.firstChild; c >= 0; c = At(c).nextSibling) {
        CalcHeights(c);
        const LayoutEntry& child = At(c);
        if (!IsHorizontal(e)) {
            float top = static_cast<float>(previousMargin < 0 ? child.margin.top
                                                              : std::max(previousMargin, child.margin.top) - previousMargin);
            sum += top + child.minHeight + static_cast<float>(child.margin.bottom);
            maxSum += top + child.maxHeight + static_cast<float>(child.margin.bottom);
            previousMargin = child.margin.bottom;
        } else {
            maxOfMins = std::max(maxOfMins, child.minHeight + static_cast<float>(child.margin.vertical()));
            maxOfMax = std::max(maxOfMax, child.maxHeight + static_cast<float>(child.margin.vertical()));
        }
        stretch = stretch || child.stretchHeight;
    }
    if (e.kind == LayoutEntry::Kind::Scroll) {
        // Now holds the real content height, from which BeginScrollView works out how far it can
        // scroll.
        e.contentHeight = sum;
        e.minHeight = 0;
        e.maxHeight = kInfinity;
        e.stretchHeight = true;
        ConstrainHeight(e);
        return;
    }
    float contentMin = IsHorizontal(e) ? maxOfMins : sum;
    float contentMax = IsHorizontal(e) ? maxOfMax : maxSum;
    e.minHeight = contentMin;
    e.maxHeight = std::max(contentMax, contentMin);
    e.stretchHeight = stretch;
    ConstrainHeight(e);
}

void SetVertical(int index, float y, float height) {
    LayoutEntry& e = At(index);
    e.rect.y = y;
    e.rect.height = height;
    if (!IsGroup(e)) return;
    if (IsHorizontal(e)) {
        for (int c = e.firstChild; c >= 0; c = At(c).nextSibling) {
            LayoutEntry& child = At(c);
            // Children of a horizontal group do not share its height: each is fitted to the full
            // height less its own margins.
            float h = height - static_cast<float>(child.margin.vertical());
            h = child.stretchHeight ? std::clamp(h, child.minHeight, std::max(child.minHeight, child.maxHeight)) : child.minHeight;
            SetVertical(c, y + static_cast<float>(child.margin.top), h);
        }
        return;
    }
    // Vertical (or a scroll view's content, which takes what it needs).
    float extra = 0;
    // For a scroll view extra stays 0, so its children keep their minimum heights and run past the
    // view instead of being fitted to it.
    if (e.kind != LayoutEntry::Kind::Scroll) {
        float used = 0;
        int previousMargin = -1;
        int stretchers = 0;
        for (int c = e.firstChild; c >= 0; c = At(c).nextSibling) {
            const LayoutEntry& child = At(c);
            used += static_cast<float>(previousMargin < 0 ? child.margin.top : std::max(previousMargin, child.margin.top)) +
                    child.minHeight;
            previousMargin = child.margin.bottom;
            stretchers += child.stretchHeight ? 1 : 0;
        }
        if (previousMargin > 0) used += static_cast<float>(previousMargin);
        // Spare height is split evenly in one step, unlike the rounds used for widths. A height of
        // 200 with 80 used and two stretching children gives each 60 more; a child that stops at
        // its maximum leaves the rest of its share empty.
        extra = stretchers > 0 ? std::max(0.0f, height - used) / static_cast<float>(stretchers) : 0.0f;
    }
    float cursor = y;
    int previousMargin = -1;
    for (int c = e.firstChild; c >= 0; c = At(c).nextSibling) {
        LayoutEntry& child = At(c);
        cursor += static_cast<float>(previousMargin < 0 ? child.margin.top : std::max(previousMargin, child.margin.top));
        float h = child.minHeight;
        if (child.stretchHeight) h = std::max(child.minHeight, std::min(child.maxHeight, child.minHeight + extra));
        SetVertical(c, cursor, h);
        cursor += h;
        previousMargin = child.margin.bottom;
    }
}

}  // namespace

// --- small types ---

Rect RectOffset::Remove(const Rect& r) const {
    // With left and right 6 and top and bottom 3, the rectangle (10, 20, 100, 30) becomes (16, 23,
    // 88, 24).
    return Rect(r.x + static_cast<float>(left), r.y + static_cast<float>(top), r.width - static_cast<float>(horizontal()),
                r.height - static_cast<float>(vertical()));
}

Font* GUISkin::font() {
    // The flag also remembers a search that found nothing, so a missing font is not looked for
    // again at every measurement.
    if (font_ == nullptr && !fontLooked_) {
        fontLooked_ = true;
        font_ = Font::FindSystemFont("DejaVu Sans");
    }
    return font_.Get();
}

void GUISkin::set_font(Font* font) {
    font_ = font;
    // Setting null counts as a choice too: the system font is not searched for afterwards.
    fontLooked_ = true;
}

// A style's size of 0 or less means the skin's default.
int GUIStyle::EffectiveFontSize() const { return fontSize > 0 ? fontSize : G().skin.defaultFontSize; }

// The widest line by the number of lines, without wrapping, plus the padding. With the fixed
// metrics at size 14, "Play" is 28 wide and 17 high, and a padding of 12 across and 6 down makes
// it 40 by 23.
Vector2 GUIStyle::CalcSize(std::string_view text) const {
    const IGuiTextMetrics& m = Metrics();
    int size = EffectiveFontSize();
    float width = 0;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        width = std::max(width, m.LineWidth(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), size));
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return Vector2(std::ceil(width) + static_cast<float>(padding.horizontal()),
                   static_cast<float>(lines) * m.LineHeight(size) + static_cast<float>(padding.vertical()));
}

float GUIStyle::CalcHeight(std::string_view text, float width) const {
    int size = EffectiveFontSize();
    // Text wraps inside the padding, so that is taken off before lines are counted and the
    // vertical part is added back to the result.
    float inner = width - static_cast<float>(padding.horizontal());
    int lines = wordWrap ? CountWrappedLines(text, size, inner) : static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    return static_cast<float>(lines) * Metrics().LineHeight(size) + static_cast<float>(padding.vertical());
}

Event* Event::current() {
    GuiState& g = G();
    // Null outside a pass, when the stored event is left over from the last run.
    return g.inPass ? &g.event : nullptr;
}

GUISkin& GUI::skin() { return G().skin; }
bool GUI::enabled() { return G().enabled; }
void GUI::set_enabled(bool value) { G().enabled = value; }

// Ids follow the order of calls and restart at 1 in BeginPass, so a control keeps its id from pass
// to pass as long as the number of ids taken before it stays the same.
int GUIUtility::GetControlID() { return G().nextControlId++; }
int GUIUtility::hotControl() { return G().hotControl; }
void GUIUtility::set_hotControl(int id) { G().hotControl = id; }
int GUIUtility::keyboardControl() { return G().keyboardControl; }
void GUIUtility::set_keyboardControl(int id) { G().keyboardControl = id; }

// --- placing and drawing ---

namespace {

// Records a leaf in the Layout pass; in other passes takes the next recorded
// rectangle, moved by the open scroll views.
Rect Place(const GUIStyle& style, std::string_view text, GUILayout::Options options, LayoutEntry::Kind kind = LayoutEntry::Kind::Leaf) {
    GuiState& g = G();
    if (IsLayout()) {
        LayoutEntry& e = NewEntry(kind);
        e.padding = style.padding;
        e.margin = style.margin;
        e.fontSize = style.EffectiveFontSize();
        if (kind == LayoutEntry::Kind::Leaf) {
            Vector2 size = style.CalcSize(text);
            e.wrap = style.wordWrap;
            if (e.wrap) e.text.assign(text);
            // Wrapped text can narrow to a few characters; its height follows its width.
            e.minWidth = e.wrap ? std::min(size.x, static_cast<float>(style.padding.horizontal() + 4 * e.fontSize)) : size.x;
            e.maxWidth = e.wrap ? kInfinity : (style.stretchWidth ? kInfinity : size.x);
            // A wrapping leaf has no height yet; CalcHeights fills it in from the final width.
            e.minHeight = e.maxHeight = e.wrap ? 0.0f : size.y;
            e.stretchWidth = style.stretchWidth;
            e.stretchHeight = style.stretchHeight;
            if (e.stretchHeight) e.maxHeight = kInfinity;
        }
        // Options come after the style's sizes, so they override them. The height of a wrapping
        // leaf is constrained later, once CalcHeights knows it.
        ApplyOptions(e, options);
        ConstrainWidth(e);
        if (!e.wrap) ConstrainHeight(e);
        return Rect();
    }
    // Calls beyond what the Layout pass recorded get an empty rectangle instead of reading past
    // the tree.
    if (g.cursor >= g.entryCount) return Rect();
    Rect r = g.entries[static_cast<std::size_t>(g.cursor++)].rect;
    // Offsets of nested views add up, so an entry in an inner view moves by the outer offset as
    // well.
    for (const ScrollFrame& s : g.scrolls) {
        r.x -= s.offset.x;
        r.y -= s.offset.y;
    }
    return r;
}

bool InsideClip(Vector2 point) {
    for (const ScrollFrame& s : G().scrolls) {
        // Every open view must contain the point, so a control scrolled out of sight does not
        // react where its rectangle still lies.
        if (!s.view.Contains(point)) return false;
    }
    return true;
}

GuiDrawItem& NewDraw(GuiDrawItem::Kind kind, const Rect& rect) {
    GuiState& g = G();
    if (g.drawCount == static_cast<int>(g.draws.size())) g.draws.emplace_back();
    // Slots are reused, so the fields are reset below. The returned reference lasts until the next
    // item is added.
    GuiDrawItem& d = g.draws[static_cast<std::size_t>(g.drawCount++)];
    d.kind = kind;
    d.rect = rect;
    d.color = Color::white();
    d.text.clear();
    d.fontSize = 0;
    d.alignment = TextAnchor::UpperLeft;
    d.wordWrap = false;
    d.texture = nullptr;
    return d;
}

Color Dimmed(Color c) {
    if (!G().enabled) c.a *= 0.5f;
    return c;
}

void DrawStyled(const Rect& r, const GUIStyle& style, std::string_view text, const GUIStyleState& state) {
    // The background enters the list ahead of the text; a fully transparent one adds no item.
    if (state.background.a > 0.0f) NewDraw(GuiDrawItem::Kind::Fill, r).color = Dimmed(state.background);
    if (text.empty()) return;
    GuiDrawItem& t = NewDraw(GuiDrawItem::Kind::Text, style.padding.Remove(r));
    t.text.assign(text);
    t.color = Dimmed(state.textColor);
    t.fontSize = style.EffectiveFontSize();
    t.alignment = style.alignment;
    t.wordWrap = style.wordWrap;
}

bool Hovered(const Rect& r) {
    Vector2 mouse = G().event.mousePosition();
    return r.Contains(mouse) && InsideClip(mouse);
}

void BeginGroup(LayoutEntry::Kind kind, const GUIStyle* style, GUILayout::Options options) {
    GuiState& g = G();
    if (IsLayout()) {
        LayoutEntry& e = NewEntry(kind);
        if (style != nullptr) e.margin = style->margin;
        ApplyOptions(e, options);
        g.groupStack.push_back(g.entryCount - 1);
        return;
    }
    // A group has an entry of its own, which must be taken to keep the cursor in step with the
    // Layout pass. When the tree has run out, -1 is pushed so that EndGroup still has something to
    // pop.
    g.groupStack.push_back(g.cursor < g.entryCount ? g.cursor : -1);
    if (g.cursor < g.entryCount) ++g.cursor;
}

void EndGroup() {
    GuiState& g = G();
    if (g.groupStack.empty()) {
        Debug::LogError("GUI: a layout group was ended that was never begun");
        return;
    }
    g.groupStack.pop_back();
}

void UtfPopBack(std::string& text) {
    while (!text.empty()) {
        unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Stops after the lead byte has gone, so one Backspace removes a whole character: both
        // bytes of é, not half of it.
        if ((last & 0xC0) != 0x80) break;
    }
}

}  // namespace

void GUILayout::BeginHorizontal(Options options) { BeginGroup(LayoutEntry::Kind::Horizontal, nullptr, options); }
void GUILayout::EndHorizontal() { EndGroup(); }
void GUILayout::BeginVertical(Options options) { BeginGroup(LayoutEntry::Kind::Vertical, nullptr, options); }
void GUILayout::EndVertical() { EndGroup(); }

void GUILayout::Space(float pixels) {
    GuiState& g = G();
    if (IsLayout()) {
        LayoutEntry& e = NewEntry(LayoutEntry::Kind::Space);
        // A space runs along the innermost group: width in a horizontal group, height otherwise.
        bool horizontal = !g.groupStack.empty() && IsHorizontal(At(g.groupStack.back()));
        if (horizontal) e.minWidth = e.maxWidth = pixels;
        else e.minHeight = e.maxHeight = pixels;
        return;
    }
    // Nothing to draw, but the space's entry must be passed over or the controls after it would
    // get the wrong rectangles.
    if (g.cursor < g.entryCount) ++g.cursor;
}

void GUILayout::Label(std::string_view text, Options options) { Label(text, GUI::skin().label, options); }

void GUILayout::Label(std::string_view text, const GUIStyle& style, Options options) {
    Rect r = Place(style, text, options);
    if (G().event.type() == EventType::Repaint) DrawStyled(r, style, text, style.normal);
}

bool GUILayout::Button(std::string_view text, Options options) { return Button(text, GUI::skin().button, options); }

bool GUILayout::Button(std::string_view text, const GUIStyle& style, Options options) {
    GuiState& g = G();
    // Taken in the Layout pass as well, so the numbering is the same in the pass that follows.
    int id = GUIUtility::GetControlID();
    Rect r = Place(style, text, options);
    Event& e = g.event;
    switch (e.type()) {
        case EventType::MouseDown:
            // The press just claims the mouse; the click is reported on release.
            if (g.enabled && e.button() == 0 && Hovered(r)) {
                g.hotControl = id;
                e.Use();
            }
            break;
        case EventType::MouseUp:
            // The release goes to the button that took the press, wherever the pointer is now. It
            // counts as a click only if the pointer is over that button, so dragging off before
            // letting go cancels it.
            if (g.hotControl == id) {
                g.hotControl = 0;
                e.Use();
                return Hovered(r) && g.enabled;
            }
            break;
        case EventType::Repaint: {
            bool hover = g.enabled && Hovered(r);
            // A held button looks pressed only while the pointer is over it. If the chosen state
            // has no background, the normal state is drawn instead, text colour included.
            const GUIStyleState& state = g.hotControl == id && hover ? style.active : hover ? style.hover : style.normal;
            DrawStyled(r, style, text, state.background.a > 0 ? state : style.normal);
            break;
        }
        default:
            break;
    }
    return false;
}

std::string GUILayout::TextField(std::string_view text, Options options) {
    return TextField(text, GUI::skin().textField, options);
}

std::string GUILayout::TextField(std::string_view text, const GUIStyle& style, Options options) {
    GuiState& g = G();
    int id = GUIUtility::GetControlID();
    // Measured with a character more, so the caret has room.
    Rect r = Place(style, text, options);
    std::string value(text);
    Event& e = g.event;
    switch (e.type()) {
        case EventType::MouseDown:
            // A press elsewhere takes the focus from this field alone; a different field that has
            // it is left to give it up itself.
            if (g.enabled && Hovered(r)) {
                g.keyboardControl = id;
                e.Use();
            } else if (g.keyboardControl == id) {
                g.keyboardControl = 0;
            }
            break;
        case EventType::KeyDown:
            if (g.enabled && g.keyboardControl == id) {
                if (e.keyCode() == KeyCode::Backspace) UtfPopBack(value);
                // Compared as unsigned, because the bytes of multi-byte UTF-8 characters are 0x80
                // and above and would be negative in a signed char. Backspace has already acted,
                // so text typed in the same frame is added after the deletion.
                for (char c : e.characters()) {
                    // One line: control characters (newlines among them) are not text.
                    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) value += c;
                }
                e.Use();
            }
            break;
        case EventType::Repaint: {
            bool focused = g.keyboardControl == id;
            const GUIStyleState& state = focused && style.focused.background.a > 0 ? style.focused : style.normal;
            // The caret is a bar appended for drawing; the returned value does not contain it.
            DrawStyled(r, style, focused ? value + "|" : value, state);
            break;
        }
        default:
            break;
    }
    // The field keeps no copy of the text: the caller has to store this result and pass it in at
    // the next call.
    return value;
}

void GUILayout::TextArea(std::string_view text, const GUIStyle& style, Options options) {
    // Shows the text in its style and reacts to no input, so there is nothing to return.
    Rect r = Place(style, text, options);
    if (G().event.type() == EventType::Repaint) DrawStyled(r, style, text, style.normal);
}

void GUILayout::Box(std::string_view text, const GUIStyle& style, Options options) {
    Rect r = Place(style, text, options);
    if (G().event.type() == EventType::Repaint) DrawStyled(r, style, text, style.normal);
}

void GUILayout::Box(Texture* texture, Options options) {
    const GUIStyle& style = GUI::skin().box;
    // Sized from the style and the options; the texture's own dimensions play no part.
    Rect r = Place(style, {}, options);
    if (G().event.type() != EventType::Repaint) return;
    DrawStyled(r, style, {}, style.normal);
    if (texture != nullptr) NewDraw(GuiDrawItem::Kind::Image, style.padding.Remove(r)).texture = texture;
}

int GUILayout::Toolbar(int selected, std::span<const std::string> texts, const GUIStyle& style, Options options) {
    GuiState& g = G();
    const int n = static_cast<int>(texts.size());
    // Takes one id per button in a block, in the Layout pass too, so the controls after the
    // toolbar keep their numbers.
    int firstId = g.nextControlId;
    g.nextControlId += n;
    // The widest entry sets every button's width.
    std::string_view widest;
    for (const std::string& t : texts) {
        if (style.CalcSize(t).x > style.CalcSize(widest).x) widest = t;
    }
    if (IsLayout()) {
        // Placed without the options at first, since they apply to the whole bar: the single width
        // is multiplied by the number of buttons and then constrained. A widest button of 40 and
        // three texts ask for 120; a Width of 90 leaves 30 for each.
        Place(style, widest, {});
        LayoutEntry& e = g.entries[static_cast<std::size_t>(g.entryCount - 1)];
        e.minWidth *= static_cast<float>(std::max(n, 1));
        e.maxWidth = std::max(e.maxWidth, e.minWidth);
        ApplyOptions(e, options);
        ConstrainWidth(e);
        ConstrainHeight(e);
        return selected;
    }
    Rect r = Place(style, widest, options);
    // Comes after Place, which must take the bar's entry even when there are no buttons, and
    // before the division by n.
    if (n == 0) return selected;
    float w = r.width / static_cast<float>(n);
    Event& e = g.event;
    for (int i = 0; i < n; ++i) {
        Rect b(r.x + w * static_cast<float>(i), r.y, w, r.height);
        int id = firstId + i;
        switch (e.type()) {
            case EventType::MouseDown:
                if (g.enabled && e.button() == 0 && Hovered(b)) {
                    g.hotControl = id;
                    e.Use();
                }
                break;
            case EventType::MouseUp:
                if (g.hotControl == id) {
                    g.hotControl = 0;
                    e.Use();
                    if (Hovered(b) && g.enabled) selected = i;
                }
                break;
            case EventType::Repaint:
                // The selected button wears the pressed look; hovering changes nothing here.
                DrawStyled(b, style, texts[static_cast<std::size_t>(i)], i == selected ? style.active : style.normal);
                break;
            default:
                break;
        }
    }
    return selected;
}

Vector2 GUILayout::BeginScrollView(Vector2 position, Options options) {
    GuiState& g = G();
    int id = GUIUtility::GetControlID();
    (void)id;
    if (IsLayout()) {
        LayoutEntry& e = NewEntry(LayoutEntry::Kind::Scroll);
        ApplyOptions(e, options);
        g.groupStack.push_back(g.entryCount - 1);
        // An empty frame keeps the stack paired with EndScrollView; the view's rectangle is not
        // known in this pass.
        g.scrolls.push_back({});
        return position;
    }
    int index = g.cursor < g.entryCount ? g.cursor++ : -1;
    g.groupStack.push_back(index);
    Rect view = index >= 0 ? At(index).rect : Rect();
    // Done before this view's own frame is pushed, so the view moves with the views around it and
    // not by its own offset.
    for (const ScrollFrame& s : g.scrolls) {
        view.x -= s.offset.x;
        view.y -= s.offset.y;
    }
    float content = index >= 0 ? At(index).contentHeight : 0.0f;
    float maxScroll = std::max(0.0f, content - view.height);
    Event& e = g.event;
    if (e.type() == EventType::ScrollWheel && Hovered(view)) {
        position.y -= e.delta().y * kWheelStep;
        e.Use();
    }
    position.x = 0;
    // Clamped in each event pass, so the offset is also pulled back when the content shrinks.
    // Content of 500 in a view of 200 scrolls up to 300: from 290, a wheel delta of -1 asks for
    // 310 and gets 300. The caller must pass the returned position in again.
    position.y = std::clamp(position.y, 0.0f, maxScroll);
    g.scrolls.push_back({position, view});
    if (e.type() == EventType::Repaint) NewDraw(GuiDrawItem::Kind::BeginClip, view);
    return position;
}

void GUILayout::EndScrollView() {
    GuiState& g = G();
    if (g.scrolls.empty()) {
        Debug::LogError("GUI: a scroll view was ended that was never begun");
        return;
    }
    // Recorded before the pop, because it needs the view of the frame being closed.
    if (g.event.type() == EventType::Repaint) NewDraw(GuiDrawItem::Kind::EndClip, g.scrolls.back().view);
    g.scrolls.pop_back();
    EndGroup();
}

// --- the frame ---

namespace {

void BeginPass(EventType type) {
    GuiState& g = G();
    g.inPass = true;
    g.event.set_type(type);
    // Enabled again for each pass, so a behaviour that switches the GUI off does not affect the
    // next one.
    g.enabled = true;
    g.nextControlId = 1;
    g.groupStack.clear();
    g.scrolls.clear();
    if (type == EventType::Layout) {
        g.entryCount = 0;
        // Entry 0 is a vertical root that collects the controls placed outside any explicit group.
        // The stacks were cleared first, so it has no parent.
        LayoutEntry& root = NewEntry(LayoutEntry::Kind::Vertical);
        root.stretchWidth = root.stretchHeight = true;
    }
    // The first call of an event pass takes entry 1, as no call corresponds to the root.
    g.cursor = 1;
    g.groupStack.push_back(0);
}

// completed is false when the pass ended in an exception (already logged):
// its open groups are closed without a word.
void EndPass(const MonoBehaviour* behaviour, bool completed) {
    GuiState& g = G();
    // On a balanced stack just the root is left.
    bool unbalanced = g.groupStack.size() != 1 || !g.scrolls.empty();
    if (completed && unbalanced && std::find(g.unbalancedReported.begin(), g.unbalancedReported.end(), behaviour) == g.unbalancedReported.end()) {
        g.unbalancedReported.push_back(behaviour);
        Debug::LogError("GUI: " + behaviour->name() + " left layout groups open; they are closed at the end of each pass");
    }
    // Close what was left open, so the draw list's clips stay paired.
    while (!g.scrolls.empty()) {
        if (g.event.type() == EventType::Repaint) NewDraw(GuiDrawItem::Kind::EndClip, g.scrolls.back().view);
        g.scrolls.pop_back();
    }
    g.groupStack.clear();
    // Each step needs the one before: minimum widths rise from the children, widths come down from
    // the screen, wrapped text can then count its lines, and heights rise and come down in turn. A
    // tree with nothing but the root is not laid out.
    if (g.event.type() == EventType::Layout && g.entryCount > 1) {
        float w = static_cast<float>(Screen::width());
        float h = static_cast<float>(Screen::height());
        CalcWidths(0);
        SetHorizontal(0, 0, w);
        CalcHeights(0);
        SetVertical(0, 0, h);
    }
    g.inPass = false;
}

// One GUI event for every behaviour, each after a Layout pass of its own; a
// behaviour that used the event leaves the rest a used one.
struct EventRun {
    EventType type;
    bool used;
};

void RunEventFor(MonoBehaviour* b, void* context) {
    GuiState& g = G();
    auto& run = *static_cast<EventRun*>(context);
    // The tree holds one behaviour at a time, so its event pass must follow at once, before the
    // next behaviour records over it.
    BeginPass(EventType::Layout);
    EndPass(b, BehaviourRunner::SendOnGUI(b));
    // Nothing was recorded beyond the root, so there are no rectangles for an event pass and it is
    // skipped.
    if (g.entryCount <= 1) return;
    BeginPass(run.used ? EventType::Used : run.type);
    EndPass(b, BehaviourRunner::SendOnGUI(b));
    run.used = run.used || g.event.type() == EventType::Used;
}

void RunEvent(EventType type) {
    EventRun run{type, false};
    BehaviourRunner::ForEachStarted(&RunEventFor, &run);
    G().event.set_type(EventType::Layout);
}

}  // namespace

// Fills in everything about the event except its type, which BeginPass sets for each pass.
struct GuiEventAccess {
    static void Set(Event& e, Vector2 mouse, Vector2 delta, KeyCode key, const std::string& characters) {
        e.mousePosition_ = mouse;
        e.delta_ = delta;
        e.button_ = 0;
        e.keyCode_ = key;
        e.characters_ = characters;  // assigned: keeps its capacity
    }
};

void GuiSystem::RunFrame() {
    GuiState& g = G();
    Vector3 mouse = Input::mousePosition();
    // Turns the input's y, which rises upwards, into the GUI's y, which runs down: on a screen 600
    // high, 590 becomes 10.
    Vector2 position(mouse.x, static_cast<float>(Screen::height()) - mouse.y);
    // Must come before Set, while the event still holds the pointer position of the previous
    // frame.
    Vector2 moved = position - g.event.mousePosition();
    static const std::string kNoText;
    GuiEventAccess::Set(g.event, position, moved, KeyCode::None, kNoText);

    // Press runs before release, so both within one frame still make a click: the first sets the
    // hot control that the second looks for.
    if (Input::GetMouseButtonDown(0)) RunEvent(EventType::MouseDown);
    if (Input::GetMouseButton(0) && (moved.x != 0 || moved.y != 0)) RunEvent(EventType::MouseDrag);
    if (Input::GetMouseButtonUp(0)) RunEvent(EventType::MouseUp);
    Vector2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) {
        // In this run delta carries the wheel; the other runs see the pointer's movement, so it is
        // set again before the repaint.
        GuiEventAccess::Set(g.event, position, wheel, KeyCode::None, kNoText);
        RunEvent(EventType::ScrollWheel);
    }
    bool backspace = Input::GetKeyDown(KeyCode::Backspace);
    if (backspace || !Input::inputString().empty()) {
        GuiEventAccess::Set(g.event, position, moved, backspace ? KeyCode::Backspace : KeyCode::None, Input::inputString());
        RunEvent(EventType::KeyDown);
    }
    GuiEventAccess::Set(g.event, position, moved, KeyCode::None, kNoText);
    // Controls add items only while repainting, so the list restarts here and gathers the items of
    // the behaviours in the order they run.
    g.drawCount = 0;
    RunEvent(EventType::Repaint);
    // Keep the repaint's list for tests and the overlay, reusing its strings.
    g.lastDraws.resize(static_cast<std::size_t>(g.drawCount));
    for (int i = 0; i < g.drawCount; ++i) g.lastDraws[static_cast<std::size_t>(i)] = g.draws[static_cast<std::size_t>(i)];
    GuiOverlay::Show(g.lastDraws);
}

const std::vector<GuiDrawItem>& GuiSystem::drawList() { return G().lastDraws; }

std::string GuiSystem::DescribeDrawList() {
    // Indexed by the kind's number, so the order must follow the enumerators of GuiDrawItem::Kind.
    static constexpr const char* kKinds[] = {"fill", "text", "image", "clip", "endclip"};
    std::string out;
    for (const GuiDrawItem& d : G().lastDraws) {
        // Rounds to whole pixels; an item then reads like text (16,23,88,24) "Play".
        auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
        out += kKinds[static_cast<int>(d.kind)];
        out += " (" + n(d.rect.x) + "," + n(d.rect.y) + "," + n(d.rect.width) + "," + n(d.rect.height) + ")";
        if (d.kind == GuiDrawItem::Kind::Text) out += " \"" + d.text + "\"";
        out += '\n';
    }
    return out;
}

void GuiSystem::set_textMetrics(const IGuiTextMetrics* metrics) { G().metrics = metrics; }
const IGuiTextMetrics& GuiSystem::textMetrics() { return Metrics(); }

void GuiSystem::Reset() {
    GuiState& g = G();
    const IGuiTextMetrics* metrics = g.metrics;
    // Rebuilt in place, so references to the state that G() returned stay usable, while installed
    // metrics are carried across. It must not be called during a pass, whose entries and draw
    // items would be destroyed under it.
    g.~GuiState();
    new (&g) GuiState();
    g.metrics = metrics;
    GuiOverlay::Reset();
}

}  // namespace engine
