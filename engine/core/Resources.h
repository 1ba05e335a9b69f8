#pragma once
// Process-wide resources of the engine: the image painter.
#include "vane/Vane.h"

namespace zel::vane {

ComPtr<IVaneImagePainter> ImagePainter();
void SetImagePainter(IVaneImagePainter* painter);

}  // namespace zel::vane
