#include "engine/errors.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "engine/core.h"
#include "engine/host.h"
#include "engine/script.h"
#include "platform/files.h"
#include "platform/text_codec.h"

namespace kaleid {

const std::string& sjis_literal(std::string_view utf8) {
    static std::unordered_map<std::string, std::string> cache;
    auto it = cache.find(std::string(utf8));
    if (it == cache.end()) it = cache.emplace(std::string(utf8), utf8_to_cp932(utf8)).first;
    return it->second;
}

SjisText msg(std::string_view utf8) { return {sjis_literal(utf8)}; }

SjisText msg(std::string_view utf8_format, std::initializer_list<MessageArg> args) {
    const std::string& format = sjis_literal(utf8_format);
    std::string out;
    auto arg = args.begin();
    // Shift_JIS trail bytes never take the value of '%', so a byte scan is safe.
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        char spec = format[++i];
        if (spec == '%') {
            out += '%';
        } else if ((spec == 's' || spec == 'd') && arg != args.end()) {
            if (const auto* text = std::get_if<std::string_view>(&*arg)) out.append(*text);
            else out += std::to_string(std::get<int64_t>(*arg));
            ++arg;
        } else {
            out += '%';
            out += spec;
        }
    }
    return {std::move(out)};
}

namespace {

// The bytes from the third-last newline before `pos` up to `pos`, each newline
// followed by '|', the last one by '>'. Over the limit, whole leading lines are
// dropped first, then the start of the current line at a character boundary.
std::string compose_context(const char* b, int32_t pos) {
    int32_t start = pos;
    int newlines = 0;
    while (start > 0 && newlines < 3) {
        --start;
        if (b[start] == '\n') ++newlines;
    }
    if (newlines < 3) start = 0;
    int32_t last_newline = -1;
    for (int32_t i = pos - 1; i >= start; --i)
        if (b[i] == '\n') {
            last_newline = i;
            break;
        }
    while (pos - start > static_cast<int32_t>(ErrorContextLimit) && start < last_newline) {
        int32_t next = start + 1;
        while (next < last_newline && b[next] != '\n') ++next;
        start = next;
    }
    if (pos - start > static_cast<int32_t>(ErrorContextLimit)) {
        int32_t i = start;
        while (pos - i > static_cast<int32_t>(ErrorContextLimit))
            i += (is_sjis_lead_byte(static_cast<unsigned char>(b[i])) && i + 1 < pos) ? 2 : 1;
        start = i;
    }
    std::string out;
    out.reserve(static_cast<size_t>(pos - start) + 8);
    for (int32_t i = start; i < pos; ++i) {
        out += b[i];
        if (b[i] == '\n') out += i == last_newline ? '>' : '|';
    }
    return out;
}

std::string compose_text_at(const Core& state, std::string_view message_sjis, int32_t pos,
                            const std::string& file_name, int32_t line) {
    std::string text(message_sjis);
    text += "\n\n";
    text += file_name;
    text += " line:" + std::to_string(line) + "\n";
    text += compose_context(state.script.buffer.data(), pos);
    return text;
}

void save_error_slot_once(Core& state) {
    // An error while saving the error slot must not start another report.
    if (!state.reporting_error) {
        state.reporting_error = true;
        try {
            state.host->save_error_slot(state);
        } catch (const ScriptError&) {
            // The original error is the one the player needs to see.
        }
    }
}

}  // namespace

std::string compose_error_text(Core& state, std::string_view message_sjis) {
    int32_t pos = std::clamp(state.script_pos, 0, state.script.length);
    ScriptPosition where = locate_position(state.script, pos);
    return compose_text_at(state, message_sjis, pos, script_file_name(where.file), where.line);
}

void report_error(Core& state, std::string_view title_utf8, const SjisText& message) {
    save_error_slot_once(state);
    throw ScriptError{utf8_to_cp932(title_utf8), compose_error_text(state, message.bytes)};
}

void report_end_of_script(Core& state) {
    ScriptPlace end = last_script_line(state.script);
    state.script_pos = end.position;
    save_error_slot_once(state);
    throw ScriptError{sjis_literal("スクリプトエラー"),
                      compose_text_at(state, sjis_literal("ファイルの終端に達しました。"), end.position, end.file_name,
                                      end.line)};
}

namespace {

ScriptError composed_error(Core& state, std::string_view title_utf8, const SjisText& message) {
    return ScriptError{utf8_to_cp932(title_utf8), compose_error_text(state, message.bytes)};
}

}  // namespace

void run_with_resource_errors(Core& state, const std::function<void()>& body) {
    try {
        body();
    } catch (const FileTooLarge& e) {
        throw composed_error(state, "ロードエラー", msg("ファイル%sが大きすぎます。", {std::string_view(e.name)}));
    } catch (const std::bad_alloc&) {
        throw composed_error(state, "エラー", msg("メモリが足りません。"));
    } catch (const std::length_error&) {
        // A size beyond what a container can hold is memory that cannot be had.
        throw composed_error(state, "エラー", msg("メモリが足りません。"));
    }
}

}  // namespace kaleid
