#pragma once

#include "base/Result.h"
#include "editor/Body.h"
#include "editor/NoteFile.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zk {

// Writes new note files on worker threads, one per core, for bulk work such as importing thousands of files.
//
// Each note file costs key derivations and compression that keep one core busy; writing them side by side
// divides the time by the cores. The files are flushed to disk together once every write has returned
// (finish()), so a caller adds the notes to a tree only after finish() reported their files written.
class NoteFileWriters {
public:
    // `threads` 0 means one per core.
    explicit NoteFileWriters(int threads = 0);
    ~NoteFileWriters();
    NoteFileWriters(const NoteFileWriters&) = delete;
    NoteFileWriters& operator=(const NoteFileWriters&) = delete;

    // Queues a write; blocks while a few writes per thread are already waiting, so memory stays bounded
    // however many documents are queued.
    void write(NoteFile file, Body body, PictureMap pictures);

    // Waits for every queued write, flushes the written files to disk together and returns one status per
    // write, in the order of write(). A failed flush fails every write that succeeded. The object takes new
    // writes afterwards.
    std::vector<Status> finish();

private:
    struct Job {
        size_t index = 0;
        NoteFile file;
        Body body;
        PictureMap pictures;
    };

    void start();
    void work();

    int threadCount_ = 1;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<Status> results_;
    std::vector<std::thread> threads_;
    std::vector<Status> flushes_;
    size_t running_ = 0;
    bool closing_ = false;
};

} // namespace zk
