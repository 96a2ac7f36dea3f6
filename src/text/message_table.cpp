/*
 * Fills the message table that RenderMessage draws from, with either the built-in advertisement or
 * a board's own rows. Both fillers blank the whole table first, so no text of an earlier fill
 * remains.
 */
#include "text/message_table.h"

#include <algorithm>
#include <string_view>

#include "driver/counted_loop.h"

namespace adcrawl {
namespace {

struct TextRow {
  std::uint16_t row;
  std::string_view text;
};

// Each text carries its own row number because the list has gaps; a row it doesn't name, such as
// 11, stays blank.
constexpr TextRow kAdvertisement[] = {
    {10, " STEP IN "}, {12, "   TO    "}, {14, " A QUIET "}, {16, "  HALL   "}, {18, "WHERE THE"},
    {20, " LANTERNS"}, {22, "   BURN  "}, {24, "   LOW   "}, {30, "  KEEP   "}, {31, " VOICES  "},
    {32, "  DOWN   "}, {42, "KESTRAVEL"}, {44, " NETWORK "}, {46, " VELDORN "}, {50, " BASE OF "},
    {51, "QUILLMARK"}, {55, " 6 NODES "}, {60, "  47 26  "}, {63, " 3816205 "}, {68, " 3816206 "},
    {73, "ROLLOVER "}, {75, " 2 NODES"},  {78, " 3816297 "}, {83, "VIA ISDN"},  {84, "  DIAL   "},
    {89, "38162540 "}, {91, "  ELSE   "}, {93, "38162541 "}, {95, "   HEY   "}, {97, "   QWT   "},
};

void BlankEveryRow(ProgramState& state) {
  CountFromTo(state.I, 0, kMessageRowCount - 1,
              [&] { state.MessageRows[state.I].Store(kBlankRow); });
}

}  // namespace

void FillMessageTable(ProgramState& state) {
  BlankEveryRow(state);
  for (const TextRow& text_row : kAdvertisement) {
    state.MessageRows[text_row.row].Store(text_row.text);
  }
}

void FillMessageTable(ProgramState& state, const OwnMessage& message) {
  BlankEveryRow(state);
  // Surplus rows are dropped: of 95 given, the first 90 go to rows 10 to 99.
  const std::size_t given = std::min<std::size_t>(message.rows.size(), kShownRowCount);
  for (std::size_t n = 0; n < given; ++n) {
    state.MessageRows[kFirstShownRow + n].Store(message.rows[n]);
  }
}

}  // namespace adcrawl
