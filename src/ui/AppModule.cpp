/*
 * One module for the whole process, made on first use and kept until exit.
 */
#include "ui/AppModule.h"

namespace zel {

CAppModule& AppModule() {
  static CAppModule module;
  return module;
}

}  // namespace zel
