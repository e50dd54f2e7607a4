#pragma once

// Where every choice of the monkey comes from: the seed's engine, or the fuzz target's bytes.
// One source for all of them, drawn in the walk's order, so a seed (or an input) walks one way.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace tresk::testkit {

class MonkeyChoices {
public:
    explicit MonkeyChoices(uint64_t seed) : rng_(seed) {}

    // 0 to n - 1 (0 when n is 0 or 1); with the bytes used up, 0 and dry() from then on.
    uint64_t draw(uint64_t n) {
        if (n <= 1) return 0;
        if (!bytesMode_) return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_);
        uint64_t v = 0;
        const int need = n <= 256 ? 1 : n <= 65536 ? 2 : 4;
        for (int i = 0; i < need; ++i) {
            if (bytesLeft_ == 0) {
                dry_ = true;
                return 0;
            }
            v = (v << 8) | *bytes_++;
            --bytesLeft_;
        }
        return v % n;
    }
    bool chance(int percent) { return static_cast<int>(draw(100)) < percent; }
    template <class T>
    const T& oneOf(const std::vector<T>& v) {
        return v[static_cast<size_t>(draw(v.size()))];
    }
    // Half the time one not `taken` yet (a class or code not opened yet, a way whose box has no
    // Yes judged), so a run covers them all soon.
    template <class T, class Taken>
    const T& pickPreferringNew(const std::vector<T>& all, const Taken& taken) {
        if (chance(50)) {
            std::vector<const T*> fresh;
            for (const T& v : all)
                if (!taken(v)) fresh.push_back(&v);
            if (!fresh.empty()) return *fresh[static_cast<size_t>(draw(fresh.size()))];
        }
        return oneOf(all);
    }

    // Draws from these bytes from now on instead of the engine.
    void chooseFrom(const uint8_t* data, size_t size) {
        bytes_ = data;
        bytesLeft_ = size;
        bytesMode_ = true;
        dry_ = false;
    }
    // True once the bytes can give no more steps.
    bool usedUp() const { return bytesMode_ && (dry_ || bytesLeft_ == 0); }

private:
    std::mt19937_64 rng_;
    const uint8_t* bytes_ = nullptr;
    size_t bytesLeft_ = 0;
    bool bytesMode_ = false;
    bool dry_ = false;
};

}  // namespace tresk::testkit
