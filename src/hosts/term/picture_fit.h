#pragma once

#include <vector>

#include "hosts/term/terminal_size.h"

namespace adcrawl::term {

// Where the 320 x 200 screen goes on the terminal: a block of character cells,
// and in it a grid of dots (pixels, or half cells) with, for each dot column and
// row, the screen column and row whose centre it shows, or -1 for black around
// the picture. The picture keeps the 4:3 of a PC monitor and is centred.
struct PictureFit {
  int first_column = 0;  // the block's top-left cell, from 0
  int first_row = 0;
  int columns = 0;  // the block's size in cells
  int rows = 0;
  int terminal_columns = 0;  // the whole screen's size in cells
  int terminal_rows = 0;
  int cell_width = 1;  // dots a cell
  int cell_height = 1;
  std::vector<int> screen_column;  // columns * cell_width entries
  std::vector<int> screen_row;     // rows * cell_height entries
};

// In pixels, for sixel and kitty graphics: the largest whole enlargement of
// 320 x 240 that fits in `size` (without its last row when `keep_last_row`,
// where an image touching it would scroll the screen), or below 1x the largest
// 4:3 that fits. The size must know its pixels.
PictureFit FitPixels(const TerminalSize& size, bool keep_last_row);

// In half blocks, two dots a cell, one above the other, over the whole screen
// (its black drawn too: not every terminal fills erased cells with the colour
// in force); a cell is taken to be twice as tall as it is wide where the size
// does not say.
PictureFit FitHalfBlocks(const TerminalSize& size);

}  // namespace adcrawl::term
