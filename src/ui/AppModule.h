#pragma once
// The process-wide application module: the message loop of each UI thread, found by thread id.
#include "platform/window/MessageLoop.h"

namespace zel {

CAppModule& AppModule();

}  // namespace zel
