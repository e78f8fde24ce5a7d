#include "scene/ContentBehaviour.h"

#include <gtest/gtest.h>

#include "content/ContentDocument.h"
#include "content/ScriptBinding.h"

namespace game {
namespace {

class Lantern : public ContentBehaviour {
public:
    const ParameterTypes& GetParameters() const override {
        static const ParameterTypes declared = [] {
            ParameterTypes types;
            types.Set("light", ParameterType::Of<ScriptBinding>("binding"));
            return types;
        }();
        return declared;
    }
};

TEST(ContentBehaviourTest, ABindingBindsItselfAndACopyOfItsParameters) {
    ContentElement::ClearRegistry();
    BehaviourRegistry::Register<Lantern>("Lantern");
    {
        ScriptBinding binding;
        ASSERT_TRUE(ReadContentDocument(R"(<binding id="lantern" format="1" class="Lantern">
            <parameter-tables><parameters><entry key="light" value="lantern"/><entry key="wick" value="none"/></parameters></parameter-tables>
          </binding>)",
                                        "lantern.xml", binding));
        auto* lantern = dynamic_cast<Lantern*>(binding.ResolveBehaviour());
        ASSERT_NE(lantern, nullptr);
        EXPECT_EQ(lantern->GetContent(), &binding);
        EXPECT_EQ(lantern->GetParameter("light"), &binding);
        EXPECT_EQ(lantern->GetParameter("wick"), nullptr);
        EXPECT_EQ(lantern->GetParameter("absent"), nullptr);
        EXPECT_EQ(lantern->GetBoundParameters().Count(), 2);
        // The type a parameter is declared with accepts its element.
        EXPECT_TRUE(lantern->GetParameters().At("light").Accepts(lantern->GetParameter("light")));
        EXPECT_FALSE(lantern->GetParameters().At("light").Accepts(nullptr));
    }
    BehaviourRegistry::Unregister("Lantern");
    ContentElement::ClearRegistry();
}

}  // namespace
}  // namespace game
