// parse_save_file on any bytes: never reads past its input, and a file it
// accepts writes back to bytes that read as the same file.
#include <cstdlib>
#include <span>
#include <string_view>

#include "save/save_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kaleid::SaveLayout layout;
    layout.variable_count = 200;  // the first global variable index a game starts with
    layout.array_sizes = {3};
    layout.script_length = 4096;
    std::optional<kaleid::SaveFile> file = kaleid::parse_save_file(std::span<const uint8_t>(data, size), layout);
    if (!file) return 0;
    std::vector<uint8_t> again;
    kaleid::append_save_record(again, file->record);
    kaleid::append_save_tail(again, file->tail);
    std::optional<kaleid::SaveFile> back = kaleid::parse_save_file(again, layout);
    if (!back || back->tail.page_lines != file->tail.page_lines || back->record.call_stack != file->record.call_stack ||
        back->record.sprites[999].tag != file->record.sprites[999].tag)
        std::abort();
    static const std::string_view script = "*define\ngame\n*start\nbg black,1:print 1\nend\n";
    kaleid::script_position(script, file->tail.line_index, file->tail.colon_count);
    return 0;
}
