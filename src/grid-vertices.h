#ifndef KELBIM_GRID_VERTICES_H
#define KELBIM_GRID_VERTICES_H

#include "read-rings.h"

// The vertices of polygons and lines as the routines that place them on a
// grid take them (src/grid-vertices.cpp): cells_in_polygons_ under every
// rule, zonal_summary_ and cells_along_lines_.
extern "C" {

// Puts each coordinate of p that lies within on_border of a cell of a line
// of g (grid-borders.h) on that line, as region bounds go to them: the
// corners of a grid's own cells that terra, sf or stars computed in another
// order, a unit in the last place off, are then the corners of kelbim's
// cells, and the cells are decided on the lines exactly, as before. Where a
// coordinate moves, p's x (or y) then points into a fresh copy of the
// coordinates in the returned list, which the caller protects for as long
// as it reads p; where none moves, p is as it was and the result is
// R_NilValue. The copy is made only then, one vector for each axis that
// has a coordinate to move.
SEXP vertices_on_lines(const Grid &g, Rings *p);
}

#endif
