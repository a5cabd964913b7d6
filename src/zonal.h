#ifndef KELBIM_ZONAL_H
#define KELBIM_ZONAL_H

#define R_NO_REMAP
#include <Rinternals.h>

// The .Call routines of zonal summaries. Both take the grid as the grid
// routines take it (grid.h), `values` and `weights` as read_layers reads
// them, `fun` as read_funs, `quantiles` as read_quantiles and `area` as
// read_area (read.h), and return a new list: the integer column `id`, then
// one double column per summary, quantile and layer, named; a column of
// frac or weighted_frac carries the attribute "value", the value whose share
// it holds, and "layer", the layer's name or NULL, for R's side to name it
// and make the list a data frame. Without such columns the list is a data
// frame already.
// A fault report instead when an argument is bad. Registered, not exported.
//
// summarise_cells_ summarises the cells of a table, `cells` as
// read_cell_table reads it, by id: one row per id the table holds, in
// increasing order of id.
// zonal_summary_ summarises the cells of each feature of `polygons` (the
// list of rings that read_rings reads) by `rule` (read_rule), one feature
// at a time: one row per feature, as many as the list's attribute
// "features" says, or as its last feature's number.
extern "C" {

SEXP summarise_cells_(SEXP dimension, SEXP extent, SEXP cells, SEXP values,
                      SEXP fun, SEXP weights, SEXP quantiles, SEXP area);

SEXP zonal_summary_(SEXP dimension, SEXP extent, SEXP polygons, SEXP values,
                    SEXP fun, SEXP rule, SEXP weights, SEXP quantiles,
                    SEXP area);
}

#endif
