// The page log: the text of the pages the player has read, oldest first, for
// the lookback screen and for scripts.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace kaleid {

struct TextFloor;

struct PageLog {
    std::deque<std::string> pages;  // oldest first
    int32_t max_pages = 16;         // maxkaisoupage
    bool committed = false;         // the current page went to the log already
};

// Pages committed to the log so far.
int32_t log_page_count(const TextFloor& state);
// The current page goes to the log (once, while recording, when it holds
// text) and the oldest pages beyond the limit are dropped.
void commit_page(TextFloor& state);
// 0: the current page; n ≥ 1: the n-th newest committed page; nullptr when absent.
const std::string* log_page(const TextFloor& state, int32_t n);
// At least one page is kept; lowering the limit drops the oldest at once.
void set_max_log_pages(TextFloor& state, int32_t pages);
// The log and the current page emptied.
void flush_log(TextFloor& state);

}  // namespace kaleid
