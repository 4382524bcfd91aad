#ifndef QUORVANE_CMDLINE_PARAMETERS_H
#define QUORVANE_CMDLINE_PARAMETERS_H

#include <stdint.h>

#include "common/run_options.h"

namespace quorvane {

// Gives the command tail's tokens their meaning: switches choose the
// notations, one other token is the number, copied into NumberText. A bad
// parameter is reported once, and the run then opens as without parameters.
RunOptions interpretParameters(const uint8_t* commandTail);

}  // namespace quorvane

#endif
