// The menu's tree: the built-in bar, check marks, custom items and removals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/menu_model.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Builds menu trees, changes them through the model's functions and compares the bar texts, ids
// and check marks that result. Item texts are Shift-JIS, so this helper turns them into UTF-8
// before they are compared with the literals. Most tests start from default_menu; the insertion
// test starts from an empty one to show the order plainly.
std::vector<std::string> bar_texts(const MenuModel& menu) {
    std::vector<std::string> out;
    for (const MenuItem& item : menu.items) out.push_back(to_utf8(item.text));
    return out;
}

TEST(MenuModel, BuiltInBarWithFontsBeforeDefault) {
    MenuModel menu = default_menu({to_sjis("ゴシックA"), to_sjis("明朝B")});
    EXPECT_EQ(bar_texts(menu), (std::vector<std::string>{"画面", "フォント", "表示形式", "文字速度", "ボリューム",
                                                         "選択肢まで進む", "オートモード", "CD-DA", "バージョン情報",
                                                         "終了"}));
    const MenuItem& fonts = menu.items[1];
    ASSERT_EQ(fonts.children.size(), 3u);
    // A font's id is its index in the list passed in, and the default font follows the last of
    // them.
    EXPECT_EQ(fonts.children[0].id, 0);
    EXPECT_EQ(to_utf8(fonts.children[1].text), "明朝B");
    EXPECT_EQ(fonts.children[2].id, menu_id::DefaultFont);
    // The order counts here as well. By the keyword table at the end, 40003 is the window mode,
    // 40008 clickdef, 40015 textmiddle, 40017 waveon and 40021 cdon.
    EXPECT_EQ(checked_menu_ids(menu), (std::vector<int32_t>{40003, 40004, 40008, 40015, 40017, 40021}));
    ASSERT_NE(find_menu_item(menu, menu_id::CdOff), nullptr);  // two levels down
}

TEST(MenuModel, NoMoreThanFourHundredFonts) {
    std::vector<std::string> fonts(450, "F");
    MenuModel menu = default_menu(fonts);
    // Of 450 fonts the first 400 are kept, with ids 0 to 399, and the default font makes 401.
    EXPECT_EQ(menu.items[1].children.size(), 401u);
    EXPECT_EQ(menu.items[1].children[399].id, 399);
    EXPECT_EQ(font_submenu("f", fonts).children.size(), 401u);
}

TEST(MenuModel, ChecksFollowTheirItems) {
    MenuModel menu = default_menu({});
    set_menu_check(menu, menu_id::FullScreen, true);
    // The test clears the window mark itself, so it doesn't rely on the two modes excluding each
    // other.
    set_menu_check(menu, menu_id::Window, false);
    set_menu_check(menu, 12345, true);  // no such item: nothing happens
    set_menu_check(menu, -1, true);
    EXPECT_TRUE(menu_checked(menu, menu_id::FullScreen));
    EXPECT_FALSE(menu_checked(menu, menu_id::Window));
    EXPECT_FALSE(menu_checked(menu, 12345));
    // The bar built for display has its labels in UTF-8 already and takes over the marks set
    // above.
    MenuBar bar = menu_bar_for(menu);
    EXPECT_EQ(bar.items[0].label_utf8, "画面");
    EXPECT_TRUE(bar.items[0].children[0].checked);
}

TEST(MenuModel, InsertedItemsGoToTheTopOfTheirLevel) {
    MenuModel menu;
    ASSERT_TRUE(insert_menu_item(menu, MenuItem{"end", menu_id::End, false, {}}, 0));
    ASSERT_TRUE(insert_menu_item(menu, MenuItem{"sub", -1, false, {}}, 0));
    // Level 1 goes into the item then at the top of the bar, which is "sub". Later insertions land
    // in front of earlier ones, so "window" ends up before "full", and a menu is built from its
    // last item to its first.
    ASSERT_TRUE(insert_menu_item(menu, MenuItem{"full", menu_id::FullScreen, false, {}}, 1));
    ASSERT_TRUE(insert_menu_item(menu, MenuItem{"window", menu_id::Window, false, {}}, 1));
    ASSERT_TRUE(insert_menu_item(menu, MenuItem{"reset", menu_id::Reset, false, {}}, 0));
    EXPECT_EQ(bar_texts(menu), (std::vector<std::string>{"reset", "sub", "end"}));
    ASSERT_EQ(menu.items[1].children.size(), 2u);
    EXPECT_EQ(menu.items[1].children[0].text, "window");
    // By now "reset" is at the top and has no children, and an insertion at level 2 is refused.
    EXPECT_FALSE(insert_menu_item(menu, MenuItem{"deep", menu_id::End, false, {}}, 2));
}

TEST(MenuModel, DeletingBarItems) {
    MenuModel menu = default_menu({});
    EXPECT_TRUE(delete_bar_item(menu, 0));
    EXPECT_EQ(to_utf8(menu.items[0].text), "フォント");
    // Nine items are left after the deletion, so 8 is the last valid index and 9 is just past the
    // end.
    for (int32_t bad : {-1, 9, 100}) EXPECT_FALSE(delete_bar_item(menu, bad)) << bad;
    EXPECT_EQ(menu.items.size(), 9u);
}

TEST(MenuModel, WithoutAutoModeItsItemsGo) {
    MenuModel menu = default_menu({});
    remove_auto_mode_items(menu);
    EXPECT_EQ(find_menu_item(menu, menu_id::AutoMode), nullptr);
    EXPECT_EQ(find_menu_item(menu, menu_id::Volume), nullptr);
    // The bar goes from ten items to nine. Auto mode stood behind index 4, so the volume menu
    // keeps its place and loses an entry of its own.
    EXPECT_EQ(menu.items.size(), 9u);
    EXPECT_EQ(menu.items[4].children.size(), 2u);
}

TEST(MenuModel, Keywords) {
    struct Case {
        const char* word;
        int32_t id;
    };
    // Case doesn't matter: "RESET", "Full" and "end" are all found.
    for (const Case& c : std::vector<Case>{{"RESET", 40028}, {"end", 40001}, {"Full", 40002}, {"WINDOW", 40003},
                                           {"version", 40005}, {"skip", 40006}, {"auto", 40019},
                                           {"cddrive", 40020}, {"dwavevolume", 40024}, {"kidokuon", 40025},
                                           {"kidokuoff", 40026}, {"textspeed", 40030}, {"waveon", 40017},
                                           {"waveoff", 40018}, {"cdon", 40021}, {"cdoff", 40022},
                                           {"textslow", 40014}, {"textmiddle", 40015}, {"textfast", 40016},
                                           {"clickdef", 40008}, {"clickpage", 40007}}) {
        ASSERT_TRUE(menu_keyword_command(c.word).has_value()) << c.word;
        EXPECT_EQ(*menu_keyword_command(c.word), c.id) << c.word;
    }
    // Words must match in full, so neither the shortened "ful" nor the longer "resets" is taken
    // for its neighbour.
    for (const char* word : {"font", "sub", "", "resets", "ful"}) EXPECT_FALSE(menu_keyword_command(word)) << word;
}

}  // namespace
}  // namespace kaleid::test
