#pragma once
// Opening a web page or a mail link in the platform's handler (the browser, the mail app).
//
// `Urls::Open` lets only http, https and mailto addresses through; the installed opener does the
// rest. The system opener hands the address to SDL's URL opener, which starts xdg-open with the
// address as one argument (no shell sees it). Tests install a RecordingUrlOpener instead.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/Result.h"

namespace tumbo {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Hands an address that passed Urls::Open's checks to the platform.
  virtual Status Open(const std::string& url) = 0;
};

/// The platform's handler, through SDL_OpenURL.
class SystemUrlOpener final : public UrlOpener {
 public:
  Status Open(const std::string& url) override;
};

/// Keeps the addresses instead of opening them.
class RecordingUrlOpener final : public UrlOpener {
 public:
  Status Open(const std::string& url) override;
  [[nodiscard]] std::vector<std::string> Opened() const;
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<std::string> _opened;
};

class Urls {
 public:
  /// Installs `opener`; nullptr goes back to the system opener.
  static void Install(std::unique_ptr<UrlOpener> opener);
  /// Opens `url` when it is an http://, https:// or mailto: address without spaces or control
  /// characters (a mailto: with one address and no header field but the subject); anything else
  /// is refused with a message naming it. Failures are also written to
  /// the log, since the app does not act on them.
  static Status Open(std::string_view url);
  /// Whether Open would hand `url` to the opener.
  static bool IsOpenable(std::string_view url);
};

}  // namespace tumbo
