/*
 * Keeps waiting messages in arrival order and, beside them, one list of sequence numbers per kind.
 * A message's place in `items` is its sequence number less `first_sequence`, so whatever pops the
 * front must also raise that number. Posting appends to both lists and taking pops both. Removal
 * by kind marks the item where it lies, then clears marks from the front or rebuilds the queue.
 */
#include "platform/messages.h"

#include <cstdio>

namespace kaleid {
namespace {

std::deque<uint64_t>& of_kind(MessageQueue& queue, MessageKind kind) {
    return queue.by_kind[static_cast<size_t>(kind)];
}

const std::deque<uint64_t>& of_kind(const MessageQueue& queue, MessageKind kind) {
    return queue.by_kind[static_cast<size_t>(kind)];
}

void mark_removed(MessageQueue& queue, uint64_t sequence) {
    // With `first_sequence` 10, sequence 12 is `items[2]`.
    queue.items[static_cast<size_t>(sequence - queue.first_sequence)].removed = true;
    --queue.waiting;
}

// Drops marked messages from the front, so that the queue holds no more
// than what waits and what was removed behind a waiting message.
void drop_removed_front(MessageQueue& queue) {
    while (!queue.items.empty() && queue.items.front().removed) {
        queue.items.pop_front();
        ++queue.first_sequence;
    }
}

// Rebuilds the queue without its marked messages once they outnumber the
// waiting ones, so that marks behind a message nobody takes cannot pile up.
void compact(MessageQueue& queue) {
    // With 10 messages waiting the rebuild comes at 4136 items, so its cost is spread over many
    // removals.
    if (queue.items.size() < 4 * queue.waiting + 4096) return;
    std::deque<QueuedMessage> kept;
    for (auto& sequences : queue.by_kind) sequences.clear();
    for (const QueuedMessage& item : queue.items) {
        if (item.removed) continue;
        // `kept.size()` is the place the item is about to take, so numbering restarts at the
        // unchanged `first_sequence` without gaps.
        of_kind(queue, item.message.kind).push_back(queue.first_sequence + kept.size());
        kept.push_back(item);
    }
    queue.items = std::move(kept);
}

}  // namespace

void post_message(MessageQueue& queue, const Message& message) {
    if (queue.waiting >= MessageQueueLimit && message.kind != MessageKind::Close) {
        if (!queue.flood_reported)
            std::fprintf(stderr, "kaleid: more than %zu input events are waiting; later ones are dropped\n",
                         MessageQueueLimit);
        queue.flood_reported = true;
        return;
    }
    of_kind(queue, message.kind).push_back(queue.first_sequence + queue.items.size());
    queue.items.push_back({message, false});
    ++queue.waiting;
}

bool take_message(MessageQueue& queue, Message& out) {
    drop_removed_front(queue);
    if (queue.items.empty()) return false;
    out = queue.items.front().message;
    // The oldest waiting message is the oldest of its kind.
    of_kind(queue, out.kind).pop_front();
    queue.items.pop_front();
    ++queue.first_sequence;
    --queue.waiting;
    return true;
}

bool has_message(const MessageQueue& queue, MessageKind kind) { return !of_kind(queue, kind).empty(); }

// Removed messages have left both counts, so any difference is messages of other kinds: 5 waiting
// with 3 of `kind` gives true.
bool has_message_other_than(const MessageQueue& queue, MessageKind kind) {
    return queue.waiting > of_kind(queue, kind).size();
}

size_t waiting_messages(const MessageQueue& queue) { return queue.waiting; }

bool remove_message(MessageQueue& queue, MessageKind kind) {
    Message ignored;
    return remove_message(queue, kind, ignored);
}

bool remove_message(MessageQueue& queue, MessageKind kind, Message& out) {
    std::deque<uint64_t>& sequences = of_kind(queue, kind);
    if (sequences.empty()) return false;
    out = queue.items[static_cast<size_t>(sequences.front() - queue.first_sequence)].message;
    mark_removed(queue, sequences.front());
    // The number must go before `compact`, which refills this same list; popping afterwards would
    // lose a message that still waits.
    sequences.pop_front();
    drop_removed_front(queue);
    compact(queue);
    return true;
}

void remove_all_messages(MessageQueue& queue, MessageKind kind) {
    std::deque<uint64_t>& sequences = of_kind(queue, kind);
    for (uint64_t sequence : sequences) mark_removed(queue, sequence);
    sequences.clear();
    drop_removed_front(queue);
    compact(queue);
}

}  // namespace kaleid
