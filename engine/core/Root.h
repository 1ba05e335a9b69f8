#pragma once
// The engine root and the class factory behind DllGetClassObject.
#include "vane/Vane.h"

namespace zel::vane {

IVaneRoot* EngineRoot();
// Creates an object of one of the engine's classes.
HRESULT CreateEngineObject(REFCLSID clsid, REFIID iid, void** object);
HRESULT GetClassFactory(REFCLSID clsid, REFIID iid, void** object);

}  // namespace zel::vane
