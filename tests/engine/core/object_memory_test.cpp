// The memory scene objects and components live in: blocks in creation order,
// freed blocks reused by size, alignment, chunks given back to the system, and
// a scene unload handing its blocks to the next scene.

#include "engine/core/object_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine_api.h"
#include "tests/support/test_engine.h"

namespace {

using engine::ObjectMemory;

std::uintptr_t address(const void* block) { return reinterpret_cast<std::uintptr_t>(block); }

TEST(ObjectMemory, BlocksOfOneSizeFollowEachOtherInCreationOrder) {
  ObjectMemory memory;
  std::vector<void*> blocks;
  for (int i = 0; i < 100; ++i) blocks.push_back(memory.allocate(48));
  for (std::size_t i = 1; i < blocks.size(); ++i) EXPECT_EQ(address(blocks[i]), address(blocks[i - 1]) + 48) << i;
  for (void* block : blocks) EXPECT_TRUE(memory.owns(block));
  EXPECT_EQ(memory.blocks_in_use(), 100u);
  for (void* block : blocks) memory.deallocate(block, 48);
  EXPECT_EQ(memory.blocks_in_use(), 0u);
}

// Reused first freed first, and only by blocks of the same size.
TEST(ObjectMemory, FreedBlocksAreReusedInTheOrderFreedByTheirSizeOnly) {
  ObjectMemory memory;
  std::vector<void*> freed;
  for (int i = 0; i < 3; ++i) freed.push_back(memory.allocate(40));
  std::swap(freed[0], freed[2]);
  for (void* block : freed) memory.deallocate(block, 40);
  // 33 to 48 bytes share blocks of 48; 64 bytes do not.
  void* larger = memory.allocate(64);
  EXPECT_EQ(std::find(freed.begin(), freed.end(), larger), freed.end());
  std::vector<void*> reused;
  for (int i = 0; i < 3; ++i) reused.push_back(memory.allocate(33));
  EXPECT_EQ(reused, freed);
  void* fresh = memory.allocate(48);
  EXPECT_EQ(std::find(freed.begin(), freed.end(), fresh), freed.end());
}

// Every size up to past the largest pooled block, interleaved: each block is
// aligned, and none overlaps another (each keeps the bytes written into it).
TEST(ObjectMemory, BlocksOfEverySizeAreAlignedAndApart) {
  ObjectMemory memory;
  std::vector<std::pair<unsigned char*, std::size_t>> blocks;
  for (std::size_t bytes = 1; bytes <= ObjectMemory::kLargestBlock + 100; ++bytes) {
    auto* block = static_cast<unsigned char*>(memory.allocate(bytes));
    EXPECT_EQ(address(block) % ObjectMemory::kGrain, 0u) << bytes << " bytes";
    EXPECT_EQ(memory.owns(block), bytes <= ObjectMemory::kLargestBlock) << bytes << " bytes";
    std::memset(block, static_cast<int>(bytes & 0xff), bytes);
    blocks.emplace_back(block, bytes);
  }
  for (const auto& [block, bytes] : blocks) {
    const auto fill = static_cast<unsigned char>(bytes & 0xff);
    EXPECT_TRUE(std::all_of(block, block + bytes, [fill](unsigned char b) { return b == fill; })) << bytes << " bytes";
  }
  for (const auto& [block, bytes] : blocks) memory.deallocate(block, bytes);
  EXPECT_EQ(memory.blocks_in_use(), 0u);
}

TEST(ObjectMemory, StricterAlignmentsAreKept) {
  ObjectMemory memory;
  for (const std::size_t alignment :
       {std::size_t{1}, std::size_t{8}, ObjectMemory::kGrain, std::size_t{32}, std::size_t{64}, std::size_t{4096}}) {
    for (const std::size_t bytes : {std::size_t{8}, std::size_t{200}, std::size_t{5000}}) {
      void* block = memory.allocate(bytes, alignment);
      EXPECT_EQ(address(block) % std::max(alignment, ObjectMemory::kGrain), 0u) << bytes << " bytes at " << alignment;
      EXPECT_EQ(memory.owns(block), alignment <= ObjectMemory::kGrain && bytes <= ObjectMemory::kLargestBlock);
      memory.deallocate(block, bytes, alignment);
    }
  }
  EXPECT_EQ(memory.blocks_in_use(), 0u);
}

// Emptied chunks go back to the system beyond as many as hold blocks still in
// use, and no block of theirs is handed out.
TEST(ObjectMemory, ChunksWithNothingInUseGoBackToTheSystem) {
  ObjectMemory memory;
  const std::size_t bytes = ObjectMemory::kLargestBlock;
  const std::size_t per_chunk = ObjectMemory::kChunkBytes / bytes;
  std::vector<void*> blocks;
  while (memory.chunk_count() < 6) blocks.push_back(memory.allocate(bytes));
  // The first block keeps the first chunk; the last chunk is being filled.
  for (std::size_t i = 1; i < blocks.size(); ++i) memory.deallocate(blocks[i], bytes);
  memory.release_unused();
  // The first chunk in use, one emptied chunk kept for as many, and the one
  // being filled.
  EXPECT_EQ(memory.chunk_count(), 3u);
  EXPECT_TRUE(memory.owns(blocks.front()));
  EXPECT_TRUE(memory.owns(blocks.back()));
  std::set<void*> again;
  for (std::size_t i = 0; i < 4 * per_chunk; ++i) {
    void* block = memory.allocate(bytes);
    ASSERT_TRUE(memory.owns(block)) << "block " << i;
    ASSERT_NE(block, blocks.front());
    EXPECT_TRUE(again.insert(block).second) << "block " << i << " handed out twice";
  }
  for (void* block : again) memory.deallocate(block, bytes);
  memory.deallocate(blocks.front(), bytes);
  EXPECT_EQ(memory.blocks_in_use(), 0u);
  memory.release_unused();
  // Nothing in use: only the chunk being filled stays.
  EXPECT_EQ(memory.chunk_count(), 1u);
}

// Every component type the game registers: aligned, and counted in the
// component memory while it lives when its block is there.
TEST(ObjectMemory, ComponentsOfEveryTypeAreAlignedAndCounted) {
  auto& components = engine::scene_memory(engine::SceneMemory::Components);
  auto e = testing_support::make_test_engine();
  const auto names = e->types().names();
  ASSERT_FALSE(names.empty());
  std::size_t pooled_types = 0;
  for (const auto& name : names) {
    const std::size_t before = components.blocks_in_use();
    auto component = e->types().find(name)->create();
    EXPECT_EQ(address(component.get()) % alignof(std::max_align_t), 0u) << name;
    const bool pooled = components.owns(component.get());
    pooled_types += pooled ? 1 : 0;
    EXPECT_EQ(components.blocks_in_use(), before + (pooled ? 1 : 0)) << name;
    component.reset();
    EXPECT_EQ(components.blocks_in_use(), before) << name;
  }
  // Only the few largest types live in the general heap.
  if (engine::scene_memory_in_use()) {
    EXPECT_GT(pooled_types, names.size() * 3 / 4);
  }
}

// A component of an unusual size, so that the list of freed blocks of its size
// holds only this test's.
class Marker : public engine::Component {
  [[maybe_unused]] std::array<std::byte, 960> payload_{};  // only its size matters
};

// `count` objects under one parent, each with a component of the type.
std::string scene_of(int count, const std::string& type) {
  std::string text = R"({"objects": [{"name": "Group", "children": [)";
  for (int i = 0; i < count; ++i)
    text += std::string(i ? "," : "") + R"({"name": "Item)" + std::to_string(i) + R"(", "components": [{"type": ")" +
            type + R"("}]})";
  return text + "]}]}";
}

// In the order of the update walk.
std::vector<const void*> component_blocks(engine::Engine& e) {
  std::vector<const void*> blocks;
  e.active_scene().for_each_object([&](engine::Object& o) {
    for (const auto& c : o.components()) blocks.push_back(c.get());
  });
  return blocks;
}

TEST(ObjectMemory, ASceneUnloadHandsItsBlocksToTheNextScene) {
  if (!engine::scene_memory_in_use()) GTEST_SKIP() << "objects come from the general heap in this build";
  auto& components = engine::scene_memory(engine::SceneMemory::Components);
  auto& objects = engine::scene_memory(engine::SceneMemory::Objects);
  auto e = testing_support::make_test_engine();
  e->types().add<Marker>("Marker");
  testing_support::load_scene_text(*e, R"({"objects": []})", "empty");
  const std::size_t components_before = components.blocks_in_use();
  const std::size_t objects_before = objects.blocks_in_use();

  testing_support::load_scene_text(*e, scene_of(200, "Marker"), "small");
  const auto first = component_blocks(*e);
  ASSERT_EQ(first.size(), 200u);
  EXPECT_EQ(components.blocks_in_use(), components_before + 200);
  EXPECT_EQ(objects.blocks_in_use(), objects_before + 201);
  testing_support::load_scene_text(*e, R"({"objects": []})", "empty");
  EXPECT_EQ(components.blocks_in_use(), components_before);
  EXPECT_EQ(objects.blocks_in_use(), objects_before);
  // The scene read again lies where and as the first one did.
  testing_support::load_scene_text(*e, scene_of(200, "Marker"), "small");
  EXPECT_EQ(component_blocks(*e), first);
}

TEST(ObjectMemory, ALargeSceneLeavesFewChunksWhenUnloaded) {
  if (!engine::scene_memory_in_use()) GTEST_SKIP() << "objects come from the general heap in this build";
  auto& objects = engine::scene_memory(engine::SceneMemory::Objects);
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, R"({"objects": []})", "empty");
  testing_support::load_scene_text(*e, R"({"objects": []})", "empty");
  const std::size_t chunks_before = objects.chunk_count();
  testing_support::load_scene_text(*e, scene_of(60000, "Switcher"), "large");
  const std::size_t chunks_large = objects.chunk_count();
  ASSERT_GE(chunks_large, 2 * chunks_before + 3);
  testing_support::load_scene_text(*e, R"({"objects": []})", "empty");
  // Besides those in use, as many emptied chunks stay, and the one being filled.
  EXPECT_LE(objects.chunk_count(), 2 * chunks_before + 1);
}

}  // namespace
