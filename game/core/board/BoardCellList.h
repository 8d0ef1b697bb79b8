#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// An ordered list of cell indices with a fixed capacity, so the board rules never allocate; a byte
// per cell keeps it small to copy. Callers keep within the capacity (the board has 36 cells; the
// vacancy list holds at most 3).
template <std::size_t Capacity> class BoardCellList {
public:
    int size() const { return static_cast<int>(size_); }
    bool empty() const { return size_ == 0; }
    static constexpr int capacity() { return static_cast<int>(Capacity); }

    int operator[](int index) const { return cells_[static_cast<std::size_t>(index)]; }
    const int8_t* begin() const { return cells_.data(); }
    const int8_t* end() const { return cells_.data() + size_; }
    int8_t* begin() { return cells_.data(); }
    int8_t* end() { return cells_.data() + size_; }

    void push_back(int cell) { cells_[size_++] = static_cast<int8_t>(cell); }
    // Appends `cell` only when `keep`, without a branch; needs one free slot even when not kept.
    void pushIf(int cell, bool keep) {
        cells_[size_] = static_cast<int8_t>(cell);
        size_ += keep ? 1U : 0U;
    }
    void clear() { size_ = 0; }

    // Removes the entry at `index`, keeping the order of the others. Every slot is looked at, however
    // many are used, so that a random `index` meets no branch: meant for short lists.
    void erase(int index) {
        for (std::size_t i = 0; i + 1 < Capacity; ++i) {
            cells_[i] = i < static_cast<std::size_t>(index) ? cells_[i] : cells_[i + 1];
        }
        --size_;
    }

    bool contains(int cell) const {
        for (int entry : *this) {
            if (entry == cell) {
                return true;
            }
        }
        return false;
    }

    // Removes the first occurrence of `cell`; false when it is not listed. Looks at every slot too.
    bool removeFirst(int cell) {
        std::size_t found = size_;
        for (std::size_t i = Capacity; i-- > 0;) {
            found = i < size_ && cells_[i] == cell ? i : found;
        }
        if (found == size_) {
            return false;
        }
        erase(static_cast<int>(found));
        return true;
    }

    friend bool operator==(const BoardCellList& a, const BoardCellList& b) {
        if (a.size_ != b.size_) {
            return false;
        }
        for (std::size_t i = 0; i < a.size_; ++i) {
            if (a.cells_[i] != b.cells_[i]) {
                return false;
            }
        }
        return true;
    }

private:
    std::array<int8_t, Capacity> cells_{};
    uint8_t size_ = 0;
};
