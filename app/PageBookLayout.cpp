#include "app/PageBookLayout.h"

#include "app/PageBook.h"
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {

engine::RectTransform* Rect(engine::GameObject* object) {
    return static_cast<engine::RectTransform*>(object->transform());
}

// A page image resting against the spine's bottom: the right page grows
// rightward from its lower-left pivot, the left page leftward from its
// lower-right one. The turn images share those pivots, which is what places
// a flap by its corner.
engine::RawImage* PageImage(const char* name, engine::Transform* book, Vector2 pageSize, float pivotX) {
    engine::GameObject* object = engine::GameObject::CreateWithRect(name, book);
    engine::RectTransform* rect = Rect(object);
    rect->set_pivot({pivotX, 0.0f});
    rect->set_sizeDelta(pageSize);
    rect->set_anchoredPosition({0.0f, -pageSize.y * 0.5f});
    return object->AddComponent<engine::RawImage>();
}

engine::Image* Clip(const char* name, engine::Transform* book) {
    engine::GameObject* object = engine::GameObject::CreateWithRect(name, book);
    engine::Image* image = object->AddComponent<engine::Image>();
    object->AddComponent<engine::Mask>()->set_showMaskGraphic(false);
    return image;
}

engine::Image* TurnShadow(const char* name, engine::Transform* clip) {
    engine::GameObject* object = engine::GameObject::CreateWithRect(name, clip);
    engine::Image* image = object->AddComponent<engine::Image>();
    image->set_color(engine::Color(0.0f, 0.0f, 0.0f, 0.25f));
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

    const Vector2 pageSize(size.x * 0.5f, size.y);
    PageBook::Layout layout;
    layout.gameManager = gameManager;
    layout.canvas = canvas;
    layout.bookPanel = book;
    layout.leftPageImage = PageImage("Left Page", book, pageSize, 1.0f);
    layout.rightPageImage = PageImage("Right Page", book, pageSize, 0.0f);
    layout.turnImageA = PageImage("Turn Page A", book, pageSize, 0.0f);
    layout.turnImageB = PageImage("Turn Page B", book, pageSize, 0.0f);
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
