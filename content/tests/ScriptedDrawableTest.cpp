/*
 * Checks that a scripted drawable hands its queries and its drawing over to the behaviour that its
 * binding names, and what it answers when there is no such behaviour. Painter plays the behaviour:
 * it is registered by class name, made on the drawable's behalf, and reached by the first test
 * through a static pointer. That test compares the drawable's answers with Painter's and looks at
 * the arguments that arrived. The second test breaks the chain at the binding id, at the class
 * name and at the attribute itself.
 */
#include "content/ScriptedDrawable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/IContentBehaviour.h"
#include "content/ScriptBinding.h"
#include "content/tests/DrawableProbe.h"

namespace game {
namespace {

using engine::Matrix4x4;
using testing::ReaderOn;

// Answers every drawable hook with something other than the neutral
// answer, and records what it was asked with.
class Painter : public IContentBehaviour {
public:
    // The registry makes the instance, so the tests have no pointer of their own to it; the
    // constructor leaves one here.
    static inline Painter* last = nullptr;
    Painter() { last = this; }
    ~Painter() override {
        // An older Painter that dies after a newer one was made must not clear the newer one's
        // pointer.
        if (last == this) last = nullptr;
    }

    const ParameterTypes& GetParameters() const override {
        static const ParameterTypes none;
        return none;
    }
    bool Bind(ScriptBinding&, const BoundParameters&) override { return true; }
    bool Reset(NodeDefinition*) override { return true; }

    bool IsTimed(DrawableElement& drawable) override { return Asked(drawable, true); }
    bool IsStatic(DrawableElement& drawable) override { return Asked(drawable, false); }
    // 7 differs from the 2 that the Effect attribute gives in the second test, so it can be told
    // from that value.
    int GetDrawMode(DrawableElement& drawable) override { return Asked(drawable, true) ? 7 : 0; }
    const std::vector<SpriteFrame::Ptr>& GetFrames(DrawableElement& drawable) override {
        Asked(drawable, true);
        return frames;
    }
    bool HasStandingRequest(DrawableElement& drawable) override { return Asked(drawable, true); }
    bool HasUnregisteredLayers(DrawableElement& drawable) override { return Asked(drawable, true); }
    DrawRecordList* BuildDrawRecords(DrawableElement& drawable, bool force, const Matrix4x4& transform, float eased,
                                     float c1, float c2) override {
        Asked(drawable, true);
        seenForce = force;
        seenEased = eased;
        seenC1 = c1;
        seenC2 = c2;
        DrawRecordList* list = DrawRecord::NewList();
        DrawRecord* record = DrawRecord::Acquire();
        record->m_transform = transform;
        list->push_back(record);
        return list;
    }

    bool Asked(DrawableElement& drawable, bool answer) {
        askedBy.push_back(&drawable);
        return answer;
    }

    std::vector<DrawableElement*> askedBy;
    // Two null entries make the list non-empty; it is returned by reference, so the test can
    // compare addresses.
    std::vector<SpriteFrame::Ptr> frames{nullptr, nullptr};
    bool seenForce = false;
    // -1 is a value that no test passes, so an argument that did not arrive shows up.
    float seenEased = -1, seenC1 = -1, seenC2 = -1;
};

class ScriptedDrawableTest : public testing::DrawableTest {
protected:
    // Registered once for the whole suite, so a test that removes Painter has to put it back.
    static void SetUpTestSuite() { BehaviourRegistry::Register<Painter>("Painter"); }
    static void TearDownTestSuite() { BehaviourRegistry::Unregister("Painter"); }

    std::shared_ptr<ScriptBinding> Binding(const std::string& className) {
        auto binding = std::make_shared<ScriptBinding>();
        auto reader = ReaderOn(R"(<binding id="brush" format="1" class=")" + className + R"("/>)");
        EXPECT_TRUE(binding->ReadElement(reader));
        return binding;
    }
};

TEST_F(ScriptedDrawableTest, EveryQueryAndTheRecordsComeFromTheBehaviour) {
    auto binding = Binding("Painter");
    auto scripted = ReadAs<ScriptedDrawable>(R"(<scripted id="strokes" visible="true" )" +
                                             std::string(testing::kDrawableBase) + R"( binding="brush"/>)");
    ASSERT_NE(scripted, nullptr);
    ASSERT_NE(scripted->GetBehaviour(), nullptr);
    Painter* painter = Painter::last;
    ASSERT_NE(painter, nullptr);

    EXPECT_TRUE(scripted->IsTimed());
    EXPECT_FALSE(scripted->IsStatic());
    EXPECT_EQ(scripted->GetDrawMode(), 7);
    EXPECT_EQ(&scripted->GetFrames(), &painter->frames);
    EXPECT_TRUE(scripted->GetStandingRequest());
    EXPECT_TRUE(scripted->HasUnregisteredLayers());

    const Matrix4x4 outer = Matrix4x4::Translate({5, 6, 0});
    // The behaviour is expected to see force as true although Collect gets false here.
    DrawRecordList* records = DrawableElement::Collect(*scripted, outer, false, 0.5f, 0.25f, 0.75f);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ(records->front()->m_transform, outer) << "the placed transform";
    EXPECT_TRUE(painter->seenForce);
    EXPECT_FLOAT_EQ(painter->seenEased, 0.5f);
    EXPECT_EQ(painter->seenC1, 0.25f);
    EXPECT_EQ(painter->seenC2, 0.75f);
    // Six queries and one build make seven calls; a query answered without the behaviour, or asked
    // twice, changes the count.
    ASSERT_EQ(painter->askedBy.size(), 7u);
    for (DrawableElement* asker : painter->askedBy) EXPECT_EQ(asker, scripted.get()) << "asked with the drawable";
}

TEST_F(ScriptedDrawableTest, WithoutABehaviourItDrawsNothingAndAnswersNeutrally) {
    const std::string placed = R"( format="1" alignment="None" draw-mode="Effect" visible="true" )"
                               R"(anchor="0;0" offset-units="0;0" offset-pixels="0;0")";
    // No binding has the id nobody, yet the element still reads, and the fallback answers take
    // over.
    auto unbound = ReadAs<ScriptedDrawable>(R"(<scripted id="lost")" + placed + R"( binding="nobody"/>)");
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->GetBehaviour(), nullptr);
    EXPECT_FALSE(unbound->IsTimed());
    EXPECT_TRUE(unbound->IsStatic());
    EXPECT_EQ(unbound->GetDrawMode(), 2) << "the draw-mode attribute";
    EXPECT_TRUE(unbound->GetFrames().empty());
    EXPECT_FALSE(unbound->GetStandingRequest());
    EXPECT_FALSE(unbound->HasUnregisteredLayers());
    EXPECT_TRUE(DrawableElement::Collect(*unbound, Matrix4x4::identity(), false, 0, 0, 0)->empty());

    // A binding whose class makes nothing it can bind is no behaviour either.
    auto binding = Binding("Painter");
    // The binding was read while the class was known and keeps its id, so this drawable gets past
    // the id and fails at making the class.
    BehaviourRegistry::Unregister("Painter");
    auto orphaned = ReadAs<ScriptedDrawable>(R"(<scripted id="orphaned")" + placed + R"( binding="brush"/>)");
    EXPECT_EQ(orphaned->GetBehaviour(), nullptr);
    EXPECT_TRUE(orphaned->IsStatic());
    EXPECT_TRUE(DrawableElement::Collect(*orphaned, Matrix4x4::identity(), false, 0, 0, 0)->empty());
    BehaviourRegistry::Register<Painter>("Painter");

    // An absent attribute fails the reading itself, unlike an id that leads nowhere.
    EXPECT_EQ(ReadDrawable(R"(<scripted id="bare")" + placed + "/>"), nullptr) << "the binding is required";
}

}  // namespace
}  // namespace game
