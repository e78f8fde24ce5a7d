// Reads the main content document on a worker thread while the main thread
// goes on with its frames (the title plays meanwhile). The start-up sequence
// adds the job to the game manager's object, runs LoadRoutine as a
// coroutine on it, waits for the routine to end and takes the root with
// GetResult: a fully read, registered and validated DocumentElement, or
// none when the document could not be read.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "content/DocumentElement.h"
#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"

namespace game {

class ContentLoadJob : public engine::MonoBehaviour {
public:
    ContentLoadJob();
    ~ContentLoadJob() override;

    // The load: at the end of this frame the worker starts on the text
    // (sourceName names the document in messages); the routine then looks
    // once per end of frame whether the worker is done, and ends after the
    // main-thread work the content left for it. One load per job: a second
    // routine logs an error and ends at once.
    engine::IEnumerator LoadRoutine(std::string text, std::string sourceName);

    // The root once the worker has published it; none while it reads and
    // when the read failed.
    std::shared_ptr<DocumentElement> GetResult() const;
    bool IsBusy() const { return busy_.load(); }
    // Why the read gave no root, naming the document and, where the fault
    // has one, the line; empty while the worker reads and after a success.
    std::string GetFailure() const;
    // Blocks the calling thread until the worker is done or the time has
    // passed, whichever comes first; whether it is done. A frame loop with
    // nothing else to do waits here rather than take the worker's CPU.
    bool WaitForWorker(std::chrono::milliseconds timeout) const;

    // The same read on the calling thread, with the root taken by
    // DocumentElement::ReadRoot; a content error reaches the caller.
    static std::shared_ptr<DocumentElement> LoadNow(const std::string& text,
                                                    const std::string& sourceName);

protected:
    void OnDestroy() override;

private:
    // The worker thread's body.
    void ParseOnWorker();
    void JoinWorker();

    std::string input_;
    std::string sourceName_;
    // Written once by the worker before it clears busy_; read by the main
    // thread only once busy_ reads false.
    std::shared_ptr<DocumentElement> result_;
    std::string failure_;
    std::atomic<bool> busy_{false};
    // Told when busy_ is cleared.
    mutable std::mutex doneMutex_;
    mutable std::condition_variable done_;
    bool started_ = false;
    std::thread worker_;
};

}  // namespace game
