#pragma once
// The connections an event sink holds on engine elements, withdrawn together (at the latest
// when the holder goes, so that no element calls a sink that no longer exists).
#include <vector>

#include "vane/Vane.h"

class CAtlAdviser {
 public:
  CAtlAdviser() = default;
  CAtlAdviser(const CAtlAdviser&) = delete;
  CAtlAdviser& operator=(const CAtlAdviser&) = delete;
  ~CAtlAdviser() { UnadviseAll(); }

  // E_INVALIDARG for a null source or sink; otherwise the connection point's answer, and the
  // connection is recorded when it was made.
  HRESULT Advise(IUnknown* source, IUnknown* sink, REFIID iid);
  // Withdraws every recorded connection and forgets them.
  void UnadviseAll();
  bool Empty() const { return m_records.empty(); }

 private:
  struct Record {
    zel::ComPtr<IUnknown> source;
    IID iid;
    DWORD cookie;
  };
  std::vector<Record> m_records;
};
