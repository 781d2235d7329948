/*
 * Builds the menu tree, looks items up in it, edits it and copies it for drawing. Lookups, check
 * marks and the drawing copy all walk the tree recursively, so an item is found at whatever depth
 * it sits. Submenus share the identifier -1, which is why functions that take an identifier turn
 * negative ones away before searching. Texts stay in Shift_JIS inside the model and become UTF-8
 * only in the copy made by `menu_bar_for`.
 */
#include "shell/menu_model.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/errors.h"
#include "platform/text_codec.h"

namespace kaleid {
namespace {

MenuItem command(std::string_view utf8, int32_t id, bool checked = false) {
    return MenuItem{sjis_literal(utf8), id, checked, {}};
}

MenuItem submenu(std::string_view utf8, std::vector<MenuItem> children) {
    return MenuItem{sjis_literal(utf8), -1, false, std::move(children)};
}

// The fonts' identifiers are their places in the list, so only the first
// MenuFontLimit can have one.
std::vector<MenuItem> font_items(const std::vector<std::string>& fonts) {
    std::vector<MenuItem> items;
    size_t count = std::min<size_t>(fonts.size(), MenuFontLimit);
    for (size_t i = 0; i < count; ++i)
        items.push_back(MenuItem{fonts[i].substr(0, MenuFontNameBytes), static_cast<int32_t>(i), false, {}});
    return items;
}

// One depth-first search serves both const and mutable trees; `Found` carries the constness. An
// item is compared before its children, so of two items with the same identifier the one higher up
// in reading order wins. The pointer leads into a vector and doesn't survive an insertion or
// removal there.
template <typename Items, typename Found>
Found* find_in(Items& items, int32_t id) {
    for (auto& item : items) {
        if (item.id == id) return &item;
        if (Found* inner = find_in<Items, Found>(item.children, id)) return inner;
    }
    return nullptr;
}

void collect_checked(const std::vector<MenuItem>& items, std::vector<int32_t>& out) {
    for (const MenuItem& item : items) {
        // A submenu's own mark is left out, as its -1 names no command, but its children are still
        // visited.
        if (item.checked && !item.is_submenu()) out.push_back(item.id);
        collect_checked(item.children, out);
    }
}

MenuBarItem bar_item(const MenuItem& item) {
    MenuBarItem out{cp932_to_utf8(item.text), item.id, item.checked, {}};
    for (const MenuItem& child : item.children) out.children.push_back(bar_item(child));
    return out;
}

// Folds only A to Z, so the result doesn't depend on the locale and other bytes must match
// exactly.
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// The order of the items matters beyond looks: `remove_auto_mode_items` expects the volume dialog
// as the third child of its submenu, and `insert_menu_item` goes down through the first submenu it
// meets. One item of each either-or group starts out checked.
MenuModel default_menu(const std::vector<std::string>& fonts) {
    std::vector<MenuItem> font_menu = font_items(fonts);
    font_menu.push_back(command("デフォルト", menu_id::DefaultFont, true));
    MenuModel menu;
    menu.items = {
        submenu("画面", {command("フルスクリーン", menu_id::FullScreen), command("ウィンドウ", menu_id::Window, true)}),
        MenuItem{sjis_literal("フォント"), -1, false, std::move(font_menu)},
        submenu("表示形式",
                {command("デフォルト", menu_id::PageDisplayOff, true), command("一ページごと", menu_id::PageDisplayOn)}),
        submenu("文字速度", {command("低速", menu_id::TextSlow), command("普通", menu_id::TextNormal, true),
                             command("高速", menu_id::TextFast)}),
        submenu("ボリューム", {command("オン", menu_id::SoundOn, true), command("オフ", menu_id::SoundOff),
                               command("ボリューム", menu_id::Volume)}),
        command("選択肢まで進む", menu_id::Skip),
        command("オートモード", menu_id::AutoMode),
        submenu("CD-DA", {command("演奏ドライブ選択", menu_id::CdDrive),
                          submenu("CD-DA再生", {command("オン", menu_id::CdOn, true), command("オフ", menu_id::CdOff)})}),
        command("バージョン情報", menu_id::Version),
        command("終了", menu_id::End),
    };
    return menu;
}

MenuItem font_submenu(std::string_view text, const std::vector<std::string>& fonts) {
    // `text` is stored unconverted, so the caller passes Shift_JIS. Unlike in `default_menu`, the
    // default font comes before the installed ones.
    MenuItem item{std::string(text), -1, false, {command("デフォルト", menu_id::DefaultFont, true)}};
    for (MenuItem& font : font_items(fonts)) item.children.push_back(std::move(font));
    return item;
}

MenuItem* find_menu_item(MenuModel& menu, int32_t id) {
    return find_in<std::vector<MenuItem>, MenuItem>(menu.items, id);
}

const MenuItem* find_menu_item(const MenuModel& menu, int32_t id) {
    return find_in<const std::vector<MenuItem>, const MenuItem>(menu.items, id);
}

void set_menu_check(MenuModel& menu, int32_t id, bool checked) {
    // Without this test, -1 would match the first submenu and put a mark on it.
    if (id < 0) return;
    if (MenuItem* item = find_menu_item(menu, id)) item->checked = checked;
}

bool menu_checked(const MenuModel& menu, int32_t id) {
    const MenuItem* item = id < 0 ? nullptr : find_menu_item(menu, id);
    return item && item->checked;
}

std::vector<int32_t> checked_menu_ids(const MenuModel& menu) {
    std::vector<int32_t> ids;
    collect_checked(menu.items, ids);
    // Sorted, so the same marks give the same list however the menu is arranged.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool insert_menu_item(MenuModel& menu, MenuItem item, int32_t depth) {
    std::vector<MenuItem>* level = &menu.items;
    // Each turn enters the first submenu of the current level. In the default menu, depth 1 puts
    // the item at the top of the first submenu; depth 2 fails, because that one holds only
    // commands. On failure the menu is unchanged.
    for (int32_t d = 0; d < depth; ++d) {
        auto sub = std::find_if(level->begin(), level->end(), [](const MenuItem& i) { return i.is_submenu(); });
        if (sub == level->end()) return false;
        level = &sub->children;
    }
    level->insert(level->begin(), std::move(item));
    return true;
}

bool delete_bar_item(MenuModel& menu, int32_t position) {
    if (position < 0 || static_cast<size_t>(position) >= menu.items.size()) return false;
    menu.items.erase(menu.items.begin() + position);
    return true;
}

void remove_auto_mode_items(MenuModel& menu) {
    // Walks the positions as they are after each removal, as the bar is
    // looked at again after every deletion.
    for (size_t position = 0; position < 10 && position < menu.items.size(); ++position) {
        MenuItem& item = menu.items[position];
        if (item.id == menu_id::AutoMode) {
            menu.items.erase(menu.items.begin() + static_cast<std::ptrdiff_t>(position));
            // When the removed item was the last, nothing is left at this position, and the access
            // below would run past the end.
            if (position >= menu.items.size()) break;
        }
        // Looked up again because a removal moves the next item here. In the default menu, auto
        // mode at position 6 gives way to the CD submenu, which is then checked for the volume
        // dialog in the same turn.
        MenuItem& here = menu.items[position];
        if (here.children.size() >= 3 && here.children[2].id == menu_id::Volume)
            here.children.erase(here.children.begin() + 2);
    }
}

MenuBar menu_bar_for(const MenuModel& menu) {
    MenuBar bar;
    for (const MenuItem& item : menu.items) bar.items.push_back(bar_item(item));
    return bar;
}

std::optional<int32_t> menu_keyword_command(std::string_view keyword) {
    // The array size must equal the number of entries: a spare one would have an empty name and
    // identifier 0, so an empty keyword would choose the first font.
    static constexpr std::array<std::pair<std::string_view, int32_t>, 21> keywords{{
        {"RESET", menu_id::Reset},        {"END", menu_id::End},
        {"FULL", menu_id::FullScreen},    {"WINDOW", menu_id::Window},
        {"VERSION", menu_id::Version},    {"SKIP", menu_id::Skip},
        {"AUTO", menu_id::AutoMode},      {"CDDRIVE", menu_id::CdDrive},
        {"DWAVEVOLUME", menu_id::Volume}, {"KIDOKUON", menu_id::KidokuOn},
        {"TEXTSPEED", menu_id::TextSpeed}, {"WAVEON", menu_id::SoundOn},
        {"WAVEOFF", menu_id::SoundOff},   {"CDON", menu_id::CdOn},
        {"CDOFF", menu_id::CdOff},        {"TEXTSLOW", menu_id::TextSlow},
        {"TEXTMIDDLE", menu_id::TextNormal}, {"TEXTFAST", menu_id::TextFast},
        {"CLICKDEF", menu_id::PageDisplayOff}, {"CLICKPAGE", menu_id::PageDisplayOn},
        {"KIDOKUOFF", menu_id::KidokuOff},
    }};
    for (const auto& [name, id] : keywords)
        if (same_letters(name, keyword)) return id;
    return std::nullopt;
}

}  // namespace kaleid
