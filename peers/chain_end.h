// Where the last skip chain stopped (peers/horspool_chain.cpp, peers/quick_search_chain.cpp).
// A chain has no other effect and always answers -1, so without this store the compiler may drop
// the whole loop as one without side effects.
#pragma once

#include <cstdint>

inline const std::uint8_t* volatile ChainEnd;
