/*
 * Gathers the program's variables in one struct that the steps pass along by reference, with the
 * buffer sizes they share.
 */
#pragma once

#include <array>
#include <cstdint>

#include "driver/short_string.h"
#include "platform/dos.h"

namespace adcrawl {

inline constexpr int kCanvasWidth = 80;
inline constexpr int kCanvasRows = 800;
inline constexpr int kCanvasBytes = kCanvasWidth * kCanvasRows;  // 64,000
inline constexpr int kStripWidth = 320;
inline constexpr int kStripRows = 12;
inline constexpr int kStripBytes = kStripWidth * kStripRows;  // 3,840
inline constexpr int kSampleTableEntries = 15001;
inline constexpr int kMessageRowCount = 101;
inline constexpr std::uint8_t kMessageRowCapacity = 10;

// Every variable of the program, fixed in size and alive for the whole run.
struct ProgramState {
  ShortString<255> RowText;
  std::uint16_t I = 0;
  std::uint16_t J = 0;
  std::uint16_t K = 0;
  platform::FarPointer StripAddress;
  // Plain pointers into memory owned elsewhere, null until the buffers are allocated; destroying
  // the state frees none of it.
  std::uint8_t* GlyphStrip = nullptr;
  std::uint8_t* TextCanvas = nullptr;
  std::uint8_t* PristineCanvas = nullptr;
  // A frame walks the first 13,040 entries of both tables in step: sample k goes from
  // SourceTable[k] to TargetTable[k].
  std::array<std::uint16_t, kSampleTableEntries> SourceTable{};
  std::array<std::uint16_t, kSampleTableEntries> TargetTable{};
  std::array<ShortString<kMessageRowCapacity>, kMessageRowCount> MessageRows{};
  std::uint8_t* ScrollSource = nullptr;
  std::int32_t FrameCount = 0;
  std::uint32_t RandomSeed = 0;
};

}  // namespace adcrawl
