/*
 * Tests a drawable that shows another panel inside its host panel, or a placeholder sprite when
 * the embedded view is not to be shown. The fixture reads one XML document into definitions,
 * stands fake panels for them in a shared FakeScene and binds the drawables of panel h to their
 * host. Tests then change the fakes' public fields and ask the drawable which panel it chose,
 * whether the placeholder applies and what records it gives. The placeholder and the list of
 * drawables waiting for it are static and outlive a test, so SetUp has to reset them.
 */
#include "content/EmbeddedNodeDrawable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/ConditionElement.h"
#include "content/ContentLoadJob.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/IConditionEvaluator.h"
#include "content/IScenePanel.h"
#include "content/NodeDefinition.h"
#include "content/RuleElement.h"
#include "content/SceneContentElement.h"
#include "content/StyleElement.h"
#include "content/tests/DrawableProbe.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "foundation/PlatformInfo.h"

namespace game {
namespace {

using engine::Matrix4x4;
using testing::ExpectPoint;
using testing::ReaderOn;

// Declared ahead because the scene points to its panels while each panel keeps a reference to the
// scene.
class FakePanel;

// The board the fake panels stand on: which definition has which panel,
// which are held by another panel, and what lies beneath whom in a cell.
struct FakeScene {
    // Filled by the FakePanel constructor. A definition without an entry has no panel, which is
    // how "ghost" can be named by a drawable and still never be chosen.
    std::map<const NodeDefinition*, FakePanel*> panels;
    std::set<const NodeDefinition*> held;
    std::map<const NodeDefinition*, NodeDefinition*> beneath;
};

// A panel of the fake scene; its draw list is `records` records labelled
// with its name, placed by the transform it was given.
class FakePanel : public IScenePanel {
public:
    // Creating the panel is enough to place it in the scene's map. The scene must outlive the
    // panel, which keeps a reference to it, and a second panel for the same definition would
    // replace the first in the map.
    FakePanel(FakeScene& scene, NodeDefinition* definition, std::string name)
        : scene_(scene), name_(std::move(name)) {
        scene_.panels[definition] = this;
    }

    int GetContainedCount() const override { return static_cast<int>(contained.size()); }
    // There is no range check: the index must lie between 0 and GetContainedCount() - 1.
    IScenePanel* GetContainedPanel(int index) const override { return contained[static_cast<std::size_t>(index)]; }
    bool IsOnBoard() const override { return onBoard; }
    bool IsBusy() const override { return busy; }
    // Null means that the test set no state for this variable, as for the panels other than h.
    RuleList* GetStateValue(const StyleElement* variable) const override {
        auto found = states.find(variable);
        return found != states.end() ? found->second : nullptr;
    }
    SceneContentElement* GetContentAncestor() override { return content; }
    // The list and its records come from the DrawRecord pool, so nothing is freed here;
    // DrawableTest::TearDown releases them together. With records at 0 the result is an empty
    // list, not null.
    DrawRecordList* BuildDrawList(const Matrix4x4& transform) override {
        ++draws;
        DrawRecordList* list = DrawRecord::NewList();
        for (int i = 0; i < records; ++i) {
            DrawRecord* record = DrawRecord::Acquire();
            record->m_label = name_;
            record->m_transform = transform;
            list->push_back(record);
        }
        return list;
    }
    bool HasUnregisteredLayers() const override { return unregistered; }
    IScenePanel* FindPanel(const NodeDefinition* definition) const override {
        auto found = scene_.panels.find(definition);
        return found != scene_.panels.end() ? found->second : nullptr;
    }
    bool IsPanelHeld(const NodeDefinition* definition) const override { return scene_.held.contains(definition); }
    // Answers with a definition, not a panel, so the caller still has to go through FindPanel to
    // reach something it can draw.
    NodeDefinition* GetCellOccupantOf(const NodeDefinition* definition) const override {
        auto found = scene_.beneath.find(definition);
        return found != scene_.beneath.end() ? found->second : nullptr;
    }

    std::vector<IScenePanel*> contained;
    bool onBoard = false;
    bool busy = false;
    std::map<const StyleElement*, RuleList*> states;
    SceneContentElement* content = nullptr;
    int records = 1;
    bool unregistered = false;
    int draws = 0;

private:
    FakeScene& scene_;
    std::string name_;
};

// A condition holds exactly when its id is in the set. The negated, hovered and placement
// attributes play no part here, so tests switch a condition by editing the set between
// UpdateCondition calls.
class FakeBoard : public IConditionEvaluator {
public:
    std::set<std::string> holding;
    bool EvaluateCondition(ConditionElement& condition) override {
        return holding.contains(std::string(condition.GetId()));
    }
};

// The id also serves as the name. The panels, standing and placeholder-states attributes are left
// to the caller, so that a test can leave one out and see the element refused.
std::string Embedded(const std::string& id, const std::string& attributes, const std::string& children = "") {
    return "<embedded-panel id=\"" + id + "\" name=\"" + id + "\" visible=\"true\" " +
           std::string(testing::kDrawableBase) + " " + attributes + ">" + children + "</embedded-panel>";
}

std::string PanelXml(const std::string& id) {
    return "<panel id=\"" + id + "\" format=\"1\" name=\"" + id + "\" content=\"\" animated=\"false\" flag-b=\"false\"/>";
}

// The host panel h: its content h-room has a free-target relation to f and
// one layer (bound to the state h-look) of embedded-panel drawables; it has
// a second content, h-other. The panels f, g, k and o are plain.
const std::string kDocument = "<fixture>" + PanelXml("f") + PanelXml("g") + PanelXml("k") + PanelXml("o") + PanelXml("ghost") +
    R"(<panel id="h" format="1" name="h" content="h-room" animated="false" flag-b="false">
    <scenes><scene id="h-scene" format="1" name="h-scene">
      <contents>
        <content id="h-room" format="1" name="h-room" linked="" linked-layers="">
          <layers>
            <layer id="h-layer" format="1" name="h-layer" style="h-look">
              <drawables>)" +
    Embedded("any", R"(panels="" standing="true" placeholder-states="h-look-shut")") +
    Embedded("keyed", R"(panels="ghost;k;g" standing="false" placeholder-states="")") +
    Embedded("conditioned", R"(panels="" standing="false" placeholder-states="")",
             R"(<embed-when><condition id="lit" format="1" negated="false" hovered="false" placement="Always"/></embed-when>)") +
    Embedded("framed", R"(frame="frame" panels="" standing="false" placeholder-states="")") +
    R"(         </drawables>
            </layer>
          </layers>
          <relations>
            <relation id="h-to-f" format="1" name="h-to-f" target="f" shows="" kind="Attach"
                      free-target="true" hotspot-target="false"/>
            <relation id="h-to-g" format="1" name="h-to-g" target="g" shows="" kind="Attach"
                      free-target="false" hotspot-target="false"/>
          </relations>
        </content>
        <content id="h-other" format="1" name="h-other" linked="" linked-layers=""/>
      </contents>
      <layer-variables>
        <layer-state id="h-look" format="1" name="h-look" initial="h-look-open" layer-flag="false"
                     offset-a="0;0;0" offset-b="0;0;0">
          <values>
            <value id="h-look-open" format="1" name="h-look-open"/>
            <value id="h-look-shut" format="1" name="h-look-shut"/>
          </values>
        </layer-state>
      </layer-variables>
    </scene></scenes>
  </panel>
</fixture>)";

// Members are destroyed in reverse order of declaration, so the panels go before the scene they
// refer to. Build must run before Panel, or Drawable with one of the document's ids, is used.
class EmbeddedNodeDrawableTest : public testing::DrawableTest {
protected:
    // The thread running the test is recorded as the main one, which makes any std::thread a
    // worker to the drawables. FinishPending comes before DestroyPlaceholder because finishing may
    // itself create the sprite; the other way round, a test could start with a placeholder already
    // made.
    void SetUp() override {
        DrawableTest::SetUp();
        engine::Player::Reset();
        PlatformInfo::CaptureMainThread();
        EmbeddedNodeDrawable::FinishPending();
        DestroyPlaceholder();
    }
    // The texture is an object of its own, reached only through the sprite here, so it is
    // destroyed first. Afterwards GetPlaceholder answers null until a new sprite is made.
    static void DestroyPlaceholder() {
        if (engine::Sprite* placeholder = EmbeddedNodeDrawable::GetPlaceholder()) {
            engine::Object::DestroyImmediate(placeholder->texture());
            engine::Object::DestroyImmediate(placeholder);
        }
    }
    // The definitions, with the drawables they own, go while the registry and the engine state are
    // still in place; the base class empties the registry last.
    void TearDown() override {
        definitions_.clear();
        engine::Player::Reset();
        DrawableTest::TearDown();
    }

    // Reads the document's panels (on the calling thread).
    void ReadDocument() {
        engine::XmlReader reader = engine::XmlReader::FromString(kDocument, "embedded.xml");
        reader.MoveToContent();
        while (reader.Read()) {
            // Skips the fixture root, whitespace and end tags. Six definitions come out, in the
            // order f, g, k, o, ghost, h.
            if (reader.NodeType() != engine::XmlNodeType::Element || reader.Name() != "panel") continue;
            auto definition = std::make_shared<NodeDefinition>();
            // A fatal assertion leaves only this function, so after a failed read the caller goes
            // on with the definitions gathered so far.
            ASSERT_TRUE(definition->ReadElement(reader));
            definitions_.push_back(definition);
        }
    }

    // The panels of every definition, and h bound to its drawables, showing
    // h-room with h-look open.
    void Build() {
        ReadDocument();
        // The ghost panel is left out on purpose: its definition can be found by id, but FindPanel
        // gives null for it.
        for (const char* id : {"f", "g", "k", "o", "h"}) {
            panels_[id] = std::make_unique<FakePanel>(scene_, Find<NodeDefinition>(id), id);
        }
        FakePanel& host = *panels_["h"];
        host.content = Find<SceneContentElement>("h-room");
        host.states[Find<StyleElement>("h-look")] = Find<RuleList>("h-look-open");
        for (const char* id : {"any", "keyed", "conditioned", "framed"}) {
            // Binding comes first, then one round of conditions against an empty board. Drawables
            // without an embed condition turn true here, while "conditioned" stays false until a
            // test puts "lit" into the board's set.
            Drawable(id).SetBinding(&host);
            Drawable(id).UpdateCondition(board_);
        }
    }

    template <class T>
    static T* Find(const std::string& id) {
        // Null for an unknown id as well as for an element of another type. The expectation only
        // records the failure, and Drawable dereferences the result, so callers must pass ids that
        // exist.
        T* element = dynamic_cast<T*>(ContentElement::FindById(id));
        EXPECT_NE(element, nullptr) << id;
        return element;
    }
    static EmbeddedNodeDrawable& Drawable(const std::string& id) { return *Find<EmbeddedNodeDrawable>(id); }
    // Throws std::out_of_range for an id without a fake panel, such as "ghost", or before Build
    // has run.
    FakePanel& Panel(const std::string& id) { return *panels_.at(id); }

    std::vector<std::shared_ptr<NodeDefinition>> definitions_;
    FakeScene scene_;
    std::map<std::string, std::unique_ptr<FakePanel>> panels_;
    FakeBoard board_;
};

TEST_F(EmbeddedNodeDrawableTest, DrawablesMadeOffTheMainThreadWaitForTheirPlaceholder) {
    std::thread worker([this] { ReadDocument(); });
    // The join has to come before the counts: the worker fills definitions_ without a lock. The
    // four pending drawables are any, keyed, conditioned and framed.
    worker.join();
    EXPECT_EQ(EmbeddedNodeDrawable::PendingCount(), 4u);
    EXPECT_EQ(EmbeddedNodeDrawable::GetPlaceholder(), nullptr) << "not made on the worker";

    EmbeddedNodeDrawable::FinishPending();
    EXPECT_EQ(EmbeddedNodeDrawable::PendingCount(), 0u);
    engine::Sprite* placeholder = EmbeddedNodeDrawable::GetPlaceholder();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->rect(), engine::Rect(0, 0, 4, 4));
    EXPECT_EQ(placeholder->normalizedPivot(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(placeholder->pixelsPerUnit(), 100.0f);
    engine::Texture2D* texture = placeholder->texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->height(), 4);
    EXPECT_EQ(texture->name(), "embedded-panel-placeholder");
    // The placeholder is a plain area of the document's background colour, so all 16 pixels have
    // to match.
    for (const engine::Color32& pixel : texture->GetPixels32()) {
        EXPECT_EQ(pixel, DocumentElement::BackgroundColor);
    }
    EmbeddedNodeDrawable::FinishPending();
    EXPECT_EQ(EmbeddedNodeDrawable::GetPlaceholder(), placeholder) << "made once";

    // A document that goes before the list is finished leaves it.
    std::thread again([this] { ReadDocument(); });
    again.join();
    EXPECT_EQ(EmbeddedNodeDrawable::PendingCount(), 4u);
    definitions_.clear();
    EXPECT_EQ(EmbeddedNodeDrawable::PendingCount(), 0u);

    // On the main thread the placeholder is made at once, again when the
    // engine destroyed it.
    DestroyPlaceholder();
    EXPECT_EQ(EmbeddedNodeDrawable::GetPlaceholder(), nullptr);
    EmbeddedNodeDrawable made;
    EXPECT_NE(EmbeddedNodeDrawable::GetPlaceholder(), nullptr);
    EXPECT_EQ(EmbeddedNodeDrawable::PendingCount(), 0u);
}

TEST_F(EmbeddedNodeDrawableTest, TheContentLoadJobFinishesThePendingDrawables) {
    engine::Sprite* before = EmbeddedNodeDrawable::GetPlaceholder();
    EXPECT_EQ(before, nullptr);
    // Puts the same panels under a level element by cutting off the wrapper: 9 characters for the
    // opening tag at the front, and 19 off the length for both tags together.
    const std::string level =
        "<level id=\"level\" name=\"level\" format=\"1\" text-a=\"T\" text-b=\"S\" start=\"h\" "
        "prologue-goal=\"g0\" board-goal=\"g1\"><panels>" +
        kDocument.substr(std::string("<fixture>").size(), kDocument.size() - std::string("<fixture></fixture>").size()) +
        "</panels></level>";
    engine::GameObject* host = engine::GameObject::Create("GameManager");
    auto* job = host->AddComponent<ContentLoadJob>();
    engine::Coroutine routine = job->StartCoroutine(job->LoadRoutine(level, "level.xml"));
    // The frame limit turns a load that never ends into a failed assertion instead of a test that
    // hangs.
    int frames = 0;
    while (routine.IsRunning() && frames++ < 100000) engine::Player::RunFrame();
    ASSERT_FALSE(routine.IsRunning());
    ASSERT_NE(job->GetResult(), nullptr);
    // The test itself never calls FinishPending after SetUp, so an empty list and an existing
    // sprite show that the job did it.
    EXPECT_EQ(EmbeddedNodeDrawable::PendingCount(), 0u);
    EXPECT_NE(EmbeddedNodeDrawable::GetPlaceholder(), nullptr);
}

TEST_F(EmbeddedNodeDrawableTest, TheNamedPanelsComeFirstThenTheCandidatesThenThePanelBeneath) {
    // The drawable "any" names no panels and takes the first candidate, while "keyed" names ghost,
    // k and g and accepts only those. The steps build on each other: each one changes the fakes
    // left by the one before.
    Build();
    EmbeddedNodeDrawable& any = Drawable("any");
    EmbeddedNodeDrawable& keyed = Drawable("keyed");

    // Only f is free: reached by a free-target relation, neither placed nor held.
    ASSERT_EQ(any.GetCandidates().size(), 1u);
    // g is the target of a relation too, but one with free-target="false", so it counts only once
    // h contains it.
    EXPECT_EQ(any.ChosenNode(), &Panel("f"));
    EXPECT_EQ(keyed.ChosenNode(), nullptr) << "no named panel is a candidate";

    // The held panels come first, in their order; the named panels pick.
    Panel("h").contained = {&Panel("g"), &Panel("k")};
    // Contained panels keep their order and the free one follows, giving g, k, f. With no names,
    // "any" takes g; "keyed" goes through its own names instead, passes over ghost and stops at k,
    // although g stands earlier among the candidates.
    EXPECT_EQ(any.GetCandidates(), (std::vector<IScenePanel*>{&Panel("g"), &Panel("k"), &Panel("f")}));
    EXPECT_EQ(any.ChosenNode(), &Panel("g"));
    EXPECT_EQ(keyed.ChosenNode(), &Panel("k")) << "the first name that is a candidate, ghost having no panel";

    // A free panel that is placed or held is no candidate.
    Panel("h").contained.clear();
    Panel("f").onBoard = true;
    EXPECT_TRUE(any.GetCandidates().empty());
    Panel("f").onBoard = false;
    scene_.held.insert(Find<NodeDefinition>("f"));
    EXPECT_TRUE(any.GetCandidates().empty());

    // Without candidates: the panel beneath h in its cell, unless names are given.
    EXPECT_EQ(any.ChosenNode(), nullptr);
    // The panel beneath is a last resort and does not join the candidates. "keyed" does not use
    // it, since its names rule out any panel they did not pick.
    scene_.beneath[Find<NodeDefinition>("h")] = Find<NodeDefinition>("o");
    EXPECT_EQ(any.ChosenNode(), &Panel("o"));
    EXPECT_EQ(keyed.ChosenNode(), nullptr);

    Panel("o").unregistered = true;
    // The question is passed on to the chosen panel: "any" answers for o, while "keyed" has chosen
    // nothing and so answers false.
    EXPECT_TRUE(any.ChosenNodeHasUnregisteredLayers());
    EXPECT_FALSE(keyed.ChosenNodeHasUnregisteredLayers());
}

// Walks through the order in which the reasons for the placeholder are weighed. A change to one
// fake stays in force for the later steps unless it is put back, so the sequence of the lines
// matters.
TEST_F(EmbeddedNodeDrawableTest, WhenThePlaceholderIsDrawn) {
    Build();
    EmbeddedNodeDrawable& any = Drawable("any");
    EmbeddedNodeDrawable& conditioned = Drawable("conditioned");
    FakePanel& host = Panel("h");

    auto loose = ReadAs<EmbeddedNodeDrawable>(Embedded("loose", R"(panels="" standing="false" placeholder-states="")"));
    EXPECT_TRUE(loose->IsSatisfied()) << "no panel shows it";
    EXPECT_TRUE(conditioned.IsSatisfied()) << "its condition has not held yet";

    EXPECT_FALSE(any.IsSatisfied()) << "f is a candidate";
    // The state h-look-shut is listed in the placeholder-states of "any" and wins even though f
    // could be shown. The state is put back afterwards so that it does not hide the later cases.
    host.states[Find<StyleElement>("h-look")] = Find<RuleList>("h-look-shut");
    EXPECT_TRUE(any.IsSatisfied()) << "a placeholder state of its layer";
    host.states[Find<StyleElement>("h-look")] = Find<RuleList>("h-look-open");

    // f was the only candidate. Without it the answer depends on whether the host shows h-room,
    // the content that holds the drawable.
    Panel("f").onBoard = true;  // no candidates from here on
    EXPECT_FALSE(any.IsSatisfied()) << "the panel shows the drawable's content";
    host.content = Find<SceneContentElement>("h-other");
    EXPECT_TRUE(any.IsSatisfied()) << "the panel shows another content";
    host.content = Find<SceneContentElement>("h-room");
    // The content is back to h-room, which gave false a moment ago, so being busy is the only
    // cause left.
    host.busy = true;
    EXPECT_TRUE(any.IsSatisfied()) << "busy";

    board_.holding = {"lit"};
    EXPECT_TRUE(conditioned.UpdateCondition(board_));
    EXPECT_TRUE(conditioned.IsSatisfied()) << "busy comes before the embed condition";
    host.busy = false;
    // The same content made "any" true above. For "conditioned" the met condition decides alone
    // once the host is no longer busy.
    host.content = Find<SceneContentElement>("h-other");
    EXPECT_FALSE(conditioned.IsSatisfied()) << "with an embed condition the content does not count";
}

// UpdateCondition reports whether the result changed, not the result itself. A drawable without a
// condition goes from false to true on its first call and stays there; one with a condition
// follows the board in both directions.
TEST_F(EmbeddedNodeDrawableTest, TheConditionResultChanges) {
    auto plain = ReadAs<EmbeddedNodeDrawable>(Embedded("plain", R"(panels="" standing="false" placeholder-states="")"));
    EXPECT_TRUE(plain->UpdateCondition(board_)) << "becomes true once";
    EXPECT_FALSE(plain->UpdateCondition(board_));
    EXPECT_TRUE(plain->GetConditionResult());

    auto watched = ReadAs<EmbeddedNodeDrawable>(Embedded(
        "watched", R"(panels="" standing="false" placeholder-states="")",
        R"(<embed-when><condition id="w" format="1" negated="false" hovered="false" placement="Always"/></embed-when>)"));
    ASSERT_NE(watched->GetEmbedCondition(), nullptr);
    EXPECT_EQ(watched->GetEmbedCondition()->GetParent(), watched.get());
    EXPECT_FALSE(watched->UpdateCondition(board_)) << "still false";
    board_.holding = {"w"};
    EXPECT_TRUE(watched->UpdateCondition(board_));
    EXPECT_FALSE(watched->UpdateCondition(board_));
    // The condition stops holding, so the call returns true for the change while the stored result
    // becomes false.
    board_.holding.clear();
    EXPECT_TRUE(watched->UpdateCondition(board_));
    EXPECT_FALSE(watched->GetConditionResult());

    // Without the standing attribute the read fails, and the factory hands back null rather than a
    // drawable with a default.
    EXPECT_EQ(ReadDrawable(Embedded("bare", R"(panels="" placeholder-states="")")), nullptr)
        << "the standing flag is required";
}

TEST_F(EmbeddedNodeDrawableTest, ItDrawsTheChosenPanelOrThePlaceholder) {
    Build();
    EmbeddedNodeDrawable::FinishPending();
    EmbeddedNodeDrawable::PlaceholderSprite();
    EmbeddedNodeDrawable& any = Drawable("any");
    const Matrix4x4 outer = Matrix4x4::Translate({10, 20, 0});

    // f is chosen: its draw list, for the placed transform.
    Panel("f").records = 2;
    // The base attributes place the drawable at the origin with zero offsets, so placement adds
    // nothing and the records carry the outer transform unchanged.
    DrawRecordList* records = DrawableElement::Collect(any, outer, false, 0, 0, 0);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ(records->front()->m_label, "f");
    EXPECT_EQ(records->front()->m_transform, outer);
    EXPECT_EQ(any.GetComposeMode(), 3);
    Panel("f").records = 0;
    // A chosen panel with an empty list stays empty; the placeholder does not fill in for it.
    EXPECT_TRUE(DrawableElement::Collect(any, outer, false, 0, 0, 0)->empty()) << "a panel drawing nothing";

    // Names that pick no candidate while f is free: nothing, and mode 8.
    EmbeddedNodeDrawable& keyed = Drawable("keyed");
    // ghost has no panel and neither k nor g is contained in h, so no name matches. Because f is
    // still a candidate the placeholder does not apply either, and nothing is drawn.
    EXPECT_TRUE(DrawableElement::Collect(keyed, outer, false, 0, 0, 0)->empty());
    EXPECT_EQ(keyed.GetComposeMode(), 8);

    // The placeholder: one record in the background colour's sprite.
    Panel("h").content = Find<SceneContentElement>("h-other");
    Panel("f").onBoard = true;
    records = DrawableElement::Collect(any, outer, false, 0, 0, 0);
    ASSERT_EQ(records->size(), 1u);
    const DrawRecord& placeholder = *records->front();
    EXPECT_EQ(placeholder.m_sprite.Get(), EmbeddedNodeDrawable::GetPlaceholder());
    EXPECT_NE(placeholder.m_sprite.Get(), nullptr);
    EXPECT_EQ(placeholder.m_alpha, 1.0f);
    EXPECT_EQ(placeholder.m_size, engine::Vector2(350, 350));
    EXPECT_EQ(placeholder.m_aspect, 1.0f);
    EXPECT_EQ(placeholder.m_transform, outer);
    EXPECT_EQ(any.GetComposeMode(), 3);
    EXPECT_EQ(any.GetRect(), RectD::Unit);
    EXPECT_FALSE(any.IsTimed());
    EXPECT_FALSE(any.IsStatic());
    EXPECT_TRUE(any.GetStandingRequest());

    auto loose = ReadAs<EmbeddedNodeDrawable>(Embedded("loose", R"(panels="" standing="false" placeholder-states="")"));
    // IsSatisfied is true for an unbound drawable as well, yet it gives no records, not even the
    // placeholder.
    EXPECT_TRUE(DrawableElement::Collect(*loose, outer, false, 0, 0, 0)->empty()) << "no panel shows it";
}

TEST_F(EmbeddedNodeDrawableTest, TheFramesFirstRecordMasksTheEmbeddedView) {
    // The probe is registered under the id that "framed" names in its frame attribute, and it is
    // read before anything asks for that frame. Its offset of 5 sets the mask's transform apart
    // from the outer one.
    auto frame = Probe("frame", R"(offset-pixels="5;0" rect="0.1;0.1;0.8;0.8")");
    // Two records show that only the first becomes the mask and the second stays an ordinary one.
    frame->records = 2;
    Build();
    EmbeddedNodeDrawable::PlaceholderSprite();
    EmbeddedNodeDrawable& framed = Drawable("framed");
    Panel("h").content = Find<SceneContentElement>("h-other");
    Panel("f").onBoard = true;
    EXPECT_EQ(framed.GetRect(), RectD(0.1, 0.1, 0.8, 0.8)) << "the frame's rectangle";

    const Matrix4x4 outer = Matrix4x4::Translate({10, 20, 0});
    DrawRecordList* records = DrawableElement::Collect(framed, outer, false, 0.5f, 0, 0);
    ASSERT_EQ(records->size(), 2u) << "the frame's records";
    const DrawRecord& mask = *records->front();
    EXPECT_TRUE(mask.m_isMask);
    // The outer translation (10, 20) plus the frame's own offset (5, 0) gives (15, 20).
    EXPECT_EQ(mask.m_transform, Matrix4x4::Translate({15, 20, 0}));
    EXPECT_FALSE(records->back()->m_isMask);
    ASSERT_NE(mask.m_masked, nullptr);
    // The embedded records hang under the mask instead of joining the main list, which is why that
    // list still has two entries. Their transform is relative to the mask: (15, 20) plus (-5, 0)
    // leads back to the outer (10, 20).
    ASSERT_EQ(mask.m_masked->size(), 1u);
    // Built for the transform times the inverse of the mask's: (10, 20) less (15, 20).
    ExpectPoint(mask.m_masked->front()->m_transform, {0, 0, 0}, {-5, 0, 0}, 1e-4f);
    EXPECT_EQ(mask.m_masked->front()->m_sprite.Get(), EmbeddedNodeDrawable::GetPlaceholder());

    // A frame that draws nothing leaves the embedded view unmasked.
    frame->records = 0;
    records = DrawableElement::Collect(framed, outer, false, 0.5f, 0, 0);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_FALSE(records->front()->m_isMask);
    EXPECT_EQ(records->front()->m_transform, outer);
    EXPECT_EQ(records->front()->m_sprite.Get(), EmbeddedNodeDrawable::GetPlaceholder());

    auto self = ReadAs<EmbeddedNodeDrawable>(Embedded("self", R"(frame="self" panels="" standing="false" placeholder-states="")"));
    EXPECT_EQ(self->GetFrameDrawable(), nullptr) << "a frame naming the drawable itself counts as none";
}

}  // namespace
}  // namespace game
