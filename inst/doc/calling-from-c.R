## ---- include = FALSE---------------------------------------------------------
knitr::opts_chunk$set(collapse = TRUE, comment = "#>")

## -----------------------------------------------------------------------------
library(kelbim)
index_from_coord(4, c(0, 8), c(1, 7, 9))

