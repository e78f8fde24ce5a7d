#include "content/ContentLoadJob.h"

#include <exception>
#include <string_view>
#include <system_error>

#include "content/ContentElement.h"
#include "content/ContentError.h"
#include "content/EmbeddedNodeDrawable.h"
#include "content/FlipbookDrawable.h"
#include "content/XmlContentReader.h"
#include "content/XmlKeyframeReader.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "engine/XmlReader.h"
#include "foundation/PlatformInfo.h"

namespace game {
namespace {

std::string Place(std::string_view sourceName, int line) {
    std::string text(sourceName.empty() ? std::string_view("content") : sourceName);
    text += ", line ";
    text += engine::FormatInt(line);
    text += ": ";
    return text;
}

std::string NodeLabel(const engine::XmlReader& reader) {
    std::string label = engine::XmlNodeTypeName(reader.NodeType());
    if (!reader.Name().empty()) {
        label += ' ';
        label += reader.Name();
    }
    return label;
}

// After a root that failed to read, the reader may stand anywhere inside it:
// on its start tag, on a child, or on its end tag. Passing over the rest of
// it keeps its children from being taken for roots of their own.
void SkipRestOfElement(engine::XmlReader& reader, int depth) {
    if (reader.NodeType() == engine::XmlNodeType::Element && reader.Depth() == depth) {
        XmlContentReader::ConsumeElement(reader);
        return;
    }
    while (!(reader.NodeType() == engine::XmlNodeType::EndElement && reader.Depth() <= depth)) {
        if (!reader.Read()) return;
    }
}

double ParseKeyTime(std::string_view text) { return engine::ParseDouble(text); }

void InstallKeyframeConverters() {
    VectorKeyframeReader::SetConverters(&ParseKeyTime, &Vector3Parser::Parse);
}

enum class RootRead { OnWorker, Synchronous };

// Steps over the whole document: the first element is read as the root,
// everything else is logged and passed over. The XML reader is disposed on
// the way out, also when a content error ends the read. Without a root, why
// goes to failure.
std::shared_ptr<DocumentElement> ReadDocument(const std::string& text, const std::string& sourceName,
                                              RootRead mode, std::string& failure) {
    // The text outlives the read: no copy of a document of any size.
    engine::XmlReader reader = engine::XmlReader::Borrowing(text, sourceName);
    std::shared_ptr<DocumentElement> root;
    if (reader.MoveToContent() == engine::XmlNodeType::None) {
        failure = Place(sourceName, reader.LineNumber()) + "the content document holds no element";
        engine::Debug::LogError(failure);
        return nullptr;
    }
    do {
        const int line = reader.LineNumber();
        switch (reader.NodeType()) {
            case engine::XmlNodeType::Element: {
                if (root) {
                    engine::Debug::Log(Place(sourceName, line) +
                                       "element after the document root ignored: " + reader.Name());
                    break;
                }
                const std::string name = reader.Name();
                const int depth = reader.Depth();
                engine::Debug::Log(Place(sourceName, line) + "reading the document root: " + name);
                std::shared_ptr<DocumentElement> candidate;
                if (mode == RootRead::Synchronous) {
                    candidate = DocumentElement::ReadRoot(reader);
                } else {
                    candidate = std::make_shared<DocumentElement>();
                    if (candidate->ReadElement(reader)) {
                        candidate->Validate();  // an invalid root is still the root
                    } else {
                        candidate.reset();
                    }
                }
                if (candidate) {
                    root = std::move(candidate);
                    break;
                }
                failure = Place(sourceName, line) + "the document root could not be read: " + name;
                if (mode == RootRead::Synchronous) {
                    engine::Debug::Log(failure);
                } else {
                    engine::Debug::LogError(failure);
                }
                SkipRestOfElement(reader, depth);
                break;
            }
            case engine::XmlNodeType::Whitespace:
                break;
            default:
                engine::Debug::Log(Place(sourceName, line) +
                                   "node outside the document root ignored: " + NodeLabel(reader));
                break;
        }
    } while (reader.Read());
    if (root) failure.clear();
    return root;
}

// What a failed read reports: the error's own place when it has one (content
// and XML errors carry the document and line), else the document alone.
std::string DescribeFailure(const std::string& sourceName) {
    try {
        throw;
    } catch (const ContentError& error) {
        if (error.line() > 0) return error.what();
        return Place(sourceName, 0) + error.message();
    } catch (const engine::XmlException& error) {
        return error.what();
    } catch (const std::exception& error) {
        return (sourceName.empty() ? std::string("content") : sourceName) + ": " + error.what();
    } catch (...) {
        return (sourceName.empty() ? std::string("content") : sourceName) + ": unknown error";
    }
}

}  // namespace

ContentLoadJob::ContentLoadJob() = default;

ContentLoadJob::~ContentLoadJob() { JoinWorker(); }

void ContentLoadJob::OnDestroy() {
    // The worker writes into this job: a job that goes away mid-parse waits
    // for it rather than leave it writing into freed memory.
    JoinWorker();
}

void ContentLoadJob::JoinWorker() {
    if (worker_.joinable()) worker_.join();
}

std::string ContentLoadJob::GetFailure() const {
    if (busy_.load()) return {};
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return failure_;
}

bool ContentLoadJob::WaitForWorker(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(doneMutex_);
    return done_.wait_for(lock, timeout, [this] { return !busy_.load(); });
}

std::shared_ptr<DocumentElement> ContentLoadJob::GetResult() const {
    // Cleared busy (a sequentially consistent load) makes every store the
    // worker did before clearing it visible here, the result and the whole
    // tree included.
    if (busy_.load()) return nullptr;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return result_;
}

engine::IEnumerator ContentLoadJob::LoadRoutine(std::string text, std::string sourceName) {
    co_yield engine::WaitForEndOfFrame();

    if (started_) {
        engine::Debug::LogError("The content load job has already read a document; " + sourceName +
                                " is not read");
        co_return;
    }
    started_ = true;
    input_ = std::move(text);
    sourceName_ = std::move(sourceName);
    PlatformInfo::CaptureMainThread();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    busy_.store(true);
    try {
        worker_ = std::thread(&ContentLoadJob::ParseOnWorker, this);
    } catch (const std::system_error& error) {
        failure_ = sourceName_ + ": the content worker could not start: " + error.what();
        engine::Debug::LogError(failure_);
        busy_.store(false);
        co_return;
    }

    // One flag read per frame until the worker has published its result.
    while (busy_.load()) co_yield engine::WaitForEndOfFrame();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    JoinWorker();  // it has only its return left

    // What the content left for the main thread: the placeholder of the
    // embedded panels, then the flipbook sheets, one load after another in
    // the order the drawables were validated.
    EmbeddedNodeDrawable::FinishPending();
    while (FlipbookDrawable* flipbook = FlipbookDrawable::DequeuePending()) {
        co_yield StartCoroutine(flipbook->CreateLoadRoutine());
    }
}

void ContentLoadJob::ParseOnWorker() {
    std::shared_ptr<DocumentElement> root;
    std::string failure;
    // Anything raised inside the read (a malformed number, broken XML) ends
    // the read but not the job: the failure is logged with its place, no
    // result is published and busy is cleared, so start-up goes on without
    // content instead of waiting for ever.
    try {
        engine::SetCurrentCulture(engine::kInvariantCulture);
        ContentElement::ClearRegistry();
        InstallKeyframeConverters();
        root = ReadDocument(input_, sourceName_, RootRead::OnWorker, failure);
    } catch (...) {
        root.reset();
        failure = DescribeFailure(sourceName_);
        engine::Debug::LogError("Content load failed: " + failure);
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    result_ = std::move(root);
    failure_ = std::move(failure);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    {
        std::lock_guard<std::mutex> lock(doneMutex_);
        busy_.store(false);
    }
    done_.notify_all();
}

std::shared_ptr<DocumentElement> ContentLoadJob::LoadNow(const std::string& text,
                                                         const std::string& sourceName) {
    engine::CultureScope culture(engine::kInvariantCulture);
    ContentElement::ClearRegistry();
    InstallKeyframeConverters();
    std::string failure;
    return ReadDocument(text, sourceName, RootRead::Synchronous, failure);
}

}  // namespace game
