/*
 * Holds the shared fault counters, unarmed at start, and the data folder.
 */
#include "host/faults.h"
#include "host/places.h"

namespace host {

Faults faults;
std::string data_folder;

}  // namespace host
