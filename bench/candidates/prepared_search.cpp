#include "bench/candidates/prepared_search.h"

#include <string>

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

}  // namespace

std::unique_ptr<PreparedSearch> ThroughPointers(const Cell& cell, const void* context) {
  const auto* searcher = static_cast<const RuntimeSearcher*>(context);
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
  return std::make_unique<SearchThrough<PointerCalls>>(
      PointerCalls{searcher, std::move(states), cell.text->Data() + cell.text->n, cell.m}, cell);
}

void PreparedSearch::Counted(std::size_t k, std::uint64_t calls, EventCounter& counter,
                             std::int32_t& answer) const {
  CountedSpan([this, k] { return Call(k); }, calls, counter, answer);
}

void PreparedSearch::CountedEvery(std::size_t k, std::uint64_t calls, EventCounter& counter,
                                  Occurrences& answer) const {
  CountedSpan([this, k] { return Every(k); }, calls, counter, answer);
}
