#include "content/ContentRootDefaults.h"

namespace game {

ContentRootDefaults::ContentRootDefaults()
    : matrix_(ViewMatrix::Identity()), bounds_(DefaultRects::Content) {}

ContentRootDefaults::ContentRootDefaults(const ViewMatrix& matrix, const RectD& bounds)
    : matrix_(matrix), bounds_(bounds) {}

ContentRootDefaults& ContentRootDefaults::Root() {
    // Never destroyed: content elements may still ask for it during exit.
    static ContentRootDefaults* root = new ContentRootDefaults(ViewMatrix::Identity(), DefaultRects::Unit);
    return *root;
}

}  // namespace game
