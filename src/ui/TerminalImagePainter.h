#pragma once
// The image painter the UI engine calls for its image elements: PNG pictures as character
// cells, a QR code module for module (platform/image/ImageCells.h). One process-wide object.
#include "vane/Vane.h"

namespace zel {

// The painter; register it with IVaneResourceManager::SetImagePainter. Not reference-counted:
// it lives as long as the process.
IVaneImagePainter* TerminalImagePainter();

}  // namespace zel
