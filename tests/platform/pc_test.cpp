/*
 * Checks the simulated PC as the program meets it: the vertical retrace bit, the keyboard port,
 * the free store with its far pointers, and code addresses split into segment and offset. The
 * machine tests build a fresh TestPc each, some with scripted keys or a store size. They poll the
 * retrace bit to bring on frames and the keys scripted for later retraces.
 */
#include "platform/pc.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/scripted_keys.h"
#include "platform/simulated_clock.h"
#include "support/test_pc.h"

namespace adcrawl::platform {
namespace {

using adcrawl::testing::TestPc;

TEST(PcTest, SimulatedRetraceAlternatesAndEachStartIsShownOnce) {
  TestPc machine;
  std::vector<std::uint64_t> shown;
  machine.sink.on_frame = [&](const Frame& frame) {
    shown.push_back(frame.retrace);
    // The frame points at the machine's own memory and palette and holds no copy, so a sink that
    // keeps a frame for later has to copy it.
    EXPECT_EQ(frame.pixels.data(), machine.pc.VideoMemory());
    EXPECT_EQ(frame.palette, &machine.pc.vga().palette());
  };
  constexpr int kPolls = 6;
  std::vector<bool> bits;
  bits.reserve(kPolls);
  for (int poll = 0; poll < kPolls; ++poll) {
    bits.push_back(machine.pc.InVerticalRetrace());
  }
  EXPECT_EQ(bits, (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_EQ(machine.pc.InPort(kInputStatusPort) & ~kRetraceBit, 0);
  EXPECT_EQ(shown, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST(PcTest, KeyboardPortHoldsTheLastByteSent) {
  TestPc machine({{0, 0x1E}, {0, 0x9E}, {2, 0x2A}});
  EXPECT_EQ(machine.pc.ReadScanCode(), 0x9E) << "the press went by unread";
  EXPECT_EQ(machine.pc.ReadScanCode(), 0x9E) << "reading takes nothing away";
  for (int poll = 0; poll < 5; ++poll) {  // on to the second retrace start
    machine.pc.InVerticalRetrace();
  }
  EXPECT_EQ(machine.pc.ReadScanCode(), 0x2A);
}

TEST(PcTest, KeyboardStartsWithTheReleaseOfEnter) {
  TestPc machine;
  EXPECT_EQ(machine.pc.ReadScanCode(), kEnterReleased);
}

TEST(PcTest, FreeStoreGrantsExactlyItsSizeAndResolvesFarPointers) {
  TestPc machine({}, 100);
  // 60 + 40 bytes fill the store of 100 exactly, so a block costs nothing beyond its size and the
  // later request for 1 byte must fail.
  std::uint8_t* first = machine.pc.Allocate(60);
  std::uint8_t* second = machine.pc.Allocate(40);
  EXPECT_EQ(machine.pc.dos().free_store_in_use(), 100U);
  const FarPointer address = machine.pc.AddressOf(second);
  EXPECT_LT(address.offset, 16);
  EXPECT_EQ(machine.pc.Resolve(address), second);
  EXPECT_EQ(machine.pc.Resolve(machine.pc.AddressOf(first)), first);
  EXPECT_THROW(machine.pc.Resolve({0, 0}), std::out_of_range);
  try {
    machine.pc.Allocate(1);
    FAIL() << "the store is full";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 203);
  }
  EXPECT_EQ(machine.console.str().substr(0, 21), "Runtime error 203 at ");
  EXPECT_EQ(machine.console.str().substr(machine.console.str().size() - 3), ".\r\n");
}

TEST(PcTest, CodeLocationIsStableAndSplitsIntoSegmentAndOffset) {
  const auto here = reinterpret_cast<std::uintptr_t>(&CodeLocation);
  const FarPointer a = CodeLocation(here);
  const FarPointer b = CodeLocation(here + 0x12);
  EXPECT_EQ(a.segment, b.segment);
  EXPECT_EQ(static_cast<std::uint16_t>(b.offset - a.offset), 0x12);
  // A segment with its low 12 bits clear is a multiple of 64 KiB in real mode, which leaves room
  // for a full 16-bit offset.
  EXPECT_EQ(a.segment & 0x0FFF, 0);
}

}  // namespace
}  // namespace adcrawl::platform
