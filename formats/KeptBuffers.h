// Output buffers that the file writers keep from one save to the next: a save then builds its
// bytes in memory the process already holds, instead of being handed fresh pages by the system
// (and giving them back) at every save. Only large buffers are kept, at most MaxKeptBytes of
// capacity in all (a buffer reused for a small save still holds the pages of a large one); they
// go with the module.
#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace trazelle {

template <class TBuffer>
class TKeptBuffers {
public:
    static constexpr std::size_t MinKeptCapacity = 64 * 1024;
    static constexpr std::size_t MaxKeptBytes = 128u << 20;

    // The smallest kept buffer that has room for Capacity bytes, emptied; an empty buffer when
    // none has.
    TBuffer Take(std::size_t Capacity) {
        if (Capacity < MinKeptCapacity) return {};
        std::lock_guard<std::mutex> Guard(Lock);
        auto Best = Buffers.end();
        for (auto It = Buffers.begin(); It != Buffers.end(); ++It)
            if (It->capacity() >= Capacity && (Best == Buffers.end() || It->capacity() < Best->capacity())) Best = It;
        if (Best == Buffers.end()) return {};
        TBuffer Taken = std::move(*Best);
        KeptBytes -= Taken.capacity();
        Buffers.erase(Best);
        Taken.clear();
        return Taken;
    }

    void Give(TBuffer&& B) {
        std::lock_guard<std::mutex> Guard(Lock);
        Keep(std::move(B));
    }
    void Give(std::vector<TBuffer>&& More) {
        std::lock_guard<std::mutex> Guard(Lock);
        for (TBuffer& B : More) Keep(std::move(B));
    }

private:
    void Keep(TBuffer&& B) {
        const std::size_t Held = B.capacity();
        if (Held < MinKeptCapacity || KeptBytes + Held > MaxKeptBytes) return;
        KeptBytes += Held;
        Buffers.push_back(std::move(B));
    }

    std::mutex Lock;
    std::vector<TBuffer> Buffers;
    std::size_t KeptBytes = 0;
};

}  // namespace trazelle
