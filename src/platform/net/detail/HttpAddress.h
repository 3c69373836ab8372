#pragma once
// What both HTTP backends (libcurl, the browser's fetch) accept as an address.

#include <cctype>
#include <string_view>

namespace tumbo::detail {

/// Whether `url` starts with `scheme` (lower case) followed by "://" and something more; the
/// scheme is compared without regard to case.
inline bool HasScheme(std::string_view url, std::string_view scheme) {
  if (url.size() <= scheme.size() + 3) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))) != scheme[i]) return false;
  return url.substr(scheme.size(), 3) == "://";
}

/// http:// or https://: the only addresses the app fetches.
inline bool IsHttpAddress(std::string_view url) { return HasScheme(url, "http") || HasScheme(url, "https"); }

}  // namespace tumbo::detail
