// The lists the command line takes (--families, --lengths, --text-sizes) and the record writes
// back: items between commas, read and written one way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The items of "a,b,c" in their order, each as written (an empty list or an empty item between
// two commas is one empty item, for the reader of the list to refuse). The views are into
// `list`, which must outlive them.
inline std::vector<std::string_view> CommaItems(std::string_view list) {
  std::vector<std::string_view> items;
  for (std::size_t begin = 0;;) {
    const std::size_t end = std::min(list.find(',', begin), list.size());
    items.push_back(list.substr(begin, end - begin));
    if (end == list.size()) return items;
    begin = end + 1;
  }
}

// The items joined by commas, as CommaItems reads them back.
inline std::string CommaJoined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ",") + item;
  return joined;
}
