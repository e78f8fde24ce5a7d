/*
 * Checks that a material holds its own property values, that a copy is independent of its source,
 * and that a stencil variant reads through to its base until it is given a value of its own.
 * Variants come from static calls on StencilMaterial, which hands out one shared variant per base
 * and stencil state and counts its uses. They would outlast the test that made them, so the
 * fixture clears them each time.
 */
#include "engine/Material.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/Shader.h"
#include "engine/StencilMaterial.h"
#include "engine/Texture2D.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

class MaterialTest : public EngineTest {
protected:
    // The variants go first, while what the base fixture set up is still in place. The Count()
    // checks below are absolute numbers, so a variant left by another test would break them.
    void TearDown() override {
        StencilMaterial::ClearAll();
        EngineTest::TearDown();
    }
};

TEST_F(MaterialTest, PropertyIdsAndBuiltInShaders) {
    const int tint = Shader::PropertyToID("_Tint");
    EXPECT_EQ(Shader::PropertyToID("_Tint"), tint);
    EXPECT_NE(Shader::PropertyToID("_Other"), tint);
    EXPECT_EQ(Shader::PropertyName(tint), "_Tint");
    EXPECT_EQ(Shader::PropertyName(-3), "");

    Shader* ui = Shader::Find("UI/Default");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->kind(), ShaderKind::UiDefault);
    EXPECT_EQ(Shader::Find("UI/Default"), ui);
    // Capturing starts after the successful lookups, so the one warning counted belongs to the
    // missing name.
    LogCapture log;
    EXPECT_EQ(Shader::Find("No/Such"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    // A new material starts from the shader's defaults.
    auto* m = Object::New<Material>(ui);
    EXPECT_EQ(m->shader(), ui);
    EXPECT_TRUE(m->color().Equals(Color::white()));
    EXPECT_EQ(m->mainTexture(), nullptr);
    // Reading an unset property neither fails nor adds it; HasProperty is how to tell unset from a
    // stored zero.
    EXPECT_FALSE(m->HasProperty(tint));
    EXPECT_TRUE(m->GetColor(tint).Equals(Color::clear())) << "an unset property reads as zero";
}

TEST_F(MaterialTest, CopiesAreIndependent) {
    auto* texture = Object::New<Texture2D>(2, 2);
    auto* other = Object::New<Texture2D>(2, 2);
    auto* original = Object::New<Material>(Shader::Find("UI/Tint and Mask"));
    original->set_name("view");
    original->set_color(Color::red());
    original->SetTexture("_MaskTex", texture);
    original->SetFloat("_Blur", 2.5f);
    original->SetVector("_Centre", Vector4(1, 2, 3, 4));

    // The copy takes name, shader and property values. Textures are copied as references, so both
    // materials point at the same Texture2D.
    auto* copy = Object::New<Material>(*original);
    EXPECT_EQ(copy->name(), "view");
    EXPECT_EQ(copy->shader(), original->shader());
    EXPECT_TRUE(copy->color().Equals(Color::red()));
    EXPECT_EQ(copy->GetTexture("_MaskTex"), texture);
    EXPECT_EQ(copy->GetFloat("_Blur"), 2.5f);

    // Writes go in both directions: three on the original and one on the copy. Storage shared
    // either way would show up in one of the checks.
    original->set_color(Color::blue());
    original->SetTexture("_MaskTex", other);
    original->SetFloat("_Blur", 0.0f);
    copy->SetVector("_Centre", Vector4::zero());
    EXPECT_TRUE(copy->color().Equals(Color::red()));
    EXPECT_EQ(copy->GetTexture("_MaskTex"), texture);
    EXPECT_EQ(copy->GetFloat("_Blur"), 2.5f);
    EXPECT_EQ(original->GetVector("_Centre"), Vector4(1, 2, 3, 4));
}

TEST_F(MaterialTest, StencilVariantsAreSharedCountedAndReadTheirBaseLive) {
    auto* base = Object::New<Material>(Shader::Find("UI/Tint and Mask"));
    auto* mask = Object::New<Texture2D>(2, 2);
    // After the base come ref, op, compare function, colour mask, read mask and write mask. The
    // first two calls agree in all of them and share a variant with use count 2; the third differs
    // only in ref (1 instead of 3), which makes the second variant in Count().
    Material* a = StencilMaterial::Add(base, 3, StencilOp::Keep, CompareFunction::Equal, ColorWriteMask::All, 3, 0);
    Material* b = StencilMaterial::Add(base, 3, StencilOp::Keep, CompareFunction::Equal, ColorWriteMask::All, 3, 0);
    Material* c = StencilMaterial::Add(base, 1, StencilOp::Keep, CompareFunction::Equal, ColorWriteMask::All, 3, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b) << "one variant per base and stencil state";
    EXPECT_NE(a, c);
    EXPECT_EQ(StencilMaterial::UseCount(a), 2);
    EXPECT_EQ(StencilMaterial::Count(), 2);
    EXPECT_TRUE(a->stencil().enabled);
    EXPECT_EQ(a->stencil().ref, 3);
    EXPECT_EQ(a->stencil().readMask, 3);
    EXPECT_EQ(a->stencil().writeMask, 0);
    EXPECT_EQ(a->baseMaterial(), base);
    EXPECT_FALSE(base->stencil().enabled);

    // A tint and a mask texture written on the base show in the variant.
    base->set_color(Color::green());
    base->SetTexture("_MaskTex", mask);
    EXPECT_TRUE(a->color().Equals(Color::green()));
    EXPECT_EQ(a->GetTexture("_MaskTex"), mask);
    EXPECT_TRUE(a->UsesTexture(mask));
    // What the variant sets itself wins over the base, and stays its own.
    a->set_color(Color::yellow());
    EXPECT_TRUE(a->color().Equals(Color::yellow()));
    EXPECT_TRUE(base->color().Equals(Color::green()));
    // A copy of a variant is a flat material with the variant's stencil.
    auto* flat = Object::New<Material>(*a);
    // Clearing the base's texture would show through a variant. The flat copy took the value at
    // the time of copying and has no base, so it still returns the mask.
    base->SetTexture("_MaskTex", nullptr);
    EXPECT_EQ(flat->GetTexture("_MaskTex"), mask);
    EXPECT_TRUE(flat->stencil().enabled);
    EXPECT_EQ(flat->baseMaterial(), nullptr);

    // A Ref compares equal to nullptr once its object is destroyed, so it can still be asked after
    // the last Remove.
    Ref<Material> aRef(a);
    // Since a and b are the same pointer, the count goes 2, 1, 0: each Add needs its own Remove.
    StencilMaterial::Remove(a);
    EXPECT_TRUE(aRef != nullptr) << "one use is still out";
    StencilMaterial::Remove(b);
    EXPECT_TRUE(aRef == nullptr) << "the last use destroys it";
    StencilMaterial::Remove(base);  // not a variant: ignored
    EXPECT_TRUE(base->IsAlive());

    // A variant goes when its base does.
    Ref<Material> cRef(c);
    // One use of c is still out here. Destroying the base drops the variant regardless of its
    // count.
    Object::DestroyImmediate(base);
    EXPECT_EQ(StencilMaterial::Count(), 0);
    EXPECT_TRUE(cRef == nullptr);
    LogCapture log;
    // A null base yields no variant, only a null result and one warning.
    EXPECT_EQ(StencilMaterial::Add(nullptr, 1, StencilOp::Keep, CompareFunction::Equal, 15), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace engine
