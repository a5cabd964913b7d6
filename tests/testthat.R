library(testthat)
library(kelbim)

test_check("kelbim")
