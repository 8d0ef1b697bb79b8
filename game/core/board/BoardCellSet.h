#pragma once

#include <array>
#include <bit>
#include <cstdint>

// The position of the r-th set bit of byte b, at [b][r].
inline constexpr auto kSelectInByte = [] {
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned rank = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (((byte >> bit) & 1U) != 0) {
                table[byte][rank++] = static_cast<uint8_t>(bit);
            }
        }
    }
    return table;
}();

// `number` modulo `count`, for a count of 1 to 64, without a division: the board draws a random cell
// several times a turn, and a division takes tens of cycles where this takes two multiplications.
// The remainder is the high part of (number times the fraction 1 / count) times count, exact for
// every 32-bit number (Lemire, Kaser and Kurz, "Faster remainder by direct computation").
inline constexpr std::array<uint64_t, 65> kReciprocalOf = [] {
    std::array<uint64_t, 65> reciprocals{};
    for (uint64_t count = 1; count <= 64; ++count) {
        reciprocals[count] = ~uint64_t{0} / count + 1;
    }
    return reciprocals;
}();

constexpr uint32_t remainderBelow64(uint32_t number, uint32_t count) {
    const uint64_t fraction = kReciprocalOf[count] * number;
    // The high 64 bits of fraction * count, from its two 32-bit halves (count has 7 bits at most).
    return static_cast<uint32_t>(((fraction >> 32U) * count + (((fraction & 0xFFFFFFFFU) * count) >> 32U)) >>
                                 32U);
}

// A set of board cells as one bit per cell (bit n for cell n). The board rules keep the cells of
// each value as such sets, so that "the empty cells", "the k-th empty cell" or "the nearest block
// to the right" take a few instructions instead of a pass over the board. Iterating visits the
// cells in ascending order.
class BoardCellSet {
public:
    class Iterator {
    public:
        explicit constexpr Iterator(uint64_t rest) : rest_(rest) {}
        int operator*() const { return std::countr_zero(rest_); }
        Iterator& operator++() {
            rest_ &= rest_ - 1;
            return *this;
        }
        friend bool operator==(Iterator, Iterator) = default;

    private:
        uint64_t rest_;
    };

    constexpr BoardCellSet() = default;
    explicit constexpr BoardCellSet(uint64_t bits) : bits_(bits) {}
    static constexpr BoardCellSet of(int cell) { return BoardCellSet(uint64_t{1} << cell); }

    constexpr uint64_t bits() const { return bits_; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool contains(int cell) const { return ((bits_ >> cell) & 1U) != 0; }
    Iterator begin() const { return Iterator(bits_); }
    static Iterator end() { return Iterator(0); }

    int size() const { return static_cast<int>(bytePrefixCounts() >> 56U); }

    // The cell at `index` in ascending order; `index` below size().
    int at(int index) const { return at(index, bytePrefixCounts()); }
    // The cell at `number` modulo size(), as the board picks a random cell; the set is not empty.
    int pick(uint32_t number) const {
        const uint64_t prefix = bytePrefixCounts();
        return at(static_cast<int>(remainderBelow64(number, static_cast<uint32_t>(prefix >> 56U))), prefix);
    }

    // The set with its counts by byte worked out once, for several lookups by index.
    class Ranked {
    public:
        explicit Ranked(BoardCellSet set) : bits_(set.bits()), prefix_(set.bytePrefixCounts()) {}
        int size() const { return static_cast<int>(prefix_ >> 56U); }
        int at(int index) const { return BoardCellSet(bits_).at(index, prefix_); }

    private:
        uint64_t bits_;
        uint64_t prefix_;
    };

    constexpr BoardCellSet operator&(BoardCellSet other) const { return BoardCellSet(bits_ & other.bits_); }
    constexpr BoardCellSet operator|(BoardCellSet other) const { return BoardCellSet(bits_ | other.bits_); }
    constexpr BoardCellSet without(BoardCellSet other) const { return BoardCellSet(bits_ & ~other.bits_); }
    friend constexpr bool operator==(BoardCellSet, BoardCellSet) = default;

private:
    static constexpr uint64_t kOnes = 0x0101010101010101ULL;
    static constexpr uint64_t kHighs = 0x8080808080808080ULL;

    // Counts by byte, summed up to each byte. Written out rather than std::popcount, which needs a
    // library call on processors without a population count instruction.
    uint64_t bytePrefixCounts() const {
        uint64_t counts = bits_ - ((bits_ >> 1U) & 0x5555555555555555ULL);
        counts = (counts & 0x3333333333333333ULL) + ((counts >> 2U) & 0x3333333333333333ULL);
        counts = (counts + (counts >> 4U)) & 0x0F0F0F0F0F0F0F0FULL;
        return counts * kOnes;
    }

    // Without a branch on the cells, which are random where the board picks one.
    int at(int index, uint64_t prefix) const {
        // Byte i of the prefix counts holds the cells of bytes 0 to i. Bytes holding at most `index`
        // cells come wholly before the wanted one; a borrow-free subtraction marks them.
        const uint64_t before = ((kOnes * static_cast<uint64_t>(index)) | kHighs) - prefix;
        const auto byte = static_cast<unsigned>((((before & kHighs) >> 7U) * kOnes) >> 56U);
        const auto rank =
            static_cast<unsigned>(index) - static_cast<unsigned>(((prefix << 8U) >> (8U * byte)) & 0xFFU);
        const auto inByte = static_cast<unsigned>((bits_ >> (8U * byte)) & 0xFFU);
        return static_cast<int>(8U * byte + kSelectInByte[inByte][rank]);
    }

    uint64_t bits_ = 0;
};
