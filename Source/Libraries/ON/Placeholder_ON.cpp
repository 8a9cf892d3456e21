// Placeholder so the library builds while it is empty; remove once real sources exist.
#include "opennurbs.h"
namespace { [[maybe_unused]] int placeholder_on = 0; }
