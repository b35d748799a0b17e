#include "bench/candidates/prepared_search.h"

#include <string>
#include <type_traits>

namespace {

struct PointerCalls {
  const RuntimeSearcher* searcher;
  // Each pattern's state, released with the prepared search.
  std::shared_ptr<std::vector<void*>> states;
  const std::uint8_t* pattern;  // the staged copy, right behind the text (CommonCalls)
  std::uint32_t m;
  auto For(std::size_t k) const {
    return [searcher = searcher, state = (*states)[k], pattern = pattern, m = m](
               const std::uint8_t* text, std::uint32_t n) {
      return searcher->search(searcher->owner, state, text, n, pattern, m);
    };
  }
};

// A runtime searcher's prepared search, with each call and span marked as the current step.
class WatchedSearch final : public PreparedSearch {
 public:
  WatchedSearch(std::unique_ptr<PreparedSearch> search, const char* name, const Cell& cell)
      : search_(std::move(search)), name_(name), cell_(&cell) {}
  std::int32_t Call(std::size_t k) const override {
    return Watched(k, [&] { return search_->Call(k); });
  }
  Occurrences Every(std::size_t k) const override {
    return Watched(k, [&] { return search_->Every(k); });
  }
  std::uint64_t Span(std::size_t k, std::uint64_t calls, std::int32_t& answer) const override {
    return Watched(k, [&] { return search_->Span(k, calls, answer); });
  }
  std::uint64_t SpanEvery(std::size_t k, std::uint64_t calls, Occurrences& answer) const override {
    return Watched(k, [&] { return search_->SpanEvery(k, calls, answer); });
  }

 private:
  // `step` on pattern k, marked as the current step while it runs.
  template <typename Step>
  std::invoke_result_t<const Step&> Watched(std::size_t k, const Step& step) const {
    Begin(k);
    const auto result = step();
    CurrentLoadedStep().active.store(false, std::memory_order_release);
    return result;
  }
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
          PointerCalls{searcher, std::move(states), cell.text->Data() + cell.text->n, cell.m},
          cell),
      searcher->name, cell);
}

void PreparedSearch::Counted(std::size_t k, std::uint64_t calls, EventCounter& counter,
                             std::int32_t& answer) const {
  CountedSpan([this, k] { return Call(k); }, calls, counter, answer);
}

void PreparedSearch::CountedEvery(std::size_t k, std::uint64_t calls, EventCounter& counter,
                                  Occurrences& answer) const {
  CountedSpan([this, k] { return Every(k); }, calls, counter, answer);
}
