// The tool panel: six tool icons read from "cur.dat", its caption, frame and separators,
// and the colour swatch frame. Builds the default pointer from the first icon.
#pragma once

void draw_tool_panel();
// Fill the colour swatch with the fill style, its outline in the drawing colour.
void fill_swatch();
