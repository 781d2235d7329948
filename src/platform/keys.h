// Windows virtual-key codes: scripts see key numbers in this code space, so the
// backends translate their own key events into it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kaleid::vk {

constexpr int32_t LeftButton = 0x01;
constexpr int32_t RightButton = 0x02;
constexpr int32_t Back = 0x08;
constexpr int32_t Tab = 0x09;
constexpr int32_t Return = 0x0D;
constexpr int32_t Shift = 0x10;
constexpr int32_t Control = 0x11;
constexpr int32_t Menu = 0x12;  // Alt
constexpr int32_t Escape = 0x1B;
constexpr int32_t Space = 0x20;
constexpr int32_t Prior = 0x21;  // Page Up
constexpr int32_t Next = 0x22;   // Page Down
constexpr int32_t End = 0x23;
constexpr int32_t Home = 0x24;
constexpr int32_t Left = 0x25;
constexpr int32_t Up = 0x26;
constexpr int32_t Right = 0x27;
constexpr int32_t Down = 0x28;
constexpr int32_t Insert = 0x2D;
constexpr int32_t Delete = 0x2E;
constexpr int32_t Digit0 = 0x30;  // '0' … '9' are 0x30 … 0x39
constexpr int32_t LetterA = 0x41;  // 'A' … 'Z' are 0x41 … 0x5A
constexpr int32_t F1 = 0x70;       // F1 … F12 are 0x70 … 0x7B
constexpr int32_t KeyCount = 256;

// The key names of the scripted-input format ("return", "f5", "a", "7" …).
std::optional<int32_t> key_from_name(std::string_view name);

}  // namespace kaleid::vk
