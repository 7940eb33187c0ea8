/*
 * Runs NoteFile writes on worker threads that share one mutex-guarded queue and a results vector.
 * write() starts the threads on first use and blocks while the queue is full. Each worker writes
 * its job's file outside the lock and stores the status in that job's slot. finish() closes the
 * queue, joins the workers and folds any failed flush into the results.
 */
#include "editor/NoteFileWriters.h"

#include "editor/BodyFormat.h"
#include "platform/FileSync.h"

#include <QThread>
#include <algorithm>

namespace zk {

namespace {

// Writes waiting per thread: enough to keep every thread busy while the caller reads the next document.
constexpr size_t kQueuedPerThread = 4;

} // namespace

NoteFileWriters::NoteFileWriters(int threads)
    : threadCount_(threads > 0 ? threads : std::max(1, QThread::idealThreadCount())) {}

NoteFileWriters::~NoteFileWriters() {
    (void)finish();
}

void NoteFileWriters::start() {
    closing_ = false;
    flushes_.clear();
    for (int i = 0; i < threadCount_; ++i) {
        threads_.emplace_back([this]() { work(); });
    }
}

void NoteFileWriters::write(NoteFile file, Body body, PictureMap pictures) {
    std::unique_lock lock(mutex_);
    if (threads_.empty()) {
        lock.unlock();
        start();
        lock.lock();
    }
    // The queue holds at most 4 jobs per thread: with 8 threads, a ninth write of a full burst
    // waits while 32 jobs are queued.
    changed_.wait(lock, [this]() { return queue_.size() < kQueuedPerThread * threads_.size(); });
    // Reserving the slot before queuing returns the statuses in call order, whichever thread
    // finishes first.
    const size_t index = results_.size();
    results_.emplace_back();
    queue_.push_back(Job{index, std::move(file), std::move(body), std::move(pictures)});
    changed_.notify_all();
}

void NoteFileWriters::work() {
    // The files this thread writes are flushed together when it ends, not one by one.
    SyncBatch batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this]() { return closing_ || !queue_.empty(); });
        // An empty queue at this point means closing_ is set. Jobs still queued are drained first,
        // so finish() drops no write.
        if (queue_.empty()) {
            break;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Wakes a write() that is blocked on a full queue.
        changed_.notify_all();
        lock.unlock();
        const Status written = job.file.write(BodyFormat::write(job.body), job.pictures);
        lock.lock();
        results_[job.index] = written;
    }
    lock.unlock();
    const Status flushed = batch.finish();
    lock.lock();
    flushes_.push_back(flushed);
}

std::vector<Status> NoteFileWriters::finish() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
    std::vector<Status> results = std::move(results_);
    results_.clear();
    for (const Status& flushed : flushes_) {
        // A successful flush changes nothing. A failed one replaces each successful result, and
        // write errors stay as they were.
        if (flushed) {
            continue;
        }
        for (Status& result : results) {
            if (result) {
                result = flushed;
            }
        }
    }
    flushes_.clear();
    return results;
}

} // namespace zk
