#include "drawing/DrawRecord.h"

#include <memory>

#include "engine/Time.h"

namespace game {

namespace {

// Objects in fixed-size blocks that are never moved or freed, so that what
// the chain hands out keeps its address as the chain grows, and growing
// allocates once per block, not once per object.
template <class T>
class BlockStore {
public:
    static constexpr std::size_t BlockSize = 64;

    // The next object never handed out before.
    T* Grow() {
        if (count_ == blocks_.size() * BlockSize)
            blocks_.push_back(std::make_unique<T[]>(BlockSize));
        T* object = &blocks_.back()[count_ % BlockSize];
        ++count_;
        return object;
    }
    T& At(std::size_t index) { return blocks_[index / BlockSize][index % BlockSize]; }
    std::size_t Count() const { return count_; }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t count_ = 0;
};

struct RecordPool {
    RecordPool() {
        first = records.Grow();
        free = first;
    }

    DrawRecord empty;
    BlockStore<DrawRecord> records;
    DrawRecord* first = nullptr;
    DrawRecord* free = nullptr;
    std::size_t inUse = 0;
    BlockStore<DrawRecordList> lists;
    std::size_t listsInUse = 0;
    // Frame serial of the last rewind; none before the first.
    std::uint64_t rewoundSerial = ~std::uint64_t{0};
};

// Made when the class is first used: Empty and the first record of the
// chain.
RecordPool& Pool() {
    static RecordPool pool;
    return pool;
}

}  // namespace

DrawRecord* DrawRecord::Acquire() {
    RecordPool& pool = Pool();
    DrawRecord* r = pool.free;
    if (r->m_next == nullptr)
        r->m_next = pool.records.Grow();
    pool.free = r->m_next;
    ++pool.inUse;
    r->Reset();
    return r;
}

void DrawRecord::Reset() {
    m_name.clear();
    m_label.clear();
    m_sprite = nullptr;
    m_shape = nullptr;
    m_mesh = nullptr;
    m_masked = nullptr;
    m_nested = nullptr;
    m_maskTexture = nullptr;
    m_transform = engine::Matrix4x4::identity();
    m_innerTransform = engine::Matrix4x4::identity();
    m_aspect = 1.0f;
    m_alpha = 1.0f;
    m_size = engine::Vector2(0.0f, 0.0f);
    m_shapeRect = engine::Rect(0.0f, 0.0f, 0.0f, 0.0f);
    m_isMask = false;
    m_independentChildren = false;
    m_tint = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    m_isMarker = false;
    m_markerColor = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    m_trace = false;
    m_nestedBlur = 0.0f;
    m_inContentLayer = false;
}

void DrawRecord::ReleaseAll() {
    RecordPool& pool = Pool();
    pool.free = pool.first;
    pool.inUse = 0;
    pool.listsInUse = 0;
    pool.rewoundSerial = engine::Time::frameSerial();
}

void DrawRecord::ReleaseAllOncePerFrame() {
    if (Pool().rewoundSerial != engine::Time::frameSerial())
        ReleaseAll();
}

DrawRecordList* DrawRecord::NewList() {
    RecordPool& pool = Pool();
    DrawRecordList* list =
        pool.listsInUse < pool.lists.Count() ? &pool.lists.At(pool.listsInUse) : pool.lists.Grow();
    ++pool.listsInUse;
    // Cleared, not shrunk: a reused list keeps its room.
    list->clear();
    return list;
}

DrawRecord* DrawRecord::Empty() {
    return &Pool().empty;
}

std::size_t DrawRecord::ChainLength() {
    return Pool().records.Count();
}

std::size_t DrawRecord::InUseCount() {
    return Pool().inUse;
}

}  // namespace game
