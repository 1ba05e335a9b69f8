// The page file reader over any text; a page it accepts is built into elements and laid out,
// which walks the whole tree. A refusal always says where ("name:line: problem").
#include <cstdint>
#include <cstdlib>

#include "FuzzInput.h"
#include "core/PageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zel::fuzz::Input input(data, size);
  zel::vane::PageDesc page;
  std::wstring error;
  if (!zel::vane::ParsePageText(L"fuzz.xml", input.Rest(), page, &error)) {
    if (error.rfind(L"fuzz.xml:", 0) != 0) std::abort();
    return 0;
  }
  zel::ComPtr<zel::vane::Element> root = zel::vane::BuildElements(page.root);
  zel::vane::LayoutTree(*root, RECT{0, 0, 640, 384});
  return 0;
}
