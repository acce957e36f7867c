/*
 * Line keeps one Slot per file under one mutex. Workers feed it through SlotOutput (Put, Restart)
 * and end each file with Finish. The calling thread's Write drains the head slot into the spool
 * and moves head_ on once that slot is finished and empty. changed_ is notified on every change,
 * so blocked Puts re-check their budget and Write wakes. Joiner's Stop sets stopped_, after which
 * waiting and later Puts and Polls throw Stopped.
 */
#include "mksetup/packing_queue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Thrown into a worker's packing when the build has stopped.
struct Stopped {};

struct Slot {
  std::deque<Bytes> pieces;  // put, not yet written
  std::size_t pending = 0;   // their bytes
  // Write resets its end to fileStart, so the new stream overwrites what was already written of
  // this file.
  bool restarted = false;    // the writer must go back to the file's start
  bool finished = false;
  std::exception_ptr error;
};

class Line {
 public:
  Line(std::size_t count) : slots_(count) {}

  void Put(std::size_t index, Bytes bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& s = slots_[index];
    std::size_t n = bytes.size();
    for (;;) {
      // Stopped unwinds the worker's pack; work catches it and returns without Finish.
      if (stopped_) throw Stopped();
      // A piece always fits an empty slot, or an empty waiting total, so a piece larger than the
      // budget still passes: with 1.5 MiB pending at the head, 1 MiB waits (2.5 > 2), while with 0
      // pending, 5 MiB goes in.
      bool fits = index == head_ ? s.pending == 0 || s.pending + n <= HeadBudget
                                 : waiting_ == 0 || waiting_ + n <= WaitingBudget;
      if (fits) break;
      changed_.wait(lock);
    }
    // Only files behind the head count toward waiting_; the head is bounded by HeadBudget alone.
    if (index != head_) waiting_ += n;
    s.pending += n;
    s.pieces.push_back(std::move(bytes));
    changed_.notify_all();
  }

  void Restart(std::size_t index) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& s = slots_[index];
    if (index != head_) waiting_ -= s.pending;
    s.pieces.clear();
    s.pending = 0;
    s.restarted = true;
    changed_.notify_all();
  }

  void Finish(std::size_t index, std::exception_ptr error) {
    std::lock_guard<std::mutex> lock(mutex_);
    slots_[index].finished = true;
    slots_[index].error = error;
    changed_.notify_all();
  }

  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

  bool stopped() const { return stopped_; }

  // The writer: the files' streams in order into the spool.
  uint64_t Write(FileSpool& spool, std::vector<uint64_t>* packedSizes,
                 const std::function<void(std::size_t)>& tick) {
    uint64_t fileStart = 0, end = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (head_ < slots_.size()) {
      Slot& s = slots_[head_];
      // Handled before the pieces, so that the restarted stream's first piece is written at
      // fileStart.
      if (s.restarted) {
        s.restarted = false;
        end = fileStart;
      }
      if (!s.pieces.empty()) {
        Bytes piece = std::move(s.pieces.front());
        s.pieces.pop_front();
        s.pending -= piece.size();
        // Wakes a worker whose Put waits on HeadBudget now that pending has dropped.
        changed_.notify_all();
        // Unlocked during the write and tick so workers can keep putting.
        lock.unlock();
        spool.WriteAt(end, piece.data(), piece.size());
        end += piece.size();
        piece = Bytes();
        tick(head_);
        lock.lock();
        continue;
      }
      if (s.finished) {
        // The unique_lock unwinds with the exception; Joiner then stops and joins the workers.
        if (s.error) std::rethrow_exception(s.error);
        (*packedSizes)[head_] = end - fileStart;
        fileStart = end;
        ++head_;
        // The new head's waiting bytes leave waiting_, which may let blocked workers behind it
        // put.
        if (head_ < slots_.size()) waiting_ -= slots_[head_].pending;
        changed_.notify_all();
        lock.unlock();
        tick(head_);
        lock.lock();
        continue;
      }
      // The 100 ms bound makes tick run at least ten times a second while nothing arrives.
      changed_.wait_for(lock, std::chrono::milliseconds(100));
      lock.unlock();
      tick(head_);
      lock.lock();
    }
    return end;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;
  std::size_t head_ = 0;
  std::size_t waiting_ = 0;  // bytes put for files behind the head
  // Atomic so that stopped() and Poll read it without the mutex.
  std::atomic<bool> stopped_{false};
};

class SlotOutput : public PackedOutput {
 public:
  SlotOutput(Line& line, std::size_t index) : line_(line), index_(index) {}
  void Put(Bytes bytes) override {
    if (!bytes.empty()) line_.Put(index_, std::move(bytes));
  }
  void Restart() override { line_.Restart(index_); }
  void Poll() override {
    if (line_.stopped()) throw Stopped();
  }

 private:
  Line& line_;
  std::size_t index_;
};

}  // namespace

uint64_t PackInOrder(std::size_t count, unsigned jobs, const PackFunction& pack, FileSpool& spool,
                     std::vector<uint64_t>* packedSizes,
                     const std::function<void(std::size_t)>& tick) {
  packedSizes->assign(count, 0);
  Line line(count);
  // Hands out file indexes in list order across the workers.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (;;) {
      std::size_t index = next++;
      if (index >= count || line.stopped()) return;
      std::exception_ptr error;
      try {
        SlotOutput out(line, index);
        pack(index, out);
      } catch (const Stopped&) {
        return;
      } catch (...) {
        // Kept in the slot and raised by Write only when this file reaches the head.
        error = std::current_exception();
      }
      line.Finish(index, error);
    }
  };
  std::vector<std::thread> workers;
  // Joins the workers however the writer ends.
  struct Joiner {
    Line& line;
    std::vector<std::thread>& workers;
    ~Joiner() {
      line.Stop();
      for (std::thread& t : workers) t.join();
    }
  } joiner{line, workers};
  // jobs 0 counts as 1, and there is at most one thread per file: jobs 8 with count 3 gives 3.
  // Count 0 starts none, and Write returns 0.
  std::size_t threads = std::min<std::size_t>(jobs == 0 ? 1 : jobs, count);
  for (std::size_t i = 0; i < threads; ++i) workers.emplace_back(work);
  return line.Write(spool, packedSizes, tick);
}
