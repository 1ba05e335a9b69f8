/*
 * Keeps the last error message per thread, so one thread's failure never overwrites another
 * thread's text.
 */
#include "core/Errors.h"

namespace zel::vane {
namespace {
thread_local std::wstring t_lastError;
}

void SetLastErrorText(std::wstring text) { t_lastError = std::move(text); }

std::wstring LastErrorText() { return t_lastError; }

HRESULT Fail(HRESULT hr, std::wstring text) {
  t_lastError = std::move(text);
  return hr;
}

}  // namespace zel::vane
