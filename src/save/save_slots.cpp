#include "save/save_slots.h"

#include "text/floor.h"

namespace kaleid {

void save_error_slot(TextFloor& state) {
    if (!state.save.error_save) return;
    // Slots are written once the save format exists; nothing to keep before that.
}

}  // namespace kaleid
