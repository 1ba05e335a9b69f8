/*
 * A single process-wide image painter for the UI engine. Its only COM interfaces are IUnknown and
 * IVaneImagePainter. Each PaintImage call passes the file, surface and cell rectangle to
 * PaintImageFile and turns its bool into a BOOL.
 */
#include "ui/TerminalImagePainter.h"

#include "platform/image/ImageCells.h"

namespace zel {
namespace {

class Painter final : public IVaneImagePainter {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IVaneImagePainter) {
      *object = static_cast<IVaneImagePainter*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The reference count is fixed at 1 because the object is a function-local static that is never
  // freed.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  BOOL PaintImage(const wchar_t* imageFile, zel::Surface* surface, const RECT& cells) override {
    return PaintImageFile(imageFile, surface, cells) ? TRUE : FALSE;
  }
};

}  // namespace

IVaneImagePainter* TerminalImagePainter() {
  static Painter painter;
  return &painter;
}

}  // namespace zel
