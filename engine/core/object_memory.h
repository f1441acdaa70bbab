#pragma once
// Where scene objects and components live. Each kind has its own memory of
// large chunks, handed out in creation order, so a scene's components lie
// together and the frame's update walk, which goes through them in about that
// order, stays within a few pages and cache lines. A freed block goes back to
// a list of its size and the next one of that size reuses it; after a scene
// unload, chunks with nothing left in them go back to the system, beyond as
// many as are still in use. On Linux a memory's second and later chunks are
// huge pages, so a large scene costs the data TLB a handful of entries; the
// first chunk stays in small pages, so small scenes keep only the pages they
// touch.
//
// Under AddressSanitizer the classes allocate from the general heap instead,
// so that a use after free is still found.

#include <array>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace engine {

class ObjectMemory {
 public:
  // Chunks are this large and aligned to their size: a block finds its chunk
  // by masking its address.
  static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
  // Block sizes are multiples of this, and every block is aligned to it.
  static constexpr std::size_t kGrain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  // Larger blocks, or blocks aligned more strictly than kGrain, come from the
  // general heap.
  static constexpr std::size_t kLargestBlock = 1024;

  ObjectMemory() = default;
  // Gives every chunk back; blocks still in use must not be touched after.
  ~ObjectMemory();
  ObjectMemory(const ObjectMemory&) = delete;
  ObjectMemory& operator=(const ObjectMemory&) = delete;

  void* allocate(std::size_t bytes, std::size_t alignment = kGrain);
  // Takes the size and alignment the block was allocated with.
  void deallocate(void* block, std::size_t bytes, std::size_t alignment = kGrain) noexcept;
  // Gives the chunks that hold no block in use back to the system, except the
  // one being filled and as many as the chunks still in use: a scene read in
  // place of one of its size finds its memory ready (faster than fresh pages,
  // which the system must zero), and a large scene replaced by a small one
  // still gives most of its memory back.
  void release_unused();

  // True when the block lies in one of this memory's chunks.
  bool owns(const void* block) const;
  std::size_t chunk_count() const;
  std::size_t blocks_in_use() const;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // Freed blocks of one size, handed out again first freed first: a scene
  // freed in creation order gives the next one its blocks in that order.
  struct FreeList {
    FreeBlock* head = nullptr;
    FreeBlock* tail = nullptr;
  };
  // The first bytes of every chunk.
  struct ChunkHeader {
    std::size_t blocks_in_use = 0;
    bool releasing = false;  // set while release_unused gives it back
  };
  static constexpr std::size_t kHeaderBytes = (sizeof(ChunkHeader) + kGrain - 1) / kGrain * kGrain;
  static constexpr std::size_t kSizeClasses = kLargestBlock / kGrain;

  static bool pooled(std::size_t bytes, std::size_t alignment) { return bytes <= kLargestBlock && alignment <= kGrain; }
  static std::size_t size_class(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }
  static ChunkHeader& header_of(const void* block);
  std::byte* carve(std::size_t block_bytes);
  void add_chunk();

  mutable std::mutex mutex_;
  std::vector<std::byte*> chunks_;  // in the order they were made; the last is being filled
  std::byte* next_ = nullptr;       // the free end of the last chunk
  std::byte* end_ = nullptr;
  std::size_t blocks_in_use_ = 0;
  std::array<FreeList, kSizeClasses> free_{};
};

// The engine's two memories: objects apart from components, so that the
// update walk over components skips the objects' bytes.
enum class SceneMemory { Objects, Components };
ObjectMemory& scene_memory(SceneMemory which);
// False in builds where objects and components come from the general heap.
bool scene_memory_in_use();
// release_unused on both, once a scene's objects are gone.
void release_unused_scene_memory();

// A base that puts the instances of a class made with new into one of the
// scene memories; ownership stays with std::unique_ptr as usual.
template <SceneMemory Which>
class AllocatedIn {
 public:
  static void* operator new(std::size_t bytes);
  static void* operator new(std::size_t bytes, std::align_val_t alignment);
  static void operator delete(void* block, std::size_t bytes) noexcept;
  static void operator delete(void* block, std::size_t bytes, std::align_val_t alignment) noexcept;
};

extern template class AllocatedIn<SceneMemory::Objects>;
extern template class AllocatedIn<SceneMemory::Components>;

}  // namespace engine
