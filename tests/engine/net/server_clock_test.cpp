// The client's estimate of the server's millisecond stamp between time syncs.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/net/server_clock.h"
#include "engine/net/server_time.h"

namespace engine::testing {
namespace {

TEST(ServerClock, ReadsZeroUntilTheWelcomeThenRunsOnLocalTime) {
  ServerClock clock;
  EXPECT_EQ(clock.Timestamp(50.0), 0);
  clock.OnWelcome(0xFFFFFC18u, 10.0);  // one second before the wrap
  EXPECT_EQ(static_cast<uint32_t>(clock.Timestamp(10.0)), 0xFFFFFC18u);
  EXPECT_EQ(clock.Timestamp(11.5), 500);  // past the wrap
  EXPECT_DOUBLE_EQ(clock.Seconds(11.5), 0.5);
  // Local time read before the sync does not run the stamp backwards.
  EXPECT_EQ(static_cast<uint32_t>(clock.Timestamp(9.0)), 0xFFFFFC18u);
}

TEST(ServerClock, PongMeasuresTheRoundTripAndAddsHalfOfIt) {
  struct Case {
    double sentAt;
    double answeredAt;
    int ping;
  };
  // The last case: a pong stamped later than it arrives (a skewed or forged answer).
  const Case cases[] = {{20.0, 20.1, 100}, {20.0, 20.0, 0}, {20.2, 20.0, 0}};
  for (const Case& c : cases) {
    ServerClock clock;
    clock.OnWelcome(1000, 19.0);
    clock.OnPong(ServerClock::LocalMs(c.sentAt), 70'000, c.answeredAt);
    EXPECT_EQ(clock.ping(), c.ping) << c.sentAt << " " << c.answeredAt;
    EXPECT_EQ(clock.Timestamp(c.answeredAt), 70'000 + c.ping / 2) << c.sentAt << " " << c.answeredAt;
    EXPECT_EQ(ServerTime::Diff(clock.Timestamp(c.answeredAt + 2.0), clock.Timestamp(c.answeredAt)), 2000);
  }
}

TEST(ServerClock, PingsOncePerIntervalAndAgainAtOnceAfterAWelcome) {
  ServerClock clock;
  EXPECT_TRUE(clock.TakePingDue(5.0));
  EXPECT_FALSE(clock.TakePingDue(5.0));
  EXPECT_FALSE(clock.TakePingDue(5.0 + ServerClock::kPingInterval * 0.9));
  EXPECT_TRUE(clock.TakePingDue(5.0 + ServerClock::kPingInterval));
  clock.OnWelcome(0, 6.2);
  EXPECT_TRUE(clock.TakePingDue(6.2));
}

}  // namespace
}  // namespace engine::testing
