/*
 * A function-local static, built on the first call and destroyed at process exit.
 */
#include "components/ZelBaseExportFuncs.h"

CZelBaseExportFuncs& ZelBase() {
  static CZelBaseExportFuncs instance;
  return instance;
}
