#include "platform/messages.h"

#include <algorithm>

namespace kaleid {

void post_message(MessageQueue& queue, const Message& message) { queue.items.push_back(message); }

bool take_message(MessageQueue& queue, Message& out) {
    if (queue.items.empty()) return false;
    out = queue.items.front();
    queue.items.pop_front();
    return true;
}

bool has_message(const MessageQueue& queue, MessageKind kind) {
    return std::any_of(queue.items.begin(), queue.items.end(),
                       [kind](const Message& m) { return m.kind == kind; });
}

bool remove_message(MessageQueue& queue, MessageKind kind) {
    Message ignored;
    return remove_message(queue, kind, ignored);
}

bool remove_message(MessageQueue& queue, MessageKind kind, Message& out) {
    auto it = std::find_if(queue.items.begin(), queue.items.end(),
                           [kind](const Message& m) { return m.kind == kind; });
    if (it == queue.items.end()) return false;
    out = *it;
    queue.items.erase(it);
    return true;
}

void remove_all_messages(MessageQueue& queue, MessageKind kind) {
    std::erase_if(queue.items, [kind](const Message& m) { return m.kind == kind; });
}

}  // namespace kaleid
