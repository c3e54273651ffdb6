#include "host/faults.h"

namespace host {

Faults faults;

}  // namespace host
