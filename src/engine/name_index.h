// Name lookups made at every statement (commands, user subroutines, aliases):
// open addressing with a hash that suits short names, searched with views
// into the script buffer so that nothing is copied to look a name up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaleid {

uint32_t name_hash(std::string_view name);

class NameIndex {
  public:
    // A name that is already present keeps its first value.
    void insert(std::string_view name, int32_t value);
    // The value of a name, or nullptr.
    const int32_t* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear();

  private:
    struct Slot {
        std::string name;
        uint32_t hash = 0;
        int32_t value = 0;
        bool used = false;
    };
    std::vector<Slot> slots_;  // a power of two, at most half full
    size_t count_ = 0;

    void grow();
};

}  // namespace kaleid
