// Content for the layer, composer and panel drawing tests: drawables whose
// records a test behaviour gives (one record per drawable, labelled with the
// drawable's name, carrying that drawable's own sprite and the transform it
// was handed), and small helpers to read content from text.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentElement.h"
#include "content/DrawableElement.h"
#include "content/IContentBehaviour.h"
#include "content/LayerElement.h"
#include "drawing/DrawRecord.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/XmlReader.h"
#include "scene/ContentBehaviour.h"

namespace game::testing {

// Draws every scripted drawable bound to it as one sprite record, except
// those named "cut...", which give none. A drawable with a duration is timed. A test may choose what it picks on a layer.
class SpriteBehaviour : public ContentBehaviour {
public:
    static constexpr const char* ClassName = "SpriteBehaviour";
    static inline std::map<const LayerElement*, std::vector<DrawableElement*>> picks;

    const ParameterTypes& GetParameters() const override {
        static const ParameterTypes none;
        return none;
    }
    bool Reset(NodeDefinition* definition) override {
        (void)definition;
        return true;
    }
    bool IsTimed(DrawableElement& drawable) override { return drawable.GetDurationField() > 0; }
    bool IsStatic(DrawableElement& drawable) override {
        (void)drawable;
        return false;
    }
    const std::vector<DrawableElement*>& GetLayerDrawables(LayerElement& layer) override {
        static const std::vector<DrawableElement*> none;
        auto found = picks.find(&layer);
        return found != picks.end() ? found->second : none;
    }
    DrawRecordList* BuildDrawRecords(DrawableElement& drawable, bool force, const engine::Matrix4x4& transform,
                                     float eased, float c1, float c2) override {
        (void)force;
        (void)eased;
        (void)c1;
        (void)c2;
        DrawRecordList* list = DrawRecord::NewList();
        // Cut-outs draw nothing of their own: only their outline.
        if (drawable.GetName().rfind("cut", 0) == 0) return list;
        DrawRecord* record = DrawRecord::Acquire();
        record->m_label = drawable.GetName();
        record->m_sprite = SpriteOf(drawable.GetName());
        record->m_transform = transform;
        list->push_back(record);
        return list;
    }

    // One sprite per name, made on first use; Forget drops them with the
    // engine objects.
    static engine::Sprite* SpriteOf(const std::string& name) {
        engine::Sprite*& sprite = Sprites()[name];
        if (sprite == nullptr) {
            auto* texture = engine::Object::New<engine::Texture2D>(8, 8);
            sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 8, 8));
        }
        return sprite;
    }
    static void Forget() {
        Sprites().clear();
        picks.clear();
    }

private:
    static std::map<std::string, engine::Sprite*>& Sprites() {
        static std::map<std::string, engine::Sprite*> sprites;
        return sprites;
    }
};

// The attributes every drawable needs, placed at the view's origin.
inline constexpr const char* kDrawn = R"(format="1" alignment="None" draw-mode="Normal" visible="true" )"
                                      R"(anchor="0;0" offset-units="0;0" offset-pixels="0;0")";

// A scripted drawable bound to the sprite behaviour's binding; extra adds
// attributes, body adds children (a condition).
inline std::string Sprite(const std::string& id, const std::string& extra = "", const std::string& body = "") {
    return "<scripted id=\"" + id + "\" name=\"" + id + "\" " + kDrawn + " binding=\"sprites\" " + extra + ">" +
           body + "</scripted>";
}

// A condition on a state value.
inline std::string When(const std::string& id, const std::string& value) {
    return "<when><condition id=\"" + id + "\" format=\"1\" target=\"" + value +
           "\" negated=\"false\" hovered=\"false\" placement=\"Always\"/></when>";
}

// A matrix transform: translation (x, y, z), bounds rect.
inline std::string Placed(const std::string& id, const std::string& xyz, const std::string& rect = "0;0;1;1") {
    std::string values = "1;0;0;X; 0;1;0;Y; 0;0;1;Z; 0;0;0;1";
    std::size_t start = 0;
    for (const char* axis : {"X", "Y", "Z"}) {
        const std::size_t end = xyz.find(';', start);
        const std::string part = xyz.substr(start, end == std::string::npos ? std::string::npos : end - start);
        values.replace(values.find(axis), 1, part);
        start = end == std::string::npos ? xyz.size() : end + 1;
    }
    return "<transform><matrix id=\"" + id + "\" format=\"1\" values=\"" + values + "\" rect=\"" + rect +
           "\" offset=\"0;0;0\" vector=\"0;0;0\"/></transform>";
}

template <class T>
std::shared_ptr<T> ReadContent(const std::string& text, const char* file = "layers.xml") {
    engine::XmlReader reader = engine::XmlReader::FromString(text, file);
    reader.MoveToContent();
    auto element = std::make_shared<T>();
    EXPECT_TRUE(element->ReadElement(reader)) << text;
    return element;
}

template <class T>
T* FindElement(const std::string& id) {
    T* element = dynamic_cast<T*>(ContentElement::FindById(id));
    EXPECT_NE(element, nullptr) << id;
    return element;
}

}  // namespace game::testing
