/*
 * Keeps one shared pointer to the installed test, without owning it, and answers false while none
 * is set.
 */
#include "engine/PointerOverUi.h"

namespace tumbo {

namespace {
PointerOverUi* g_installed = nullptr;
}

void PointerOverUi::Install(PointerOverUi* test) { g_installed = test; }
PointerOverUi* PointerOverUi::Current() { return g_installed; }
bool PointerOverUi::Check(std::span<const std::string_view> exceptions) {
  return g_installed != nullptr && g_installed->IsPointerOverUiObject(exceptions);
}

}  // namespace tumbo
