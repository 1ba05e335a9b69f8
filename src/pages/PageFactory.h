#pragma once
// The main window's page factory: the page of a role value, built under the page host.
#include <memory>

#include "ui/ConfigPage.h"
#include "vane/Vane.h"

// Null for a role without a page (outside 1 to 6, or not built yet) and for a page whose page
// file cannot be built.
std::shared_ptr<IConfigPage> CreateConfigPage(int role, IVaneElement* pageHost);
