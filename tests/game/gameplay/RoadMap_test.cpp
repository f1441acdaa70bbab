// The way along the roads: the shortest one, round a closed drawbridge.

#include "game/gameplay/RoadMap.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;

// A square block 100 m a side, and a gated short cut across its middle.
void block(game::RoadMap& map) {
  map.roads = {{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}, {{0, 100}, {100, 100}}, {{0, 0}, {0, 100}}};
  map.gatedRoads = {{{0, 50}, {100, 50}}};
}

TEST(RoadMap, TheWayTurnsAtJunctionsAndTakesTheShorterSide) {
  game::RoadMap map;
  block(map);
  struct Case {
    Vec2 from, to;
    float metres;
    Vec2 via;  // a junction the way passes
  };
  for (const Case& c : {Case{{10, 2}, {98, 90}, 180.0f, {100, 0}}, Case{{10, -3}, {3, 90}, 100.0f, {0, 0}},
                        Case{{40, 101}, {60, 99}, 20.0f, {60, 100}}}) {
    const auto way = map.route(c.from, c.to);
    ASSERT_GE(way.size(), 2u);
    EXPECT_NEAR(game::RoadMap::length(way), c.metres, 0.5f);
    EXPECT_NE(std::find_if(way.begin(), way.end(), [&](Vec2 p) { return (p - c.via).length() < 0.1f; }), way.end());
  }
}

TEST(RoadMap, AGatedRoadCarriesTheWayOnlyWhileItsGateIsShown) {
  game::RoadMap map;
  block(map);
  // No gate object: the short cut stays closed and the way goes round.
  EXPECT_NEAR(game::RoadMap::length(map.route({2, 50}, {98, 50})), 200.0f, 0.5f);
}

}  // namespace

namespace {

TEST(RoadMap, FacingAwayTheWayGoesOnToTheNextJunctionBeforeTurningRound) {
  game::RoadMap map;
  block(map);
  EXPECT_NEAR(game::RoadMap::length(map.route({50, 0}, {20, 0}, {-1, 0})), 30.0f, 0.5f);
  const auto way = map.route({50, 0}, {20, 0}, {1, 0});
  EXPECT_NEAR(game::RoadMap::length(way), 130.0f, 0.5f);
  ASSERT_GE(way.size(), 3u);
  EXPECT_LT((way[1] - engine::Vec2{100, 0}).length(), 0.1f);
  // Facing away from a goal round the corner: on ahead, never straight back.
  EXPECT_NEAR(game::RoadMap::length(map.route({50, 0}, {0, 60}, {1, 0})), 290.0f, 0.5f);
}

}  // namespace

namespace {

TEST(RoadMap, FacingADeadEndTheWayTurnsRoundRatherThanLoseItself) {
  game::RoadMap map;
  map.roads = {{{0, 0}, {150, 0}}, {{0, 0}, {0, 100}}};  // east, the road ends at 150
  const auto way = map.route({120, 0}, {0, 60}, {1, 0});
  ASSERT_FALSE(way.empty());
  EXPECT_NEAR(game::RoadMap::length(way), 180.0f, 0.5f);
}

}  // namespace
