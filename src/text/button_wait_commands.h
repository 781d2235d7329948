// The button waits as the script calls them, and the wait over the text
// window's links.
#pragma once

#include <cstdint>
#include <span>

namespace kaleid {

struct TextFloor;
struct CommandDecl;

// The reading modes that end a button wait behaving like a click wait:
// skip (with autoclick off) or the skip key; with `timers`, auto mode's
// delay since `start` or autoclick's time.
bool reading_ends_wait(TextFloor& state, int64_t start, bool timers);
// The option texts' page ends and goes to the log.
void end_choice_page(TextFloor& state);
// The id of the link clicked, 0 for a click on none, −1 for a right click.
int32_t text_link_wait(TextFloor& state);

std::span<const CommandDecl> button_wait_commands();

}  // namespace kaleid
