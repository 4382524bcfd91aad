/*
 * Defines the one shared number buffer, which starts as empty text.
 */
#include "common/number_text.h"

namespace quorvane {

char NumberText[numberTextSize];

}  // namespace quorvane
