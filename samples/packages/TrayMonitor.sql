# No restricted products.
