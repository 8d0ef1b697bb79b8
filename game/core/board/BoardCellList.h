#pragma once

#include <array>
#include <cstddef>

// An ordered list of cell indices with a fixed capacity, so the board rules never allocate.
// Callers keep within the capacity (the board has 36 cells; the vacancy list holds at most 3).
template <std::size_t Capacity> class BoardCellList {
public:
    int size() const { return size_; }
    bool empty() const { return size_ == 0; }
    static constexpr int capacity() { return static_cast<int>(Capacity); }

    int operator[](int index) const { return cells_[static_cast<std::size_t>(index)]; }
    const int* begin() const { return cells_.data(); }
    const int* end() const { return cells_.data() + size_; }

    void push_back(int cell) { cells_[static_cast<std::size_t>(size_++)] = cell; }
    void clear() { size_ = 0; }

    // Removes the entry at `index`, keeping the order of the others.
    void erase(int index) {
        for (int i = index; i + 1 < size_; ++i) {
            cells_[static_cast<std::size_t>(i)] = cells_[static_cast<std::size_t>(i + 1)];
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

    // Removes the first occurrence of `cell`; false when it is not listed.
    bool removeFirst(int cell) {
        for (int i = 0; i < size_; ++i) {
            if (cells_[static_cast<std::size_t>(i)] == cell) {
                erase(i);
                return true;
            }
        }
        return false;
    }

    friend bool operator==(const BoardCellList& a, const BoardCellList& b) {
        if (a.size_ != b.size_) {
            return false;
        }
        for (int i = 0; i < a.size_; ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

private:
    std::array<int, Capacity> cells_{};
    int size_ = 0;
};
