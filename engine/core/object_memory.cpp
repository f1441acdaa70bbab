/*
 * Carves small blocks out of large aligned chunks and recycles freed ones through one list per
 * size class; requests that are too large or too strictly aligned go to the general heap. A chunk
 * begins with a header that counts its blocks in use, and a block reaches it by masking its own
 * address. The lists, counts and chunk table share one mutex, which carve and add_chunk rely on
 * their caller to hold. Size and alignment decide where a block belongs, so freeing must pass the
 * same values as allocating.
 */
#include "engine/core/object_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kGeneralHeapOnly = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kGeneralHeapOnly = true;
#else
constexpr bool kGeneralHeapOnly = false;
#endif
#else
constexpr bool kGeneralHeapOnly = false;
#endif

constexpr std::size_t kChunkBytes = ObjectMemory::kChunkBytes;

void* heap_allocate(std::size_t bytes, std::size_t alignment) {
  if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(bytes);
  return ::operator new (bytes, std::align_val_t{alignment});
}

void heap_deallocate(void* block, std::size_t bytes, std::size_t alignment) noexcept {
  if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
    ::operator delete(block, bytes);
  else
    ::operator delete (block, bytes, std::align_val_t{alignment});
}

// A chunk aligned to its size, its pages untouched until used.
std::byte* map_chunk(bool huge_pages) {
#if defined(__linux__)
  // Twice the size, then the unaligned ends are given back.
  void* raw = ::mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  // Rounds up to the next multiple of the chunk size. A mapping that starts 0.5 MB past a 2 MB
  // boundary gives back 1.5 MB in front and 0.5 MB behind, leaving one aligned 2 MB chunk.
  const std::uintptr_t aligned = (start + kChunkBytes - 1) & ~(kChunkBytes - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t tail = start + 2 * kChunkBytes - (aligned + kChunkBytes);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + kChunkBytes), tail);
  auto* chunk = reinterpret_cast<std::byte*>(aligned);
  // Advice only: where huge pages are off, the chunk keeps small pages.
  if (huge_pages) ::madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
  return chunk;
#else
  (void)huge_pages;
  void* chunk = std::aligned_alloc(kChunkBytes, kChunkBytes);
  if (chunk == nullptr) throw std::bad_alloc();
  return static_cast<std::byte*>(chunk);
#endif
}

void unmap_chunk(std::byte* chunk) noexcept {
#if defined(__linux__)
  ::munmap(chunk, kChunkBytes);
#else
  std::free(chunk);
#endif
}

}  // namespace

ObjectMemory::~ObjectMemory() {
  for (std::byte* chunk : chunks_) unmap_chunk(chunk);
}

ObjectMemory::ChunkHeader& ObjectMemory::header_of(const void* block) {
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  return *reinterpret_cast<ChunkHeader*>(address & ~(kChunkBytes - 1));
}

void* ObjectMemory::allocate(std::size_t bytes, std::size_t alignment) {
  if (!pooled(bytes, alignment)) return heap_allocate(bytes, alignment);
  // With a grain of 16, a request for 40 bytes has class (40 - 1) / 16 = 2 and takes a block of (2
  // + 1) * 16 = 48 bytes.
  const std::size_t k = size_class(bytes);
  std::lock_guard lock(mutex_);
  std::byte* block = nullptr;
  FreeList& list = free_[k];
  if (FreeBlock* reused = list.head) {
    list.head = reused->next;
    // The tail must not keep pointing at a block that is handed out, or the next free would write
    // its link into live data.
    if (list.head == nullptr) list.tail = nullptr;
    block = reinterpret_cast<std::byte*>(reused);
  } else {
    block = carve((k + 1) * kGrain);
  }
  ++header_of(block).blocks_in_use;
  ++blocks_in_use_;
  return block;
}

void ObjectMemory::deallocate(void* block, std::size_t bytes, std::size_t alignment) noexcept {
  if (block == nullptr) return;
  if (!pooled(bytes, alignment)) {
    heap_deallocate(block, bytes, alignment);
    return;
  }
  const std::size_t k = size_class(bytes);
  std::lock_guard lock(mutex_);
  FreeList& list = free_[k];
  // The link is stored in the freed block itself, so the list needs no memory of its own.
  auto* freed = ::new (block) FreeBlock{nullptr};
  (list.tail != nullptr ? list.tail->next : list.head) = freed;
  list.tail = freed;
  --header_of(block).blocks_in_use;
  --blocks_in_use_;
}

// Blocks follow each other in the order they are asked for; a new chunk
// starts where the last one has no room left.
std::byte* ObjectMemory::carve(std::size_t block_bytes) {
  // Both pointers start null, so the first request finds 0 bytes left and makes a chunk. Room left
  // at the end of the previous chunk is not used again.
  if (static_cast<std::size_t>(end_ - next_) < block_bytes) add_chunk();
  std::byte* block = next_;
  next_ += block_bytes;
  return block;
}

void ObjectMemory::add_chunk() {
  // Room for the entry is made before mapping, so push_back cannot throw and lose a chunk already
  // mapped.
  chunks_.reserve(chunks_.size() + 1);
  // The first chunk keeps small pages: a small scene touches only a few of them.
  std::byte* chunk = map_chunk(!chunks_.empty());
  ::new (chunk) ChunkHeader{};
  chunks_.push_back(chunk);
  // The first block starts after the header, at a multiple of kGrain, which keeps the blocks
  // behind it aligned.
  next_ = chunk + kHeaderBytes;
  end_ = chunk + kChunkBytes;
}

void ObjectMemory::release_unused() {
  std::lock_guard lock(mutex_);
  std::size_t in_use = 0;
  for (std::byte* chunk : chunks_) in_use += header_of(chunk).blocks_in_use > 0 ? 1 : 0;
  std::size_t unused = 0;
  std::size_t kept = 0;
  // The last chunk is left out, as next_ and end_ point into it.
  for (std::size_t i = 0; i + 1 < chunks_.size(); ++i) {
    ChunkHeader& header = header_of(chunks_[i]);
    // kept counts empty chunks alone. With 3, 0, 0, 0 and 2 blocks in use, two chunks are in use,
    // so the first two empty ones stay and the third is marked.
    header.releasing = header.blocks_in_use == 0 && kept++ >= in_use;
    unused += header.releasing ? 1 : 0;
  }
  if (unused == 0) return;
  std::vector<std::byte*> released;
  // Reserved before the lists are touched, so a failed allocation leaves them whole.
  released.reserve(unused);
  // The free blocks of those chunks leave the lists, which keep their order.
  for (FreeList& list : free_) {
    FreeBlock** link = &list.head;
    // Found again along the walk as the last block that stays; null if the list ends up empty.
    list.tail = nullptr;
    while (*link != nullptr) {
      if (header_of(*link).releasing) {
        *link = (*link)->next;
      } else {
        list.tail = *link;
        link = &(*link)->next;
      }
    }
  }
  std::erase_if(chunks_, [&](std::byte* chunk) {
    if (!header_of(chunk).releasing) return false;
    released.push_back(chunk);
    return true;
  });
  // Unmapping comes last, because the list links and the releasing marks lie inside these chunks.
  for (std::byte* chunk : released) unmap_chunk(chunk);
}

bool ObjectMemory::owns(const void* block) const {
  std::lock_guard lock(mutex_);
  // Uses the masked address as a mere pointer and reads no header, so a block from elsewhere can
  // be asked about.
  const auto* chunk = reinterpret_cast<const std::byte*>(&header_of(block));
  return std::find(chunks_.begin(), chunks_.end(), chunk) != chunks_.end();
}

std::size_t ObjectMemory::chunk_count() const {
  std::lock_guard lock(mutex_);
  return chunks_.size();
}

std::size_t ObjectMemory::blocks_in_use() const {
  std::lock_guard lock(mutex_);
  return blocks_in_use_;
}

ObjectMemory& scene_memory(SceneMemory which) {
  // Never destroyed: an object may still be freed while statics go.
  static auto* const objects = new ObjectMemory;
  static auto* const components = new ObjectMemory;
  return which == SceneMemory::Objects ? *objects : *components;
}

bool scene_memory_in_use() { return !kGeneralHeapOnly; }

void release_unused_scene_memory() {
  scene_memory(SceneMemory::Objects).release_unused();
  scene_memory(SceneMemory::Components).release_unused();
}

template <SceneMemory Which>
void* AllocatedIn<Which>::operator new(std::size_t bytes) {
  if constexpr (kGeneralHeapOnly)
    return heap_allocate(bytes, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  else
    return scene_memory(Which).allocate(bytes);
}

template <SceneMemory Which>
void* AllocatedIn<Which>::operator new(std::size_t bytes, std::align_val_t alignment) {
  if constexpr (kGeneralHeapOnly)
    return heap_allocate(bytes, static_cast<std::size_t>(alignment));
  else
    return scene_memory(Which).allocate(bytes, static_cast<std::size_t>(alignment));
}

template <SceneMemory Which>
void AllocatedIn<Which>::operator delete(void* block, std::size_t bytes) noexcept {
  if constexpr (kGeneralHeapOnly)
    heap_deallocate(block, bytes, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  else
    scene_memory(Which).deallocate(block, bytes);
}

template <SceneMemory Which>
void AllocatedIn<Which>::operator delete(void* block, std::size_t bytes, std::align_val_t alignment) noexcept {
  if constexpr (kGeneralHeapOnly)
    heap_deallocate(block, bytes, static_cast<std::size_t>(alignment));
  else
    scene_memory(Which).deallocate(block, bytes, static_cast<std::size_t>(alignment));
}

// The operator bodies are in this file, so both memories are instantiated here to match the extern
// declarations in the header.
template class AllocatedIn<SceneMemory::Objects>;
template class AllocatedIn<SceneMemory::Components>;

}  // namespace engine
