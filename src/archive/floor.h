// What the archive layer adds to the core: the resource tables.
#pragma once

#include "archive/resources.h"
#include "engine/core.h"

namespace kaleid {

struct ArchiveFloor : Core {
    ResourceState resources;
};

}  // namespace kaleid
