/*
 * Checks links and hands accepted ones to an exchangeable opener. Urls::Open asks IsOpenable
 * first, creates the system opener if none is installed, and calls it under the lock that Install
 * also takes. A refused or failed link is logged as a warning and returned as a Failure.
 */
#include "platform/services/UrlOpener.h"

#include <SDL_error.h>
#include <SDL_misc.h>

#include <cctype>

#include "platform/log/Log.h"
#include "platform/log/Wording.h"

namespace tumbo {
namespace {

// Function-local, so it exists at first use whatever the order of static initialization.
std::mutex& InstalledMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<UrlOpener>& Installed() {
  static std::unique_ptr<UrlOpener> opener;
  return opener;
}

bool StartsWithScheme(std::string_view url, std::string_view prefix) {
  if (url.size() <= prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

Status SystemUrlOpener::Open(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) return Failure{"could not open " + Quoted(url, 200) + ": " + SDL_GetError()};
  return {};
}

Status RecordingUrlOpener::Open(const std::string& url) {
  std::lock_guard lock(_mutex);
  _opened.push_back(url);
  return {};
}

std::vector<std::string> RecordingUrlOpener::Opened() const {
  std::lock_guard lock(_mutex);
  return _opened;
}

void RecordingUrlOpener::Clear() {
  std::lock_guard lock(_mutex);
  _opened.clear();
}

void Urls::Install(std::unique_ptr<UrlOpener> opener) {
  // Declared before the lock, hence destroyed after its release.
  std::unique_ptr<UrlOpener> old;
  std::lock_guard lock(InstalledMutex());
  old = std::move(Installed());
  Installed() = std::move(opener);
}

namespace {

// "mailto:" + one address + at most a subject: no further recipients (',' ';'), no other header
// fields (attach=, bcc=, body=) that a mail app would take from the link.
bool IsPlainMailLink(std::string_view url) {
  std::string_view rest = url.substr(7);
  const std::size_t query = rest.find('?');
  const std::string_view address = rest.substr(0, query);
  if (address.empty() || address.find('@') == std::string_view::npos ||
      address.find_first_of(",;&") != std::string_view::npos)
    return false;
  if (query == std::string_view::npos) return true;
  constexpr std::string_view kSubject = "?subject=";
  const std::string_view fields = rest.substr(query);
  // The search starts at 1 to pass the leading '?'; "?subject=Hi&bcc=x" is refused at the '&'.
  return fields.starts_with(kSubject) && fields.find_first_of("?&", 1) == std::string_view::npos;
}

}  // namespace

bool Urls::IsOpenable(std::string_view url) {
  // Refuses control characters and spaces; bytes from 0x80 up pass. An empty url gets through this
  // loop but matches no scheme.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  if (StartsWithScheme(url, "mailto:")) return IsPlainMailLink(url);
  return StartsWithScheme(url, "http://") || StartsWithScheme(url, "https://");
}

Status Urls::Open(std::string_view url) {
  if (!IsOpenable(url)) {
    std::string message = "Not opening " + Quoted(url, 200) +
                          ": only http://, https:// and mailto: addresses without spaces are opened (a mailto: with one "
                          "address and at most a subject)";
    Log::Warning(message);
    return Failure{std::move(message)};
  }
  // The lambda confines the lock to the opening, so the warning below is logged without it. An
  // opener must not call Install or Open, as this mutex is not recursive.
  Status opened = [&] {
    std::lock_guard lock(InstalledMutex());
    if (!Installed()) Installed() = std::make_unique<SystemUrlOpener>();
    return Installed()->Open(std::string(url));
  }();
  if (!opened) Log::Warning(opened.Error());
  return opened;
}

}  // namespace tumbo
