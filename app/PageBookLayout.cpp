#include "app/PageBookLayout.h"

#include <cmath>

#include "app/PageBook.h"
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {

engine::RectTransform* Rect(engine::GameObject* object) {
    return static_cast<engine::RectTransform*>(object->transform());
}

// The side of the panel a page image rests on, and the half of a
// screen-sized texture it shows.
enum class Half { Left, Right };

// A page image stretched over its half of the book, pivot at its lower-left
// corner. A turn begins by moving a turn image onto a resting page's pivot,
// so all four share that pivot; it is also what places a right turn's flap
// by its corner (the book sets the turn image A's pivot itself). Stretched,
// a page follows the panel's size; reparented, it keeps its world rectangle.
engine::RawImage* PageImage(const char* name, engine::Transform* book, Half half) {
    engine::GameObject* object = engine::GameObject::CreateWithRect(name, book);
    engine::RectTransform* rect = Rect(object);
    const bool left = half == Half::Left;
    rect->set_anchorMin({left ? 0.0f : 0.5f, 0.0f});
    rect->set_anchorMax({left ? 0.5f : 1.0f, 1.0f});
    rect->set_pivot({0.0f, 0.0f});
    rect->set_sizeDelta({0.0f, 0.0f});
    rect->set_anchoredPosition({0.0f, 0.0f});
    auto* image = object->AddComponent<engine::RawImage>();
    image->set_uvRect({left ? 0.0f : 0.5f, 0.0f, 0.5f, 1.0f});
    image->set_raycastTarget(false);
    return image;
}

// A turn image: a page image that, as the flap, clips its shadow to itself.
engine::RawImage* TurnImage(const char* name, engine::Transform* book, Half half) {
    engine::RawImage* image = PageImage(name, book, half);
    image->gameObject()->AddComponent<engine::Mask>()->set_showMaskGraphic(true);
    return image;
}

engine::Image* Clip(const char* name, engine::Transform* book) {
    engine::GameObject* object = engine::GameObject::CreateWithRect(name, book);
    engine::Image* image = object->AddComponent<engine::Image>();
    image->set_raycastTarget(false);
    object->AddComponent<engine::Mask>()->set_showMaskGraphic(false);
    return image;
}

// The shadow's falloff across its width: darkest at its middle, which the
// book puts on the fold line, clear at both edges (only the half over the
// flap shows). One row, stretched; made once and shared by every book.
engine::Sprite* ShadowSprite() {
    static engine::Ref<engine::Sprite> sprite;
    if (sprite) return sprite.Get();
    constexpr int kTexels = 64;
    auto* texture = engine::Object::New<engine::Texture2D>(kTexels, 1);
    texture->set_name("page turn shadow");
    texture->set_wrapMode(engine::TextureWrapMode::Clamp);
    for (int x = 0; x < kTexels; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(kTexels);
        const float nearness = 1.0f - std::fabs(2.0f * u - 1.0f);
        texture->SetPixel(x, 0, engine::Color(1.0f, 1.0f, 1.0f, nearness * nearness));
    }
    texture->Apply();
    sprite = engine::Sprite::Create(texture, engine::Rect(0.0f, 0.0f, kTexels, 1.0f));
    return sprite.Get();
}

engine::Image* TurnShadow(const char* name, engine::Transform* clip) {
    engine::GameObject* object = engine::GameObject::CreateWithRect(name, clip);
    engine::Image* image = object->AddComponent<engine::Image>();
    image->set_sprite(ShadowSprite());
    image->set_color(engine::Color(0.0f, 0.0f, 0.0f, 0.35f));
    image->set_raycastTarget(false);
    object->SetActive(false);
    return image;
}

}  // namespace

PageBook* BuildPageBook(engine::Transform* parent, Vector2 centre, Vector2 size, GameManager* gameManager,
                        engine::Canvas* canvas) {
    engine::GameObject* bookObject = engine::GameObject::CreateWithRect("Page Book", parent);
    engine::RectTransform* book = Rect(bookObject);
    book->set_sizeDelta(size);
    book->set_position(Vector3(centre.x, centre.y, 0.0f));

    PageBook::Layout layout;
    layout.gameManager = gameManager;
    layout.canvas = canvas;
    layout.bookPanel = book;
    layout.leftPageImage = PageImage("Left Page", book, Half::Left);
    layout.rightPageImage = PageImage("Right Page", book, Half::Right);
    // A stands for a right page (the front of a right sheet, the back of a
    // left one), B for a left page.
    layout.turnImageA = TurnImage("Turn Page A", book, Half::Right);
    layout.turnImageB = TurnImage("Turn Page B", book, Half::Left);
    layout.nextPageClip = Clip("Next Page Clip", book);
    layout.foldClip = Clip("Fold Clip", book);
    layout.rightTurnShadow = TurnShadow("Right Turn Shadow", layout.foldClip->transform());
    layout.leftTurnShadow = TurnShadow("Left Turn Shadow", layout.foldClip->transform());

    PageBook* pageBook = bookObject->AddComponent<PageBook>();
    pageBook->SetLayout(layout);
    pageBook->set_interactable(true);
    return pageBook;
}

}  // namespace game
