/*
 * Checks how a scene is read from XML, how it finds the contents that blend between two others,
 * and how it treats its resource. The fixture builds small scenes from strings and keeps them
 * alive, while the contents are looked up by id in the registry shared by the process. A test that
 * reads the same ids again therefore has to clear that registry first. Paths are compared as lists
 * of ids, so the order is checked as well as the members.
 */
#include "content/SceneDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentDocument.h"
#include "content/SceneContentElement.h"
#include "content/ScriptBinding.h"
#include "content/StyleElement.h"
#include "content/TransformElement.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"
#include "engine/Mesh.h"
#include "engine/Resources.h"

namespace game {
namespace {

// A content of the scene, plain or blending between two others.
std::string Content(const std::string& id) {
    return "<content id=\"" + id + "\" format=\"1\" linked=\"\" linked-layers=\"\"/>";
}
// The transform gets its own id by adding "-t" to the content's. The factor says how far the blend
// lies on the way from the first content to the second.
std::string Blend(const std::string& id, const std::string& from, const std::string& to, const char* factor) {
    return "<content id=\"" + id + "\" format=\"1\" linked=\"\" linked-layers=\"\"><transform><blend id=\"" + id +
           "-t\" format=\"1\" from=\"" + from + "\" to=\"" + to + "\" factor=\"" + factor + "\"/></transform></content>";
}

class SceneDefinitionTest : public testing::RegistryTest {
protected:
    // Uses EXPECT because ASSERT needs a function that returns void. The scene is therefore
    // returned even when reading fails, and the test goes on.
    SceneDefinition& ReadScene(const std::string& contents, const char* id = "sc") {
        scenes.push_back(std::make_unique<SceneDefinition>());
        const std::string text = "<scene id=\"" + std::string(id) + "\" format=\"1\"><contents>" + contents +
                                 "</contents></scene>";
        EXPECT_TRUE(ReadContentDocument(text, "scene.xml", *scenes.back()));
        return *scenes.back();
    }
    SceneContentElement* Find(const std::string& id) {
        return dynamic_cast<SceneContentElement*>(ContentElement::FindById(id));
    }
    // A null entry becomes "(null)", so a wrong path shows up in the failed comparison instead of
    // crashing.
    std::vector<std::string> Ids(const std::vector<SceneContentElement*>& path) {
        std::vector<std::string> ids;
        for (SceneContentElement* content : path) ids.emplace_back(content != nullptr ? content->GetId() : "(null)");
        return ids;
    }

    // Held by pointer so that the references ReadScene returned stay valid when the vector grows.
    std::vector<std::unique_ptr<SceneDefinition>> scenes;
};

TEST_F(SceneDefinitionTest, ABlendPathRunsThroughTheBlendsInTheOrderTheyLieAlongIt) {
    // at-07 is written before at-03, so document order would give the wrong path. "side" also
    // starts at "from" but ends elsewhere, so it must be left out.
    SceneDefinition& scene =
        ReadScene(Content("from") + Content("to") + Content("elsewhere") + Blend("at-07", "from", "to", "0.7") +
                  Blend("at-03", "from", "to", "0.3") + Blend("side", "from", "elsewhere", "0.5"));
    EXPECT_EQ(Ids(scene.FindBlendPath(Find("from"), Find("to"))),
              (std::vector<std::string>{"from", "at-03", "at-07", "to"}));
    // The way back lists the same blends from the other end.
    EXPECT_EQ(Ids(scene.FindBlendPath(Find("to"), Find("from"))),
              (std::vector<std::string>{"to", "at-07", "at-03", "from"}));
    // Nothing blends between these two: just the ends.
    EXPECT_EQ(Ids(scene.FindBlendPath(Find("to"), Find("elsewhere"))), (std::vector<std::string>{"to", "elsewhere"}));
}

TEST_F(SceneDefinitionTest, BlendsRunningEitherWayAreOrderedByTheirPositionWhateverTheDocumentOrder) {
    // "back" runs from "to" to "from" at 0.4: it lies at 0.6 along the path.
    const std::vector<std::string> orders[] = {
        {"a", "b", "c"}, {"c", "b", "a"}, {"b", "a", "c"}, {"b", "c", "a"}, {"a", "c", "b"}, {"c", "a", "b"},
    };
    int n = 0;
    for (const auto& order : orders) {
        // The rounds reuse the same content ids while the earlier scenes are still alive in the
        // fixture, so Find could otherwise meet a content from an earlier round.
        ContentElement::ClearRegistry();
        std::string contents = Content("from") + Content("to");
        for (const std::string& which : order) {
            if (which == "a") contents += Blend("fwd-03", "from", "to", "0.3");
            if (which == "b") contents += Blend("back-04", "to", "from", "0.4");
            if (which == "c") contents += Blend("fwd-08", "from", "to", "0.8");
        }
        // The three blends lie at 0.3, 0.6 and 0.8 along the path, so all six orders of writing
        // must give the same result.
        SceneDefinition& scene = ReadScene(contents, ("sc" + std::to_string(n++)).c_str());
        EXPECT_EQ(Ids(scene.FindBlendPath(Find("from"), Find("to"))),
                  (std::vector<std::string>{"from", "fwd-03", "back-04", "fwd-08", "to"}))
            << order[0] << order[1] << order[2];
    }

    const BlendFactorComparer comparer(Find("from"));
    // Position is measured from the content given to the comparer. This blend starts at the other
    // end, so its factor is turned round: 1 - 0.4 = 0.6. The unturned 0.4 would also sort between
    // 0.3 and 0.8, which is why the number itself is checked.
    EXPECT_DOUBLE_EQ(comparer.PositionOf(*Find("back-04")), 0.6);
    EXPECT_LT(comparer.Compare(*Find("fwd-03"), *Find("back-04")), 0);
    EXPECT_GT(comparer.Compare(*Find("back-04"), *Find("fwd-03")), 0);
}

TEST_F(SceneDefinitionTest, ReadsItsFourListsAsChildrenAndRefusesAnythingElse) {
    // The factory gives an empty pointer. The binding that names this class is still read and
    // listed; it just has no behaviour.
    BehaviourRegistry::Register("ScriptBindingIsNoBehaviour", [] { return std::unique_ptr<IContentBehaviour>(); });
    SceneDefinition scene;
    ASSERT_TRUE(ReadContentDocument(R"(<scene id="kitchen" format="1" name="kitchen-scene" resource="scenes/kitchen">
      <!-- a scene -->
      <contents><content id="c1" format="1" linked="" linked-layers=""/></contents>
      <layer-variables><layer-state id="v1" format="1" layer-flag="false" offset-a="0;0;0" offset-b="0;0;0"/></layer-variables>
      <variables><state id="v2" format="1"/></variables>
      <bindings><binding id="b1" format="1" class="ScriptBindingIsNoBehaviour"/></bindings>
    </scene>)",
                                    "kitchen.xml", scene));
    // The registration is shared by the process and would otherwise outlast this test.
    BehaviourRegistry::Unregister("ScriptBindingIsNoBehaviour");
    // The name comes from the resource attribute, while ToString gives the one written as name.
    EXPECT_EQ(scene.GetName(), "scenes/kitchen");
    EXPECT_EQ(scene.ToString(), "kitchen-scene");
    ASSERT_EQ(scene.GetContents().size(), 1u);
    ASSERT_EQ(scene.GetListB().size(), 1u);
    ASSERT_EQ(scene.GetPlainVariables().size(), 1u);
    ASSERT_EQ(scene.GetListD().size(), 1u);
    // One child from each of the four lists. The list tags and the XML comment are not counted.
    EXPECT_EQ(scene.GetChildren().size(), 4u);
    EXPECT_EQ(scene.GetListD().front()->GetParent(), &scene);
    EXPECT_EQ(scene.GetListD().front()->ResolveBehaviour(), nullptr) << "a class that makes nothing";

    engine::LogCapture log;
    SceneDefinition refusing;
    EXPECT_FALSE(ReadContentDocument("<scene id=\"s\" format=\"1\">\n<drawables/>\n</scene>", "refuse.xml", refusing));
    EXPECT_TRUE(log.Contains("line 2"));
}

TEST_F(SceneDefinitionTest, TheResourceIsLoadedFromInsideTheResourcesRootOnly) {
    ASSERT_TRUE(engine::Resources::SetRoot(std::string(GAME_SOURCE_DIR) + "/data/resources"));
    engine::LogCapture log;
    struct Case {
        const char* resource;
        bool refused;
    };
    // The first two paths lead out of the root, one by going up and one by being absolute, and
    // must log an error. The last two stay inside, one naming a text and one naming nothing, and
    // give null without an error. In all four cases the scene itself is still read.
    for (const Case& c : {Case{"../CMakeLists", true}, Case{"/etc/passwd", true}, Case{"demo/greeting", false},
                          Case{"demo/missing", false}}) {
        ContentElement::ClearRegistry();
        // Cleared in each round so that the error count belongs to this resource alone.
        log.Clear();
        SceneDefinition scene;
        ASSERT_TRUE(ReadContentDocument(std::string("<scene id=\"s\" format=\"1\" resource=\"") + c.resource + "\"/>",
                                        "resource.xml", scene));
        // Text is no mesh: nothing is kept, and nothing matches.
        EXPECT_EQ(scene.GetResource(), nullptr) << c.resource;
        EXPECT_EQ(scene.GetResource(true), nullptr) << c.resource;
        EXPECT_TRUE(scene.GetMatchingNames().empty()) << c.resource;
        EXPECT_TRUE(scene.GetEmptyListA().empty());
        EXPECT_EQ(log.Count(engine::LogLevel::Error) > 0, c.refused) << c.resource;
    }
    engine::Mesh* mesh = engine::Object::New<engine::Mesh>();
    EXPECT_TRUE(SceneDefinition::IsMesh(mesh));
    EXPECT_FALSE(SceneDefinition::IsMesh(engine::Resources::Load("demo/greeting")));
    EXPECT_FALSE(SceneDefinition::IsMesh(nullptr));
    // The mesh was made by hand and no scene holds it, so the test destroys it itself.
    engine::Object::DestroyImmediate(mesh);

    // The accepted names start with a letter and go on with letters, digits, underscores or
    // hyphens. The refused ones are empty, start with a digit or an underscore, or contain a dot
    // or a space.
    for (const char* name : {"door", "Door_2", "a-b"}) EXPECT_TRUE(SceneDefinition::IsMatchingName(name)) << name;
    for (const char* name : {"", "2door", "_door", "door.1", "door "}) {
        EXPECT_FALSE(SceneDefinition::IsMatchingName(name)) << name;
    }
}

}  // namespace
}  // namespace game
