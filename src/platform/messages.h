// The window-message queue. The waits of the engine take one message at a time,
// look for a waiting message of a kind, or drop all of a kind, exactly as they
// would with the queue of a Windows window; both backends feed it.
#pragma once

#include <array>
#include <cstddef>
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
constexpr size_t MessageKindCount = static_cast<size_t>(MessageKind::Close) + 1;

// Messages waiting at most; past it new ones are dropped (a flood of input
// no player could make), except a request to close.
constexpr size_t MessageQueueLimit = 65536;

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

// Every look-up by kind takes constant time however long the queue grows: each
// kind keeps the sequence numbers of its waiting messages, oldest first, and
// a message removed from the middle is only marked, and skipped when taken.
struct QueuedMessage {
    Message message;
    bool removed = false;
};

struct MessageQueue {
    std::deque<QueuedMessage> items;
    uint64_t first_sequence = 0;  // of items.front()
    std::array<std::deque<uint64_t>, MessageKindCount> by_kind;
    size_t waiting = 0;  // not removed
    bool flood_reported = false;
};

void post_message(MessageQueue& queue, const Message& message);
// Takes the oldest message; false when the queue is empty.
bool take_message(MessageQueue& queue, Message& out);
bool has_message(const MessageQueue& queue, MessageKind kind);
// Whether any message of another kind than `kind` waits.
bool has_message_other_than(const MessageQueue& queue, MessageKind kind);
size_t waiting_messages(const MessageQueue& queue);
// Removes the oldest message of a kind; false when there is none.
bool remove_message(MessageQueue& queue, MessageKind kind);
// The same, handing the removed message over.
bool remove_message(MessageQueue& queue, MessageKind kind, Message& out);
// Removes every message of a kind.
void remove_all_messages(MessageQueue& queue, MessageKind kind);

}  // namespace kaleid
