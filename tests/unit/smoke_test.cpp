/*
 * Fails when a changed field or padding moves Player off twelve bytes.
 */
#include <gtest/gtest.h>
#include "game/game.h"
TEST(Smoke, PlayerIsTwelveBytes) { EXPECT_EQ(sizeof(Player), 12u); }
