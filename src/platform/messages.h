// The window-message queue. The waits of the engine take one message at a time,
// look for a waiting message of a kind, or drop all of a kind, exactly as they
// would with the queue of a Windows window; both backends feed it.
#pragma once

#include <cstdint>
#include <deque>

namespace kaleid {

enum class MessageKind : uint8_t {
    MouseMove,
    LeftDown,
    LeftUp,
    RightDown,
    RightUp,
    Wheel,    // param: +120 a notch away from the player, -120 towards
    KeyDown,  // param: virtual-key code
    KeyUp,
    Char,     // param: character code (UTF-32)
    Command,  // param: menu command id, or 0x040A / 0x0414 from started programs
    Timer,    // the 10 ms window timer
    Close,    // the player asks the window to close; param: CloseConfirmed or 0
};

// A close that was decided outside the game (a stop signal): no one is asked.
constexpr int32_t CloseConfirmed = 1;
// A close asked for from inside the game (the menu's 終了): the player is
// asked in a message box, also headless, where the input file answers it.
constexpr int32_t CloseAsked = 2;

struct Message {
    MessageKind kind = MessageKind::MouseMove;
    int32_t x = 0;  // logical screen coordinates for mouse messages
    int32_t y = 0;
    int32_t param = 0;
};

struct MessageQueue {
    std::deque<Message> items;
};

void post_message(MessageQueue& queue, const Message& message);
// Takes the oldest message; false when the queue is empty.
bool take_message(MessageQueue& queue, Message& out);
bool has_message(const MessageQueue& queue, MessageKind kind);
// Removes the oldest message of a kind; false when there is none.
bool remove_message(MessageQueue& queue, MessageKind kind);
// The same, handing the removed message over.
bool remove_message(MessageQueue& queue, MessageKind kind, Message& out);
// Removes every message of a kind.
void remove_all_messages(MessageQueue& queue, MessageKind kind);

}  // namespace kaleid
