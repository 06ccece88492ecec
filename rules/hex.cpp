#include "rules/tile_rules.h"

namespace tile_rules {}  // namespace tile_rules
