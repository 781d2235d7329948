// The window-message queue: oldest first, look-ups and removals by kind, and
// a bound on its length that a flood of input cannot pass.
#include <gtest/gtest.h>

#include <vector>

#include "platform/messages.h"

namespace kaleid {
namespace {

// Empties the queue and returns the params in the order taken. The tests give messages distinct
// params to tell them apart.
std::vector<int32_t> drain(MessageQueue& queue) {
    std::vector<int32_t> params;
    Message m;
    while (take_message(queue, m)) params.push_back(m.param);
    return params;
}

TEST(Messages, KindsAreFoundAndRemovedOldestFirstInQueueOrder) {
    MessageQueue queue;
    const MessageKind kinds[] = {MessageKind::KeyDown, MessageKind::Timer, MessageKind::KeyDown,
                                 MessageKind::Char,    MessageKind::Timer, MessageKind::KeyDown};
    // The param is the posting index. Removing the first KeyDown takes 0, removing the Timers
    // takes 1 and 4, and so 2, 3 and 5 remain.
    for (int32_t i = 0; i < 6; ++i) post_message(queue, {kinds[i], 0, 0, i});
    EXPECT_TRUE(has_message(queue, MessageKind::Char));
    EXPECT_FALSE(has_message(queue, MessageKind::Close));
    EXPECT_TRUE(remove_message(queue, MessageKind::KeyDown));  // the one posted first
    remove_all_messages(queue, MessageKind::Timer);
    EXPECT_FALSE(has_message(queue, MessageKind::Timer));
    EXPECT_TRUE(has_message_other_than(queue, MessageKind::Timer));
    EXPECT_EQ(waiting_messages(queue), 3u);
    EXPECT_EQ(drain(queue), (std::vector<int32_t>{2, 3, 5}));
    EXPECT_FALSE(remove_message(queue, MessageKind::KeyDown));
    EXPECT_FALSE(has_message_other_than(queue, MessageKind::Timer));
}

TEST(Messages, AFloodIsCutAtTheBoundButACloseStillArrives) {
    MessageQueue queue;
    // Ten more than fit are posted, and the surplus is dropped. The Close is still accepted by the
    // full queue, hence the limit plus one.
    for (size_t i = 0; i < MessageQueueLimit + 10; ++i) post_message(queue, {MessageKind::MouseMove, 1, 1, 0});
    post_message(queue, {MessageKind::Close, 0, 0, 0});
    EXPECT_EQ(waiting_messages(queue), MessageQueueLimit + 1);
    EXPECT_TRUE(queue.flood_reported);
    EXPECT_TRUE(remove_message(queue, MessageKind::Close));
}

TEST(Messages, RemovalsBehindAMessageNobodyTakesDoNotPileUp) {
    MessageQueue queue;
    // This message stays at the front throughout, so the removed Timers always lie behind it and
    // cannot be cleared away by taking from the front.
    post_message(queue, {MessageKind::KeyDown, 0, 0, 7});
    for (int i = 0; i < 100000; ++i) {
        post_message(queue, {MessageKind::Timer, 0, 0, 0});
        remove_message(queue, MessageKind::Timer);
    }
    // Only one message is waiting, but items may keep some removed entries for a while. The bound
    // shows that they are reclaimed and do not grow with the 100000 rounds.
    EXPECT_LT(queue.items.size(), 5000u);
    EXPECT_EQ(drain(queue), (std::vector<int32_t>{7}));
}

}  // namespace
}  // namespace kaleid
