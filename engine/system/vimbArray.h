// Growable array used throughout the engine and the game. It grows to the requested size
// plus 32 elements, so appends reallocate once every 32. Elements beyond the count are kept
// at their zero (value-initialised) state, so reading past the end with At yields zeros.
// The array owns its block, not what pointer elements point to.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>

template <typename T>
class vimbArray {
public:
    T* items = nullptr;    // null until the first growth
    int32_t capacity = 0;  // elements in the block
    int32_t count = 0;     // elements in use

    vimbArray() = default;
    ~vimbArray() { Free(); }

    vimbArray(const vimbArray& o) { CopyFrom(o); }
    vimbArray& operator=(const vimbArray& o)
    {
        if (this != &o) {
            Free();
            CopyFrom(o);
        }
        return *this;
    }
    vimbArray(vimbArray&& o) noexcept { Steal(o); }
    vimbArray& operator=(vimbArray&& o) noexcept
    {
        if (this != &o) {
            Free();
            Steal(o);
        }
        return *this;
    }

    void Init(int32_t n)
    {
        Free();
        if (n != 0) Reserve(n);
    }

    // Grows even when n equals the capacity.
    void Reserve(int32_t n)
    {
        if (n < capacity) return;
        T* block = new T[std::size_t(n) + 32]();
        for (int32_t i = 0; i < count; ++i) block[i] = std::move(items[i]);
        delete[] items;
        items = block;
        capacity = n + 32;
    }

    // Extends the array when i is at or past the end.
    T& At(int32_t i)
    {
        assert(i >= 0);
        if (capacity < i + 1) Reserve(i + 1);
        if (i >= count) count = i + 1;
        return items[i];
    }

    T Append(const T& e)
    {
        Reserve(count + 1);
        items[count++] = e;
        return e;
    }

    // Returns a zero element (null for pointer arrays) when i is out of range.
    T RemoveAt(int32_t i)
    {
        if (i < 0 || i >= count) return T();
        T e = std::move(items[i]);
        for (int32_t k = i + 1; k < count; ++k) items[k - 1] = std::move(items[k]);
        items[--count] = T();
        return e;
    }

    int32_t Count() const { return count; }

    // Keeps the block; the vacated elements go back to zero.
    void Clear()
    {
        for (int32_t i = 0; i < count; ++i) items[i] = T();
        count = 0;
    }

    void Free()
    {
        delete[] items;
        items = nullptr;
        capacity = 0;
        count = 0;
    }

private:
    void CopyFrom(const vimbArray& o)
    {
        if (o.capacity == 0) return;
        items = new T[std::size_t(o.capacity)]();
        for (int32_t i = 0; i < o.count; ++i) items[i] = o.items[i];
        capacity = o.capacity;
        count = o.count;
    }
    void Steal(vimbArray& o)
    {
        items = std::exchange(o.items, nullptr);
        capacity = std::exchange(o.capacity, 0);
        count = std::exchange(o.count, 0);
    }
};
