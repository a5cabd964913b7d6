#' Cells of polygons on a grid
#'
#' The cells of a grid that each polygon holds, by one of three rules, as a
#' data frame of the polygon's number and the cell's.
#'
#' * `rule = "centre"`: the cells whose centre, as [xy_from_cell()] gives
#'   it, lies inside the polygon, holes excluded. A
#'   centre exactly on the boundary is inside when the polygon's interior
#'   lies immediately to its right, or, on a horizontal edge, immediately
#'   below it. Polygons that tile a region, such as counties that share
#'   their borders, so give each cell centre in their union to exactly one
#'   of them: no cell twice, none lost.
#' * `rule = "touched"`: the cells whose interior overlaps the polygon's
#'   interior with positive area. An edge along a grid line touches nothing
#'   on its other side, and a contact at a point or along an edge only does
#'   not count.
#' * `rule = "fraction"`: the touched cells, with the column `fraction`, the
#'   part of the cell's area inside the polygon, in (0, 1].
#'
#' Every decision is exact: on which side of an edge a centre lies, whether
#' it is on the boundary, whether an edge passes through a cell's interior,
#' which way a ring turns and whether rings cross are decided by tests that
#' are exact for every finite double, however far or tiny, where products
#' of coordinates would overflow or underflow, so the cells do not depend
#' on the order of a ring's vertices or on its direction. The grid's lines
#' are those of [window_from_extent()]: `xmin + k * step` and
#' `ymax - k * step`. **A vertex within 1e-7 of a cell's width (height) of
#' a grid line is on that line**, under every rule, as a region's bound is
#' in [window_from_extent()], and the decisions are then exact on the
#' lines: the corners of a grid's own cells as
#' `terra::as.polygons(r, dissolve = FALSE)`, `sf::st_make_grid()` or
#' `sf::st_as_sf()` of a stars object compute them, in another order than
#' kelbim and a unit in the last place off its lines, are the corners of
#' its cells, so each such polygon holds its one cell whole, with no sliver
#' of a neighbour (exactextractr gives such slivers). No vertex is moved by
#' more than that tolerance. Fractions are sums of areas in doubles, of the pieces
#' of edges within the grid, and on grids of very large or small cells in
#' units of about a cell, so that far or tiny coordinates and grids at any
#' scale give the fractions of the same shape at moderate ones. They are
#' taken in an order of the edges' own, so that they too are the same bits
#' whichever vertex a ring starts at and whichever way it turns:
#' for each polygon, the fractions times the cells' areas add up to the
#' polygon's area on the grid to within rounding, and a cell that the
#' polygon overlaps by less than rounding has a tiny positive fraction.
#' An edge gone over again the other way, as by a spike that goes out and
#' back along the same vertices, bounds nothing and touches nothing; edges
#' that overlap along a stretch between other vertices count as a boundary
#' under `"touched"`.
#'
#' @section Rings that cross, parts that overlap:
#' A feature's region is the set of points its rings go round once, each
#' outer ring counted +1 inside and each hole -1, whichever way they turn.
#' For valid polygons, whose rings do not cross, whose parts do not overlap
#' and whose holes lie inside their ring, that is the usual region, and the
#' three rules follow it alike: the centre cells are those whose centre is
#' in it, the fractions add up to its area and the touched cells are those
#' with a fraction above 0.
#'
#' A feature that goes round some point of the grid's extent any other
#' number of times has no such region, and is refused by every rule with an
#' error of class `kelbim_error_polygons` that names the feature and its
#' rings (counting the rings of all its parts in order): a ring that crosses
#' itself, such as a bowtie or a figure-eight, rings that cross each other,
#' parts of a MULTIPOLYGON that overlap or lie one inside another, a hole
#' outside its ring or across its edge, and edges that run along each other
#' the same way. Repair such features first, with `sf::st_make_valid()` or
#' `terra::makeValid()`, which split a bowtie into its two triangles and
#' merge overlapping parts. Rings and parts that touch at a point, parts
#' that share a border and spikes are valid. What lies outside the grid's
#' extent gives no cells and is not examined: a feature whose rings cross
#' only there is followed. The decision is exact. Edges that cross where
#' neither has a vertex are refused even where three or more cross at one
#' point so that the windings about it stay 0 and 1.
#'
#' terra takes such features as they come. For the bowtie
#' `cbind(c(0, 4, 0, 4), c(0, 3, 3, 0))` on 4 by 3 cells over (0, 4) x
#' (0, 3), terra 1.7.3's `cells()` and `rasterize()` fill the centre cells of
#' both triangles (2, 3, 10 and 11, counted from 1), with `touches = TRUE`
#' ten cells, and with `exact = TRUE` `cells()` stops with GEOS's error
#' "Self-intersection". Parts of one multipolygon that overlap, or lie one
#' inside another, terra fills as their union, and `exact = TRUE` stops
#' again.
#'
#' @section Polygons as users hold them:
#' `polygons` is an sf or sfc object of POLYGON or MULTIPOLYGON geometries,
#' a terra `SpatVector` of polygons, a two-column matrix of x and y (one
#' ring, closed or not), a list of such matrices (the outer ring first, then
#' its holes, whichever way each turns), or a list of such lists, one per
#' feature. Features are numbered from 1 in the order given. sf and terra
#' are used only when handed their objects.
#'
#' An empty feature (an sf empty geometry, a terra geometry of no points, a
#' feature `NULL` or `list()` in a list) has no cells, and the features after
#' it keep their numbers; no features at all give a data frame of no rows,
#' with the columns and types of any other. The polygons and the grid are
#' compared as "Coordinate reference systems" in [cell_from_xy()] says.
#'
#' @inheritParams cell_from_xy
#' @param polygons The polygons (see "Polygons as users hold them").
#' @param rule `"centre"`, `"touched"` or `"fraction"`.
#' @return A data frame with the columns `id`, the feature's number (an
#'   integer from 1), and `cell`, the cell's number (a double from 0), and
#'   under `rule = "fraction"` the column `fraction`; rows ordered by `id`,
#'   then `cell`. A feature that holds no cell has no rows.
#' @family polygons and lines
#' @export
#' @examples
#' # A triangle on 4 by 3 cells over (0, 4) x (0, 3).
#' tri <- cbind(c(0, 4, 0), c(0, 0, 3))
#' cells_in_polygons(c(4, 3), c(0, 4, 0, 3), tri)
#' cells_in_polygons(c(4, 3), c(0, 4, 0, 3), tri, rule = "touched")
#' cells_in_polygons(c(4, 3), c(0, 4, 0, 3), tri, rule = "fraction")
#'
#' # Two squares that share an edge through cell centres: each centre on
#' # the shared edge goes to the square on its right.
#' left <- cbind(c(0, 1.5, 1.5, 0), c(0, 0, 3, 3))
#' right <- cbind(c(1.5, 4, 4, 1.5), c(0, 0, 3, 3))
#' cells_in_polygons(c(4, 3), c(0, 4, 0, 3), list(list(left), list(right)))
#'
#' # A square with a hole, the hole's cell left out.
#' outer <- cbind(c(0, 3, 3, 0), c(0, 0, 3, 3))
#' hole <- cbind(c(1, 2, 2, 1), c(1, 1, 2, 2))
#' cells_in_polygons(c(3, 3), c(0, 3, 0, 3), list(outer, hole))
#'
#' # A bowtie crosses itself: refused, naming the feature.
#' bowtie <- cbind(c(0, 4, 0, 4), c(0, 3, 3, 0))
#' try(cells_in_polygons(c(4, 3), c(0, 4, 0, 3), bowtie))
cells_in_polygons <- function(dimension, extent, polygons, rule = "centre") {
  .Call(layer_call_, cells_in_polygons_, cells_in_polygons, environment())
}
