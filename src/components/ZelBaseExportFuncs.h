#pragma once
// The suite's base component library (ZelBase.dll), loaded once for the whole process.
#include "components/PublicDllHelper.h"

class CZelBaseExportFuncs : public CZelPublicDLLHelper<CZelBaseExportFuncs> {};

// The process-wide instance; it frees the library at process exit.
CZelBaseExportFuncs& ZelBase();
