/*
 * Moves finished pages from the text output into a bounded queue and looks them up by age. New
 * pages join at the back and the oldest leave at the front.
 */
#include "text/log.h"

#include <algorithm>

#include "text/floor.h"

namespace kaleid {

namespace {

void drop_oldest_beyond_limit(PageLog& log) {
    while (log.pages.size() > static_cast<size_t>(log.max_pages)) log.pages.pop_front();
}

}  // namespace

int32_t log_page_count(const TextFloor& state) { return static_cast<int32_t>(state.page_log.pages.size()); }

void commit_page(TextFloor& state) {
    PageLog& log = state.page_log;
    std::string& page = state.text_output.page_text;
    if (!state.text_output.log_recording || log.committed) return;
    // Set even for an empty page, so repeated calls do nothing until the flag is cleared.
    log.committed = true;
    if (!page.empty()) {
        log.pages.push_back(std::move(page));
        // A moved-from string has unspecified contents, so it is emptied explicitly.
        page.clear();
    }
    drop_oldest_beyond_limit(log);
}

const std::string* log_page(const TextFloor& state, int32_t n) {
    const PageLog& log = state.page_log;
    if (n == 0) return &state.text_output.page_text;
    if (n < 0 || static_cast<size_t>(n) > log.pages.size()) return nullptr;
    // With 5 pages, n = 1 reads index 4, the newest, and n = 5 reads index 0.
    return &log.pages[log.pages.size() - static_cast<size_t>(n)];
}

void set_max_log_pages(TextFloor& state, int32_t pages) {
    PageLog& log = state.page_log;
    log.max_pages = std::max(pages, 1);
    drop_oldest_beyond_limit(log);
}

void flush_log(TextFloor& state) {
    PageLog& log = state.page_log;
    log.pages.clear();
    log.committed = false;
    state.text_output.page_text.clear();
}

}  // namespace kaleid
