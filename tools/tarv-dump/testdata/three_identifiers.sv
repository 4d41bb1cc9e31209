a b
  c