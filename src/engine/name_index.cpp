/*
 * A hash table with linear probing: insert and find start at the hash's low bits and step slot by
 * slot, wrapping at the end. Names are never removed singly, so the first free slot proves a name
 * absent.
 */
#include "engine/name_index.h"

namespace kaleid {

uint32_t name_hash(std::string_view name) {
    // FNV-1a: a byte loop is cheaper than a general-purpose hash for names
    // of a few bytes.
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

void NameIndex::insert(std::string_view name, int32_t value) {
    // Growing first keeps half the slots free, so every probe ends. An empty table gets 16 slots;
    // the ninth name (18 > 16) makes it 32.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    uint32_t h = name_hash(name);
    size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (!slot.used) {
            slot = Slot{std::string(name), h, value, true};
            ++count_;
            return;
        }
        if (slot.hash == h && slot.name == name) return;
    }
}

const int32_t* NameIndex::find(std::string_view name) const {
    if (count_ == 0) return nullptr;
    uint32_t h = name_hash(name);
    size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (!slot.used) return nullptr;
        if (slot.hash == h && slot.name == name) return &slot.value;
    }
}

void NameIndex::clear() {
    slots_.clear();
    count_ = 0;
}

void NameIndex::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    size_t mask = slots_.size() - 1;
    for (Slot& slot : old) {
        if (!slot.used) continue;
        // The mask has changed, so each name is placed anew from its stored hash.
        size_t i = slot.hash & mask;
        while (slots_[i].used) i = (i + 1) & mask;
        slots_[i] = std::move(slot);
    }
}

}  // namespace kaleid
