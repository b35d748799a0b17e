#include "bench/candidates/prepared_search.h"

#include <string>

namespace {

struct PointerCalls {
  const RuntimeSearcher* searcher;
  // Each pattern's state, released with the prepared search.
  std::shared_ptr<std::vector<void*>> states;
  const std::uint8_t* text;
  std::uint32_t n;
  std::uint32_t m;
  auto For(std::size_t k) const {
    return [searcher = searcher, state = (*states)[k], text = text, n = n, pattern = text + n,
            m = m] { return searcher->search(searcher->owner, state, text, n, pattern, m); };
  }
};

// A runtime searcher's prepared search, with each call and span marked as the current step.
class WatchedSearch final : public PreparedSearch {
 public:
  WatchedSearch(std::unique_ptr<PreparedSearch> search, const char* name, const Cell& cell)
      : search_(std::move(search)), name_(name), cell_(&cell) {}
  std::int32_t Call(std::size_t k) const override {
    Begin(k);
    const std::int32_t answer = search_->Call(k);
    CurrentLoadedStep().active.store(false, std::memory_order_release);
    return answer;
  }
  std::uint64_t Span(std::size_t k, std::uint64_t calls, std::int32_t& answer) const override {
    Begin(k);
    const std::uint64_t ticks = search_->Span(k, calls, answer);
    CurrentLoadedStep().active.store(false, std::memory_order_release);
    return ticks;
  }

 private:
  void Begin(std::size_t k) const {
    LoadedStep& step = CurrentLoadedStep();
    step.candidate.store(name_, std::memory_order_relaxed);
    step.cell.store(cell_, std::memory_order_relaxed);
    step.pattern.store(k, std::memory_order_relaxed);
    step.begun.fetch_add(1, std::memory_order_release);
    step.active.store(true, std::memory_order_release);
  }
  std::unique_ptr<PreparedSearch> search_;
  const char* name_;
  const Cell* cell_;
};

}  // namespace

LoadedStep& CurrentLoadedStep() {
  static LoadedStep step;
  return step;
}

std::string PrepareFailure(const char* candidateName, const Cell& cell,
                           const PrepareFailed& failed) {
  std::string message = std::string(candidateName) + " in " + cell.where;
  if (!failed.leftOut.empty()) return message + kLeftOutError + failed.leftOut;
  if (cell.numberedPatterns) message += " pattern " + std::to_string(failed.pattern);
  return message + ": bmcompare_prepare returned null";
}

std::unique_ptr<PreparedSearch> ThroughPointers(const Cell& cell, const void* context) {
  const auto* searcher = static_cast<const RuntimeSearcher*>(context);
  if (searcher->leftOut != nullptr && !searcher->leftOut->empty()) {
    throw PrepareFailed{0, *searcher->leftOut};
  }
  auto states =
      std::shared_ptr<std::vector<void*>>(new std::vector<void*>(), [searcher](auto* made) {
        for (void* state : *made) {
          if (state != nullptr && searcher->release != nullptr)
            searcher->release(searcher->owner, state);
        }
        delete made;
      });
  for (std::size_t k = 0; k < cell.patterns.size(); ++k) {
    const std::string& bytes = cell.patterns[k].bytes;
    states->push_back(searcher->prepare == nullptr
                          ? nullptr
                          : searcher->prepare(searcher->owner,
                                              reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              static_cast<std::uint32_t>(bytes.size())));
    // The states made so far are released with `states`.
    if (searcher->stateRequired && states->back() == nullptr) throw PrepareFailed{k};
  }
  return std::make_unique<WatchedSearch>(
      std::make_unique<SearchThrough<PointerCalls>>(
          PointerCalls{searcher, std::move(states), cell.text->Data(), cell.text->n, cell.m}),
      searcher->name, cell);
}

void PreparedSearch::Counted(std::size_t k, std::uint64_t calls, EventCounter& counter,
                             std::int32_t& answer) const {
  CountedSpan([this, k] { return Call(k); }, calls, counter, answer);
}
