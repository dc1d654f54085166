#include "core/engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/analysis_record.h"
#include "core/engine_chunks.h"
#include "core/prompts.h"
#include "platform/memory_budget.h"

namespace processing {

RunState CurrentRun;  // NOLINT

void ResetRunState() {
  CurrentRun = RunState{};
}

std::int32_t FastInterval(std::int32_t methodTotal) {
  std::int32_t k = 1;
  if (methodTotal >= 1000) k = 2;
  if (methodTotal >= 10000) k = 11;
  if (methodTotal >= 100000) k = 111;
  return k;
}

void ComputeLoopBounds(const DevelopedList& list, LoopBounds& b) {
  int k = 1;
  for (int g = list.P; g >= 1 && k <= 6; --g) {
    for (int j = 1; j <= list.part[g] && k <= 6; ++j, ++k) {
      b.group[k] = g;
      b.j[k] = j;
      b.start[k] = j == 1 ? list.E[g] : -1;
      b.low[k] = list.S[g] + list.part[g] - j;
    }
  }
  // A developed list whose parts do not add up to six (never built that way) develops
  // nothing rather than reading outside the list.
  for (; k <= 6; ++k) {
    b.group[k] = 0;
    b.j[k] = 0;
    b.start[k] = 0;
    b.low[k] = 1;
  }
  b.start[0] = b.low[0] = b.group[0] = b.j[0] = 0;
}

namespace {

// The counters are written into screen memory lazily: the values of the last acceptance
// are kept and written before anything can show the screen (the periodic look, help, the
// end of the engine). What can be seen is the same as writing them at every acceptance.
struct CounterDisplay {
  std::int32_t counted = -1;  // Counted at the last acceptance, -1: not shown (FAST)
  std::int32_t accepted = 0;
  bool dirty = false;
};

void WriteCount(int x, int y, std::int32_t value) {
  core::ShowRunCount(x, y, value);
}

void FlushCounters(CounterDisplay& d) {
  if (!d.dirty) return;
  d.dirty = false;
  if (!CurrentRun.interactive) return;
  if (d.counted >= 0) WriteCount(CurrentRun.x + 35, CurrentRun.y + 10, d.counted);
  WriteCount(CurrentRun.x + 35, CurrentRun.y + 11, d.accepted);
}

bool OpenForArchive(int y) {
  if (CurrentRun.mode != kModeArchive) return true;
  Writer.expectedTotal = ColumnTotal(Params.Method);
  Writer.runY = y;
  return OpenColumnsFile(false);
}

constexpr auto kWaitLook = std::chrono::milliseconds(40);
constexpr int kSpins = 4000;
constexpr int kMaxSlots = 128;

int ThreadCount() {
  int n = CurrentRun.threads;
  if (n <= 0) {
    if (const char* text = std::getenv("QUINTARA_THREADS")) n = std::atoi(text);
  }
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(n, 1, 256);
}

// The worker threads of a run. However the run ends (its last chunk, a stop, or the end of
// the program unwinding through it: ExitProgram, the end of a key script), they are told to
// quit and joined before the state they share goes; a thread still joinable at its
// destruction would end the program with std::terminate.
class Workers {
 public:
  Workers(std::mutex& m, std::condition_variable& wake, bool& quit)
      : m_(m), wake_(wake), quit_(quit) {}
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : pool_) t.join();
  }

  // Starts up to count threads running work; fewer when the system refuses more.
  template <typename Work>
  void Start(int count, Work& work) {
    pool_.reserve(static_cast<std::size_t>(count));
    try {
      for (int i = 0; i < count; ++i) pool_.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads than asked for: the ones that started do the work.
    }
  }

 private:
  std::mutex& m_;
  std::condition_variable& wake_;
  bool& quit_;  // guarded by m_
  std::vector<std::thread> pool_;
};

// Takes the chunks over in order: their columns to the file, their counts to Analysis, the
// counters to the screen, and between two chunks a look at the keyboard.
class ChunkRunner {
 public:
  ChunkRunner(const chunks::Plan& plan, const chunks::Kernel& kernel, const chunks::Kernel& exact,
              bool fast)
      : plan_(plan), kernel_(kernel), exact_(exact), fast_(fast) {
    if (fast_) interval_ = FastInterval(Analysis.MethodTotal);
  }

  // Answers whether the run went through to its end.
  bool Run(int threads) {
    const std::size_t n = plan_.chunks.size();
    const bool finished = threads <= 1 || n < 2 ? RunHere() : RunOnThreads(threads);
    processing::CurrentRun.counted = counted_;
    FlushCounters(shown_);
    return finished;
  }

 private:
  // The look between two chunks; false: the run stops here.
  bool Look() {
    FlushCounters(shown_);  // before anything can show the screen
    if (core::RunLook(keys_, counted_)) return true;
    CloseColumnsFile(false);
    return false;
  }

  // false: the run stops after this chunk (a file failure ended it).
  bool TakeOver(const chunks::Chunk& chunk, chunks::Output& o) {
    if (processing::CurrentRun.mode == kModeArchive && o.accepted > 0) {
      std::size_t done = 0;
      if (!AppendColumns(o.out.data(), static_cast<std::size_t>(o.accepted), o.lastAccepted,
                         done)) {
        // One column at a time the run ends with the column whose append failed: count
        // the chunk again up to it.
        chunks::Output part;
        exact_.Prepare(plan_, part);
        part.keepColumns = false;
        exact_.Evaluate(plan_, chunk, part, static_cast<std::int32_t>(done));
        exact_.Merge(part, Analysis);
        counted_ = chunk.firstColumn + part.columns;
        return false;
      }
    }
    kernel_.Merge(o, Analysis);
    counted_ = chunk.firstColumn + o.columns;
    if (fast_) {
      const std::int32_t due = Analysis.AcceptedCount / interval_ * interval_;
      if (due > shownFast_) {
        shownFast_ = due;
        shown_.accepted = due;
        shown_.dirty = true;
      }
    } else if (o.accepted > 0) {
      shown_.counted = o.lastAccepted;
      shown_.accepted = Analysis.AcceptedCount;
      shown_.dirty = true;
    }
    return true;
  }

  bool RunHere() {
    chunks::Output o;
    for (const chunks::Chunk& chunk : plan_.chunks) {
      if (!Look()) return false;
      kernel_.Prepare(plan_, o);
      o.keepColumns = keep_;
      kernel_.Evaluate(plan_, chunk, o, -1);
      if (!TakeOver(chunk, o)) return false;
    }
    return true;
  }

  // `threads` evaluate chunks ahead of the one being taken over, at most `window` of them,
  // each into its own slot: threads − 1 workers, and this thread whenever the next chunk
  // in order is not ready yet. It takes the chunks over in order. A stop discards what was
  // evaluated past it.
  bool RunOnThreads(int threads) {
    const int n = static_cast<int>(plan_.chunks.size());
    // Slots in flight: enough to keep every thread busy, few enough that the buffers (some
    // 180 KB a slot) stay within a few tens of megabytes on any number of cores.
    const int window = std::min(n, std::min(4 * threads, kMaxSlots));
    // Slot k % window belongs to whoever claimed chunk k until that one sets its ready flag,
    // then to this thread until it clears the flag; the kernel and the plan are only read.
    std::vector<chunks::Output> slots(static_cast<std::size_t>(window));
    // Set by whoever evaluated the chunk of the slot, cleared by this thread; read without
    // the lock while this thread spins.
    std::vector<std::atomic<bool>> ready(static_cast<std::size_t>(window));
    for (auto& r : ready) r.store(false);
    std::mutex m;
    std::condition_variable toWorkers, toMain;
    // Guarded by m: the next chunk to claim, the chunks taken over, the end of the run.
    int next = 0, taken = 0;
    bool quit = false;
    // The chunk this thread sleeps for (-1: it is not sleeping): only its arrival wakes it.
    int awaited = -1;
    // With the lock held: a chunk may be claimed.
    auto claimable = [&] { return next < n && next < taken + window; };
    // Evaluates chunk k into its slot; called without the lock, answers with it held.
    auto evaluate = [&](std::unique_lock<std::mutex>& lock, int k) {
      lock.unlock();
      chunks::Output& o = slots[static_cast<std::size_t>(k % window)];
      kernel_.Prepare(plan_, o);
      o.keepColumns = keep_;
      kernel_.Evaluate(plan_, plan_.chunks[static_cast<std::size_t>(k)], o, -1);
      lock.lock();
      ready[static_cast<std::size_t>(k % window)].store(true, std::memory_order_release);
    };
    auto work = [&] {
      std::unique_lock<std::mutex> lock(m);
      for (;;) {
        toWorkers.wait(lock, [&] { return quit || next >= n || claimable(); });
        if (quit || next >= n) return;
        const int k = next++;
        evaluate(lock, k);
        if (k == awaited) toMain.notify_one();
      }
    };
    // Declared after everything the workers use, so that it is destroyed (and they are
    // joined) first.
    Workers workers(m, toWorkers, quit);
    workers.Start(std::min(threads - 1, n), work);

    bool finished = true;
    for (int k = 0; k < n && finished; ++k) {
      if (!Look()) {
        finished = false;
        break;
      }
      const std::size_t slot = static_cast<std::size_t>(k % window);
      {
        std::unique_lock<std::mutex> lock(m);
        // The keyboard stays watched should the workers fall behind (a chunk takes a few
        // milliseconds, so in practice the looks fall between two chunks).
        auto due = std::chrono::steady_clock::now() + kWaitLook;
        while (!ready[slot].load(std::memory_order_acquire)) {
          if (claimable()) {
            evaluate(lock, next++);
            continue;
          }
          // A chunk is a fraction of a millisecond of work: waking up from a sleep can
          // take longer than that, so look again for a while before sleeping.
          lock.unlock();
          bool arrived = false;
          for (int spin = 0; spin < kSpins && !arrived; ++spin) {
            std::this_thread::yield();
            arrived = ready[slot].load(std::memory_order_acquire);
          }
          lock.lock();
          if (arrived || ready[slot].load(std::memory_order_acquire)) break;
          awaited = k;
          if (!processing::CurrentRun.interactive) {
            toMain.wait(lock);
            awaited = -1;
            continue;
          }
          const std::cv_status woken = toMain.wait_until(lock, due);
          awaited = -1;
          if (woken != std::cv_status::timeout) continue;
          lock.unlock();
          const bool go = Look();
          lock.lock();
          if (!go) {
            finished = false;
            break;
          }
          due = std::chrono::steady_clock::now() + kWaitLook;
        }
      }
      if (!finished) break;
      finished = TakeOver(plan_.chunks[static_cast<std::size_t>(k)], slots[slot]);
      {
        std::lock_guard<std::mutex> lock(m);
        ready[slot].store(false, std::memory_order_relaxed);
        taken = k + 1;
      }
      toWorkers.notify_one();  // one slot freed: one worker to wake
    }
    return finished;
  }

  const chunks::Plan& plan_;
  const chunks::Kernel& kernel_;
  const chunks::Kernel& exact_;  // one that can stop after a given acceptance
  const bool fast_;
  const bool keep_ = processing::CurrentRun.mode == kModeArchive;
  std::int32_t interval_ = 1;
  std::int32_t shownFast_ = 0;
  std::int32_t counted_ = 0;
  core::RunKeys keys_;
  CounterDisplay shown_;
};

void RunChunks(bool fast) {
  chunks::Plan plan;
  chunks::BuildPlan(CurrentRun.list, chunks::kChunkColumns, plan);
  std::unique_ptr<chunks::Kernel> exact =
      fast ? chunks::MakeFastKernel() : chunks::MakeGenericKernel(CurrentRun.evaluator);
  std::unique_ptr<chunks::Kernel> quick;
  // An empty chain rejects every column: only the generic evaluator says so.
  if (!fast && IsCondition(CurrentRun.evaluator.order[0]))
    quick = CurrentRun.list.P <= 1
                ? chunks::MakeFullDevelopmentKernel(CurrentRun.evaluator, CurrentRun.list)
                : chunks::MakeGroupedKernel(CurrentRun.evaluator, CurrentRun.list);
  ChunkRunner runner(plan, quick ? *quick : *exact, *exact, fast);
  if (runner.Run(ThreadCount())) CloseColumnsFile(true);
}

}  // namespace

void RunNormal(int x, int y) {
  CurrentRun.x = x;
  CurrentRun.y = y;
  if (!OpenForArchive(y)) return;
  RunChunks(false);
}

void RunFast(int x, int y) {
  CurrentRun.x = x;
  CurrentRun.y = y;
  if (!OpenForArchive(y)) return;
  RunChunks(true);
}

}  // namespace processing
