#ifndef KELBIM_READ_NUMBERS_H
#define KELBIM_READ_NUMBERS_H

#include "read.h"

// The readers of numbers and choices (src/read-numbers.cpp):
//
//   count        read_count       n of the axis functions
//   range        read_range       range of the axis functions, by name
//   whole        read_whole       indices, rows, columns and cells
//   coordinates  read_coords      x, y and coord
//   flag         read_flag        TRUE or FALSE
//                read_wrap        a flag, or NULL for FALSE
//   fact         read_fact        c(columns, rows) of a block of cells
//   snap         read_snap        how a region's bounds go to cell borders
//   directions   read_directions  "queen", "rook" or "bishop"
//   rule         read_rule        "centre", "touched" or "fraction"
extern "C" {

// n: one whole number from `least` to R's integer maximum.
bool read_count(SEXP n, const char *argument, int least, int *count,
                Fault *fault);

// range: two numbers, c(min, max) by position or by names (min and max,
// xmin and xmax, ymin and ymax); with `ordered`, both finite and min < max.
bool read_range(SEXP range, const char *argument, bool ordered, double *min,
                double *max, Fault *fault);

// Numbers that name things (indices, rows, columns, cells): whole numbers of
// any size, NA, NaN and infinities, which name nothing.
bool read_whole(SEXP x, const char *argument, Values *values, Fault *fault);

// Coordinates: any numbers.
bool read_coords(SEXP x, const char *argument, Values *values, Fault *fault);

// A flag: one logical, TRUE or FALSE, not NA.
bool read_flag(SEXP flag, const char *argument, bool *value, Fault *fault);

// wrap: a flag, or NULL, which R's side passes on for a grid that says
// nothing of going round the globe: FALSE.
bool read_wrap(SEXP wrap, const char *argument, bool *value, Fault *fault);

// fact: one or two whole numbers from 1 to R's integer maximum, the columns
// and rows of a block of cells, c(columns, rows) by position or by those
// names in any order; one number, not named, serves both.
bool read_fact(SEXP fact, const char *argument, int *columns, int *rows,
               Fault *fault);

// How the bounds of a region go to the borders of cells: out to the borders
// that take in every cell that shares area with the region, in to those
// that keep only the cells wholly inside it, or each to its nearest border.
enum Snap { snap_out, snap_in, snap_near };

// snap: one string, "out", "in" or "near".
bool read_snap(SEXP snap, const char *argument, Snap *mode, Fault *fault);

// The name of a mode, as snap gives it.
const char *snap_name(Snap mode);

// The neighbours of a cell that adjacent_cells_ gives: all eight, the four
// that share an edge, or the four that share a corner only.
enum Directions { directions_queen, directions_rook, directions_bishop };

// directions: one string, "queen", "rook" or "bishop".
bool read_directions(SEXP directions, const char *argument, Directions *d,
                     Fault *fault);

// Which cells a polygon holds: those whose centre it holds, those whose
// interior it overlaps, and those with the fraction it covers.
enum Rule { rule_centre, rule_touched, rule_fraction };

// rule: one string, "centre", "touched" or "fraction".
bool read_rule(SEXP rule, const char *argument, Rule *out, Fault *fault);
}

#endif
