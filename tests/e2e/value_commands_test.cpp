// The real binary, headless: message boxes answered from the input file, and
// programs started by shell and winexec receiving their text as plain
// arguments, never through a shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <thread>

#include "support/game_dir.h"

namespace kaleid::test {
namespace {

TEST(ValueCommandsE2e, MessageBoxesTakeTheQueuedAnswers) {
    GameDir game, io;
    game.write_script("0.txt",
                      "*define\ngame\n*start\n"
                      "mesbox \"お知らせです\",\"題名\"\n"
                      "yesnobox %1,\"続けますか\",\"確認\"\n"
                      "yesnobox %2,\"q\",\"t\"\n"
                      "okcancelbox %3,\"q\",\"t\"\n"
                      "okcancelbox %4,\"q\",\"t\"\n"
                      "yesnobox %5,\"q\",\"t\"\n"
                      "end\n");
    io.write_bytes("input.txt", "answer ok\nanswer no\nanswer yes\nanswer cancel\nanswer ok\n");
    RunResult r = run_kaleid(game, {"--input", io.file("input.txt")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Json dump = parse_json(r.dump);
    EXPECT_FALSE(dump["numeric"].has("1"));  // No
    EXPECT_EQ(dump["numeric"]["2"].number, 1);
    EXPECT_FALSE(dump["numeric"].has("3"));  // Cancel
    EXPECT_EQ(dump["numeric"]["4"].number, 1);
    EXPECT_EQ(dump["numeric"]["5"].number, 1);  // nothing queued: Yes
    EXPECT_NE(r.err.find("題名\nお知らせです\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("確認\n続けますか\n"), std::string::npos) << r.err;
}

// A directory put in front of PATH for one test, holding fake programs that
// record their arguments one a line.
class FakePrograms {
public:
    FakePrograms() : old_path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", (bin_.path() + ":" + old_path_).c_str(), 1);
    }
    ~FakePrograms() { ::setenv("PATH", old_path_.c_str(), 1); }

    // After `delay` seconds the program writes its arguments into
    // `record_dir`/`name`-<pid>, the file appearing whole, and then leaves the
    // mark `name`.done there.
    void add(const std::string& name, const std::string& record_dir, const std::string& delay = "0") {
        bin_.write_bytes(name,
                         "#!/bin/sh\nsleep " + delay + "\nout=\"" + record_dir + "/" + name + "-$$\"\n" +
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.part\"\nmv \"$out.part\" \"$out\"\n" +
                             ": > \"" + record_dir + "/" + name + ".done\"\n");
        ::chmod(bin_.file(name).c_str(), 0755);
    }

private:
    GameDir bin_;
    std::string old_path_;
};

// The contents of the finished record files of a program, sorted; waits up to
// ten seconds for `count` of them.
std::vector<std::string> records(const std::string& dir, const std::string& name, size_t count) {
    std::vector<std::string> found;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        found.clear();
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string file = e->d_name;
                if (file.rfind(name + "-", 0) != 0 || file.find(".part") != std::string::npos) continue;
                found.push_back(file);
            }
            ::closedir(d);
        }
        if (found.size() >= count || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<std::string> contents;
    for (const std::string& file : found) {
        FILE* f = std::fopen((dir + "/" + file).c_str(), "rb");
        std::string text;
        char buffer[4096];
        size_t n;
        while (f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        if (f) std::fclose(f);
        contents.push_back(text);
    }
    std::sort(contents.begin(), contents.end());
    return contents;
}

TEST(ValueCommandsE2e, ShellOpensWithXdgOpenAsOneArgument) {
    GameDir game, record;
    FakePrograms fakes;
    fakes.add("xdg-open", record.path());
    game.write_bytes("Docs/Read Me.txt", "x");
    game.write_script("0.txt",
                      "*define\ngame\n*start\n"
                      "shell \"docs\\read me.TXT\"\n"
                      "shell \"http://example.com/a;b $(touch pwned) `touch pwned2` | tee x & y\"\n"
                      "shell \"-v\"\n"
                      "shell \"\"\n"
                      "end\n");
    RunResult r = run_kaleid(game);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> seen = records(record.path(), "xdg-open", 3);
    std::vector<std::string> expected = {"./-v\n", "Docs/Read Me.txt\n",
                                         "http://example.com/a;b $(touch pwned) `touch pwned2` | tee x & y\n"};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(game.exists("pwned"));
    EXPECT_FALSE(game.exists("pwned2"));
}

TEST(ValueCommandsE2e, WinexecSplitsTheCommandLineAndWaitsForTheProgramToEnd) {
    GameDir game;
    FakePrograms fakes;
    fakes.add("recorder", game.path(), "0.2");
    // A script's quoted strings cannot hold a double quote; a file can.
    game.write_script("cmd.txt", "recorder \"a b\" ;rm $(touch pwned) `touch pwned2` | x > y 'q' 表 C:\\dir\\");
    game.write_script("0.txt",
                      "*define\ngame\n*start\n"
                      "readfile $0,\"cmd.txt\"\n"
                      "winexec $0,1\n"
                      "fileexist %1,\"recorder.done\"\n"
                      "end\n");
    RunResult r = run_kaleid(game);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The script went on only after the program had ended.
    EXPECT_EQ(parse_json(r.dump)["numeric"]["1"].number, 1);
    std::vector<std::string> seen = records(game.path(), "recorder", 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "a b\n;rm\n$(touch\npwned)\n`touch\npwned2`\n|\nx\n>\ny\n'q'\n表\nC:\\dir\\\n");
    EXPECT_FALSE(game.exists("pwned"));
    EXPECT_FALSE(game.exists("pwned2"));
    EXPECT_FALSE(game.exists("y"));
}

}  // namespace
}  // namespace kaleid::test
