/*
 * Records each successful connection, with its source held by a ComPtr, so that UnadviseAll can
 * withdraw it later using the same interface id and cookie.
 */
#include "ui/Adviser.h"

#include <utility>

HRESULT CAtlAdviser::Advise(IUnknown* source, IUnknown* sink, REFIID iid) {
  if (source == nullptr || sink == nullptr) return E_INVALIDARG;
  DWORD cookie = 0;
  const HRESULT hr = zel::Advise(source, sink, iid, &cookie);
  if (SUCCEEDED(hr)) m_records.push_back({zel::ComPtr<IUnknown>(source), iid, cookie});
  return hr;
}

void CAtlAdviser::UnadviseAll() {
  // Taken out first: a withdrawal may run code that advises again.
  std::vector<Record> records = std::exchange(m_records, {});
  for (const Record& record : records) {
    if (record.source) zel::Unadvise(record.source.Get(), record.iid, record.cookie);
  }
}
